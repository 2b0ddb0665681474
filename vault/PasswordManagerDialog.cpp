/*
 * Builds the password manager around a PasswordVault read from the settings: the master box first
 * creates or unlocks the store, and only then are the account controls enabled. Unlocking fills
 * the editable account list; choosing a name shows its user and password, and saving checks the
 * fields, writes through the vault, emits the SSH choice and the credentials, and accepts the
 * dialog. Every slow vault call goes through busy(), which shows a wait cursor and turns the
 * vault's last failure into a message, locking the dialog again when the master password changed
 * elsewhere. m_accountPrompt is the text shown while no account is chosen, and m_reportedDamaged
 * keeps one damaged account from being reported twice in a row.
 */
#include "vault/PasswordManagerDialog.h"

#include "app/Settings.h"
#include "app/UserPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

namespace {

QPushButton *makeButton(const QString &caption, const char *objectName, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoDefault(false); // Enter acts only in the master-password box
    return button;
}

QLineEdit *makeEdit(const char *objectName, QWidget *parent, bool masked = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

PasswordManagerDialog::PasswordManagerDialog(const Settings &settings, UserPrompts *prompts, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompts(prompts), m_vault(settings)
{
    setObjectName(QStringLiteral("TForm10"));
    setFixedSize(434, 240);

    m_masterFrame = new QGroupBox(this);
    m_masterFrame->setObjectName(QStringLiteral("GroupBox1"));
    m_master = makeEdit("Edit4", m_masterFrame, true);
    m_masterAgain = makeEdit("Edit5", m_masterFrame, true);
    m_masterButton = makeButton(QString(), "Button1", m_masterFrame);
    auto *masterRow = new QHBoxLayout(m_masterFrame);
    masterRow->addWidget(m_master, 1);
    masterRow->addWidget(m_masterAgain, 1);
    masterRow->addWidget(m_masterButton);

    m_accounts = new QComboBox(this);
    m_accounts->setObjectName(QStringLiteral("ComboBox1"));
    m_accounts->setEditable(true);
    // Typed names are never added to the list by the box; the list is rebuilt from the vault after
    // a successful save.
    m_accounts->setInsertPolicy(QComboBox::NoInsert);
    // Typing a name must not turn into another account's name under the cursor.
    m_accounts->setCompleter(nullptr);
    m_name = makeEdit("Edit1", this);
    m_user = makeEdit("Edit2", this);
    m_password = makeEdit("Edit3", this, true);
    m_copyUser = makeButton(QString(), "Button2", this);
    m_copyPassword = makeButton(QString(), "Button3", this);
    m_save = makeButton(QString(), "Button4", this);
    m_useForSsh = new QCheckBox(this);
    m_useForSsh->setObjectName(QStringLiteral("CheckBox1"));
    m_useForSsh->setChecked(m_settings.readBool(SettingKeys::SshPw));

    auto *accountGrid = new QGridLayout;
    accountGrid->addWidget(m_accounts, 0, 1);
    m_nameLabel = new QLabel(this);
    m_userLabel = new QLabel(this);
    m_passwordLabel = new QLabel(this);
    accountGrid->addWidget(m_nameLabel, 1, 0);
    accountGrid->addWidget(m_name, 1, 1);
    accountGrid->addWidget(m_userLabel, 2, 0);
    accountGrid->addWidget(m_user, 2, 1);
    accountGrid->addWidget(m_copyUser, 2, 2);
    accountGrid->addWidget(m_passwordLabel, 3, 0);
    accountGrid->addWidget(m_password, 3, 1);
    accountGrid->addWidget(m_copyPassword, 3, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_useForSsh);
    bottom->addStretch(1);
    bottom->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_masterFrame);
    layout->addLayout(accountGrid);
    layout->addLayout(bottom);

    // The account controls stay disabled until a master password has been created or accepted.
    for (QWidget *control :
         {static_cast<QWidget *>(m_accounts), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_user),
          static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_copyUser),
          static_cast<QWidget *>(m_copyPassword), static_cast<QWidget *>(m_save)})
        control->setEnabled(false);
    // A store without a master password offers creating one; any other state asks to unlock.
    setMasterAction(m_vault.state() == PasswordVault::State::NoMaster ? MasterAction::Create : MasterAction::Unlock);
    retranslateUi();

