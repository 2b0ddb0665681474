#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class QLineEdit;
class QPushButton;

namespace velmora {

// The chosen SSH credentials and the password manager, as the SSH windows reach them.
struct CredentialSource
{
    // SshUser and SshPassword; "x" stands for none chosen.
    std::function<std::pair<QString, QString>()> chosen;
    // Shows the password manager modally; whenClosed runs once it has been closed (not when context is gone).
    std::function<void(QObject *context, std::function<void()> whenClosed)> showPasswordManager;
};

// A chosen pair counts only when neither value is the placeholder "x" (exact, case-sensitive).
inline bool credentialsChosen(const QString &user, const QString &password)
{
    return user != QStringLiteral("x") && password != QStringLiteral("x");
}

// The name box, password box and two buttons that every SSH window carries: Edit1 (empty, hint "Jméno"), Edit2
// (masked, empty, hint "Heslo"), Button1 "Připojit" and Button2 "Správce hesel". Each time the window is shown,
// and after the password manager closes, the boxes take the chosen credentials when there are any; otherwise
// they keep what they hold.
class CredentialBoxes : public QWidget
{
    Q_OBJECT
public:
    explicit CredentialBoxes(CredentialSource source, QWidget *parent = nullptr);

    // Without the spaces around it.
    QString user() const;
    QString password() const;
    QLineEdit *userBox() const { return m_user; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *managerButton() const { return m_manager; }

    void fillFromChosen();

Q_SIGNALS:
    // "Připojit".
    void connectRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    CredentialSource m_source;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QPushButton *m_connect;
    QPushButton *m_manager;
    QString m_connectText; // what retranslateUi last put on "Připojit"; a window may show its own text there
};

} // namespace velmora
