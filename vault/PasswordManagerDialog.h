#pragma once

#include "vault/PasswordVault.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class Settings;
class UserPrompts;

// "Správce hesel": the master password, then the accounts of the password store. Created once and only hidden,
// so once unlocked it stays unlocked until the program ends. Saving an account also chooses it for SSH.
class PasswordManagerDialog : public QDialog
{
    Q_OBJECT
public:
    PasswordManagerDialog(const Settings &settings, UserPrompts *prompts, QWidget *parent = nullptr);

    const PasswordVault &vault() const { return m_vault; }
    // Shows the window modally without blocking the caller.
    void start();

Q_SIGNALS:
    // "Uložit/Použít": the account's user name and password become the chosen SSH credentials.
    void credentialsChosen(const QString &user, const QString &password);
    // "Uložit/Použít" also stores the state of "Použít i pro SSH".
    void useForSshChanged(bool use);

protected:
    void changeEvent(QEvent *event) override;

private:
    enum class MasterAction { Create, Unlock, Change };

    void retranslateUi();
    void masterAction();
    void showAccount(const QString &name);
    // Says once per chosen name that its stored password cannot be read; not while the name is being typed.
    void reportDamaged(const QString &name);
    void clearMasterBoxes();
    void saveAccount();
    void becomeUnlocked();
    void becomeLocked();
    void addAccounts(const QString &shownText);
    QList<QWidget *> accountControls() const;
    void setMasterAction(MasterAction action);
    // Runs a slow master-password step (Argon2) under a busy cursor.
    template <typename Step> bool busy(Step step);

    const Settings &m_settings;
    UserPrompts *m_prompts;
    PasswordVault m_vault;
    MasterAction m_action = MasterAction::Create;

    QGroupBox *m_masterFrame = nullptr;    // GroupBox1
    QLineEdit *m_master = nullptr;         // Edit4
    QLineEdit *m_masterAgain = nullptr;    // Edit5, the confirmation when a master password is set
    QPushButton *m_masterButton = nullptr; // Button1
    QComboBox *m_accounts = nullptr;       // ComboBox1
    QLineEdit *m_name = nullptr;           // Edit1
    QLineEdit *m_user = nullptr;           // Edit2
    QLineEdit *m_password = nullptr;       // Edit3
    QPushButton *m_copyUser = nullptr;     // Button2
    QPushButton *m_copyPassword = nullptr; // Button3
    QPushButton *m_save = nullptr;         // Button4
    QCheckBox *m_useForSsh = nullptr;      // CheckBox1
    QCheckBox *m_forSsh = nullptr;         // CheckBox2, the account's own mark: tried on network devices
    QLabel *m_nameLabel = nullptr;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QString m_accountPrompt; // "Název účtu" in the account box while no account is chosen
    QString m_reportedDamaged;
};

} // namespace velmora