    connect(m_masterButton, &QPushButton::clicked, this, &PasswordManagerDialog::masterAction);
    connect(m_master, &QLineEdit::returnPressed, this, &PasswordManagerDialog::masterAction);
    connect(m_masterAgain, &QLineEdit::returnPressed, this, &PasswordManagerDialog::masterAction);
    connect(m_accounts, &QComboBox::currentTextChanged, this, &PasswordManagerDialog::showAccount);
    // An index of -1 means nothing was picked from the list, so only real choices are checked
    // here; typed names are checked when editing finishes.
    connect(m_accounts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            reportDamaged(m_accounts->itemText(index));
    });
    connect(m_accounts->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { reportDamaged(m_accounts->currentText()); });
    connect(m_save, &QPushButton::clicked, this, &PasswordManagerDialog::saveAccount);
    connect(m_copyUser, &QPushButton::clicked, this, [this] {
        // Copying goes through the unmasked user box itself, but a box in Password echo mode
        // refuses copy(), so the password is put on the clipboard directly below.
        m_user->selectAll();
        m_user->copy();
    });
    connect(m_copyPassword, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_password->text()); });
}

void PasswordManagerDialog::retranslateUi()
{
    setWindowTitle(tr("Správce hesel"));
    m_masterFrame->setTitle(tr("Hlavní heslo"));
    m_master->setPlaceholderText(tr("Heslo"));
    m_masterAgain->setPlaceholderText(tr("Heslo znovu"));
    // Sets the button caption of the current action again in the new language.
    setMasterAction(m_action);
    m_copyUser->setText(tr("Zkopírovat"));
    m_copyPassword->setText(tr("Zkopírovat"));
    m_save->setText(tr("Uložit/Použít"));
    m_useForSsh->setText(tr("Použít i pro SSH"));
    m_nameLabel->setText(tr("Název účtu"));
    m_userLabel->setText(tr("Jméno"));
    m_passwordLabel->setText(tr("Heslo"));
    // The prompt in the account box follows the language; a chosen or typed account name stays.
    const QString oldPrompt = m_accountPrompt;
    m_accountPrompt = tr("Název účtu");
    // Only the prompt itself is replaced: on the first call the old prompt and the text are both
    // empty, so the prompt is written; a chosen or typed name is left alone. Blocking signals
    // keeps showAccount from treating the prompt as an account name.
    if (m_accounts->currentIndex() < 0 && m_accounts->currentText() == oldPrompt) {
        const QSignalBlocker quiet(m_accounts);
        m_accounts->setEditText(m_accountPrompt);
    }
}

void PasswordManagerDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void PasswordManagerDialog::start()
{
    // Modal to the whole program, also over the SSH window that opened it, without a local event loop.
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
    m_master->setFocus();
}

void PasswordManagerDialog::setMasterAction(MasterAction action)
{
    m_action = action;
    // The confirmation box is shown for Create and Change, where a new master password must be
    // typed twice.
    m_masterAgain->setHidden(action == MasterAction::Unlock);
    switch (action) {
    case MasterAction::Create:
        m_masterButton->setText(tr("Založit"));
        break;
    case MasterAction::Unlock:
        m_masterButton->setText(tr("Odemknout"));
        break;
    case MasterAction::Change:
        m_masterButton->setText(tr("Změnit"));
        break;
    }
}

template <typename Step> bool PasswordManagerDialog::busy(Step step)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    // The step runs synchronously, and the cursor is restored before any message so the box does
    // not show the wait cursor.
    const bool done = step(&error);
    QApplication::restoreOverrideCursor();
    // The vault's last failure decides the message, not the return value: ChangedElsewhere locks
    // the dialog and shows the vault's text, InvalidAccount shows it as is, and any other
    // non-empty error is treated as a failed write of settings.ini. A false result with no error
    // produces no message here.
    if (m_vault.lastFailure() == PasswordVault::Failure::ChangedElsewhere) {
        becomeLocked();
        m_prompts->message(this, error);
    } else if (m_vault.lastFailure() == PasswordVault::Failure::InvalidAccount) {
        m_prompts->message(this, error);
    } else if (!error.isEmpty()) {
        m_prompts->message(this, tr("Nastavení nelze uložit do souboru settings.ini: %1").arg(error));
    }
    return done;
}

void PasswordManagerDialog::masterAction()
{
    const QString master = m_master->text();
    // Unlock takes the text as it is; only a new master password must be non-empty and typed
    // identically in both boxes.
    if (m_action != MasterAction::Unlock) {
        // A master password nobody typed, or typed differently twice, would lock the user out.
        if (master.isEmpty()) {
            m_prompts->message(this, tr("Zadejte hlavní heslo do obou polí."));
            m_master->setFocus();
            return;
        }
        if (m_masterAgain->text() != master) {
            m_prompts->message(this, tr("Zadaná hesla se neshodují. Zadejte hlavní heslo do obou polí stejně."));
            m_masterAgain->clear();
            m_masterAgain->setFocus();
            return;
        }
    }
    switch (m_action) {
    case MasterAction::Change:
        // The && order means the vault is touched only after confirmation, and the boxes are
        // cleared only after success, so a refused or failed change keeps the typed text.
        if (m_prompts->confirm(this, tr("Změnit"),
                               tr("Chcete změnit vyplněné heslo jako hlavní heslo pro odemknutí správce hesel?")) &&
            busy([&](QString *error) { return m_vault.change(master, error); }))
            clearMasterBoxes();
        return;
    case MasterAction::Create:
        if (m_prompts->confirm(this, tr("Založit"),
                               tr("Chcete nastavit vyplněné heslo jako hlavní heslo pro odemknutí správce hesel?")) &&
            busy([&](QString *error) { return m_vault.create(master, error); }))
            becomeUnlocked();
        return;
    case MasterAction::Unlock: {
        QString failure;
        // The error is copied out because busy() keeps it; an empty error with a false result
        // means the password was wrong, while a non-empty one has already been shown by busy().
        if (busy([&](QString *error) {
                const bool done = m_vault.unlock(master, error);
                failure = *error;
                return done;
            })) {
            becomeUnlocked();
            // The list is filled while the box keeps the text it showed before, normally the
            // prompt.
            addAccounts(m_accounts->currentText());
            // Unlocking succeeded, but the vault could not write the converted passwords to
            // settings.ini yet.
            if (m_vault.migrationPending())
                m_prompts->message(this, tr("Soubor settings.ini nelze zapsat. Účty jsou odemčené, ale hesla se "
                                            "převedou do nového, bezpečnějšího tvaru až při prvním uložení, které "
                                            "se podaří."));
        } else if (failure.isEmpty()) {
            // The user may try again at once: the box keeps the text, selected for retyping.
            m_prompts->message(this, tr("Hlavní heslo není správné."));
            m_master->selectAll();
            m_master->setFocus();
        }
        return;
    }
    }
}

void PasswordManagerDialog::clearMasterBoxes()
{
    m_master->clear();
    m_masterAgain->clear();
}

void PasswordManagerDialog::becomeUnlocked()
{
    for (QWidget *control :
         {static_cast<QWidget *>(m_accounts), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_user),
          static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_copyUser),
          static_cast<QWidget *>(m_copyPassword), static_cast<QWidget *>(m_save)})
        control->setEnabled(true);
    clearMasterBoxes();
    // After unlocking, the master box serves only to set a new master password.
    setMasterAction(MasterAction::Change);
}

// The master password changed elsewhere: nothing of this store may be shown or written until it is unlocked again.
void PasswordManagerDialog::becomeLocked()
{
    for (QWidget *control :
         {static_cast<QWidget *>(m_accounts), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_user),
          static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_copyUser),
          static_cast<QWidget *>(m_copyPassword), static_cast<QWidget *>(m_save)})
        control->setEnabled(false);
    {
        const QSignalBlocker quiet(m_accounts);
        // Signals stay blocked so removing the items neither shows nor reports an account.
        m_accounts->clear();
        m_accounts->setEditText(m_accountPrompt);
    }
    m_name->clear();
    m_user->clear();
    m_password->clear();
    // After a later unlock a damaged account is reported again.
    m_reportedDamaged.clear();
    clearMasterBoxes();
    // The state is read again, so a store that now has no master password offers Create.
    setMasterAction(m_vault.state() == PasswordVault::State::NoMaster ? MasterAction::Create : MasterAction::Unlock);
}

void PasswordManagerDialog::showAccount(const QString &name)
{
    // Nothing from the store is shown unless it is unlocked.
    if (m_vault.state() != PasswordVault::State::Unlocked)
        return;
    const PasswordVault::Account account = m_vault.account(name);
    m_name->setText(name);
    m_user->setText(account.user);
    m_password->setText(account.password);
    // The mark is kept only while the same name is shown: choosing damaged A reports it, choosing
    // B clears the mark, and choosing A again reports it once more.
    if (name != m_reportedDamaged)
        m_reportedDamaged.clear();
}

void PasswordManagerDialog::reportDamaged(const QString &name)
{
    // editingFinished also fires when focus leaves the box, so the check against the last reported
    // name keeps the same warning from appearing twice.
    if (m_vault.state() != PasswordVault::State::Unlocked || name == m_reportedDamaged ||
        !m_vault.account(name).damaged)
        return;
    m_reportedDamaged = name;
    m_prompts->message(this, tr("Uložené heslo účtu „%1“ je poškozené (soubor settings.ini byl zřejmě upraven "
                                "ručně) a nelze ho přečíst. Zadejte heslo znovu a účet uložte.")
                                 .arg(name));
}

void PasswordManagerDialog::saveAccount()
{
    const QString name = m_name->text();
    const QString user = m_user->text();
    const QString password = m_password->text();
    // Name and user are checked by the vault's own rules first; their message is shown unchanged.
    if (const QString problem = PasswordVault::accountProblem(name, user); !problem.isEmpty()) {
        m_prompts->message(this, problem);
        return;
    }
    // An empty password is refused after the name and user checks pass.
    if (password.isEmpty()) {
        m_prompts->message(this, tr("Je třeba něco vyplnit"));
        return;
    }
    const bool useForSsh = m_useForSsh->isChecked();
    // A failed save has already been reported by busy(); the dialog stays open with its fields.
    if (!busy([&](QString *error) { return m_vault.saveAccount(name, user, password, useForSsh, error); }))
        return;
    // Both signals are sent only after the vault has stored the account.
    Q_EMIT useForSshChanged(useForSsh);
    {
        const QSignalBlocker quiet(m_accounts);
        // The list is emptied silently and refilled from the vault, so a newly saved name appears,
        // with the prompt shown in the box.
        m_accounts->clear();
    }
    addAccounts(m_accountPrompt);
    // The SSH windows get the name as the store keeps it.
    Q_EMIT credentialsChosen(user.trimmed(), password);
    accept();
}

void PasswordManagerDialog::addAccounts(const QString &shownText)
{
    // Filling the list must neither show an account nor replace the text in the box.
    const QSignalBlocker quiet(m_accounts);
    m_accounts->addItems(m_vault.accountNames());
    // No item is selected, so the box shows shownText rather than the first account.
    m_accounts->setCurrentIndex(-1);
    m_accounts->setEditText(shownText);
}

} // namespace velmora
