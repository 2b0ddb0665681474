// The password manager window and its settings.ini layout, through the window's own controls; kept in one file
// because every case opens the same vault fixture and several read what an earlier step stored.
#include "app/IniFile.h"
#include "app/Settings.h"
#include "automation/windows/CredentialBoxes.h"
#include "model/MapTables.h"
#include "shell/MainWindow.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"
#include "vault/PasswordManagerDialog.h"
#include "vault/PasswordVault.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using velmora::test::texts;

namespace {

QString iniValue(const QString &path, const char *section, const char *key)
{
    IniFile ini(path);
    ini.load();
    return ini.value(QString::fromUtf8(section), QString::fromUtf8(key));
}

// The password manager of a main window over a fresh program folder.
struct ManagerFixture
{
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    ManagerFixture() { window = std::make_unique<MainWindow>(folder.path(), &prompts); }
    ~ManagerFixture() { window->close(); }
    QString iniPath() const { return folder.filePath(QStringLiteral("settings.ini")); }
    // "Nástroje" → "Správce hesel".
    PasswordManagerDialog *open()
    {
        window->findChild<QAction *>(QStringLiteral("MenuItem30"))->trigger();
        return window->passwordManager();
    }
    template <typename T> T *control(const char *name) const
    {
        return window->passwordManager()->findChild<T *>(QLatin1String(name));
    }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QLineEdit *edit(const char *name) const { return control<QLineEdit>(name); }
    QComboBox *accounts() const { return control<QComboBox>("ComboBox1"); }
    QStringList accountList() const
    {
        QStringList items;
        for (int i = 0; i < accounts()->count(); ++i)
            items << accounts()->itemText(i);
        return items;
    }
    bool accountControlsEnabled() const
    {
        for (const char *name : {"ComboBox1", "Edit1", "Edit2", "Edit3", "Button2", "Button3", "Button4"}) {
            if (!control<QWidget>(name)->isEnabled())
                return false;
        }
        return true;
    }
    // Types the master password into both boxes and answers "Ano" to "Založit" or "Změnit".
    void setMaster(const QString &master)
    {
        edit("Edit4")->setText(master);
        edit("Edit5")->setText(master);
        prompts.confirmAnswers = {true};
        button("Button1")->click();
    }
    // Fills the three boxes and presses "Uložit/Použít".
    void save(const QString &name, const QString &user, const QString &password)
    {
        edit("Edit1")->setText(name);
        edit("Edit2")->setText(user);
        edit("Edit3")->setText(password);
        button("Button4")->click();
    }
};

// A store with a master password and accounts, as an earlier run left it.
void prepareStore(const QString &iniPath, const QString &master)
{
    QFile file(iniPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Main]\nzoom=1\n[zeta]\njmeno=z\n");
    file.close();
    Settings settings(iniPath);
    PasswordVault vault(settings);
    QVERIFY(vault.create(master));
    QVERIFY(vault.saveAccount(QStringLiteral("zeta"), QStringLiteral("zuser"), QStringLiteral("zeta heslo"), false));
    QVERIFY(vault.saveAccount(QStringLiteral("Main"), QStringLiteral("root"), QStringLiteral("toor"), false));
    QVERIFY(
        vault.saveAccount(QStringLiteral("alpha"), QStringLiteral("admin"), QStringLiteral("P@ss w\"ord;1"), false));
}

} // namespace

class TestPasswordManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void designState();
    void firstStartCreates();
    void unlockListsAndShowsAccounts();
    void changeKeepsAccountsReadable();
    void saveChoosesCredentialsForSsh();
    void damagedAccountIsReported();
    void credentialBoxesFollowChosenAccount();
    void masterChangedByAnotherProgramIsRefused();
    void readOnlySettingsStillUnlock();
    void refusedAccountNameSaysWhy_data();
    void refusedAccountNameSaysWhy();
    void emptyCheckValueOffersUnlock();
};

void TestPasswordManager::designState()
{
    ManagerFixture f;
    PasswordManagerDialog *dialog = f.open();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Správce hesel"));
    QCOMPARE(dialog->size(), QSize(434, 240));
    QCOMPARE(f.control<QGroupBox>("GroupBox1")->title(), QStringLiteral("Hlavní heslo"));
    // Both master-password boxes start empty, with grey hints.
    QCOMPARE(f.edit("Edit4")->text(), QString());
    QCOMPARE(f.edit("Edit4")->placeholderText(), QStringLiteral("Heslo"));
    QCOMPARE(f.edit("Edit4")->echoMode(), QLineEdit::Password);
    QVERIFY(f.edit("Edit5")->isVisible());
    QCOMPARE(f.edit("Edit5")->text(), QString());
    QCOMPARE(f.edit("Edit5")->placeholderText(), QStringLiteral("Heslo znovu"));
    QCOMPARE(f.edit("Edit5")->echoMode(), QLineEdit::Password);
    QCOMPARE(f.edit("Edit3")->echoMode(), QLineEdit::Password);
    QCOMPARE(f.accounts()->currentText(), QStringLiteral("Název účtu"));
    QCOMPARE(f.button("Button2")->text(), QStringLiteral("Zkopírovat"));
    QCOMPARE(f.button("Button4")->text(), QStringLiteral("Uložit/Použít"));
    QCOMPARE(f.control<QCheckBox>("CheckBox1")->text(), QStringLiteral("Použít i pro SSH"));
    QVERIFY(f.control<QCheckBox>("CheckBox1")->isEnabled());
    QVERIFY(!f.accountControlsEnabled());
    // Esc closes the window.
    QTest::keyClick(f.edit("Edit4"), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
}

void TestPasswordManager::firstStartCreates()
{
    ManagerFixture f;
    {
        QFile file(f.iniPath()); // an account section without any master password
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nzoom=1\n[old]\njmeno=admin\nheslo=ew2U230=\n");
    }
    f.open();
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Založit"));

    // Nothing typed, or typed differently twice: refused before the question, nothing stored.
    f.prompts.confirmAnswers = {true};
    f.button("Button1")->click();
    f.edit("Edit4")->setText(QStringLiteral("nové heslo"));
    f.edit("Edit5")->setText(QStringLiteral("nove heslo"));
    QTest::keyClick(f.edit("Edit5"), Qt::Key_Return);
    QCOMPARE(f.prompts.messages, texts({"Zadejte hlavní heslo do obou polí.",
                                        "Zadaná hesla se neshodují. Zadejte hlavní heslo do obou polí stejně."}));
    QCOMPARE(f.prompts.confirmations, 0);
    QCOMPARE(f.edit("Edit5")->text(), QString());

    // "Ne" to the question: nothing stored either.
    f.edit("Edit5")->setText(QStringLiteral("nové heslo"));
    f.prompts.confirmAnswers = {false};
    f.button("Button1")->click();
    QCOMPARE(f.prompts.confirmations, 1);
    QVERIFY(!f.accountControlsEnabled());
    QCOMPARE(iniValue(f.iniPath(), "Main", "masterpassword"), QString());

    f.setMaster(QStringLiteral("nové heslo"));
    QVERIFY(f.accountControlsEnabled());
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Změnit"));
    QCOMPARE(f.edit("Edit4")->text(), QString()); // not left in the window once set
    QCOMPARE(f.edit("Edit5")->text(), QString());
    QVERIFY(f.accountList().isEmpty()); // the list is not filled by "Založit"
    Settings settings(f.iniPath());
    PasswordVault later(settings);
    QVERIFY(!later.unlock(QStringLiteral("heslo")));
    QVERIFY(later.unlock(QStringLiteral("nové heslo")));
    // The old-form password of the existing account was sealed anew.
    QVERIFY(iniValue(f.iniPath(), "old", "heslo").startsWith(QLatin1String("v2:")));
    QCOMPARE(later.account(QStringLiteral("old")).password, QStringLiteral("cisco"));
}

void TestPasswordManager::unlockListsAndShowsAccounts()
{
    ManagerFixture f;
    prepareStore(f.iniPath(), QStringLiteral("Tajné heslo 123"));
    f.open();
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Odemknout"));
    QVERIFY(!f.edit("Edit5")->isVisible()); // unlocking asks once
    // The box starts empty: what the user types is the whole password.
    f.edit("Edit4")->insert(QStringLiteral("tajné heslo 123")); // typed at the cursor
    f.button("Button1")->click();
    QVERIFY(!f.accountControlsEnabled());
    QCOMPARE(f.prompts.messages, texts({"Hlavní heslo není správné."}));

    f.edit("Edit4")->clear();
    f.edit("Edit4")->insert(QStringLiteral("Tajné heslo 123"));
    QTest::keyClick(f.edit("Edit4"), Qt::Key_Return);
    QVERIFY(f.accountControlsEnabled());
    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.edit("Edit4")->text(), QString()); // cleared once unlocked
    QVERIFY(f.edit("Edit5")->isVisible());
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Změnit"));
    QCOMPARE(f.accountList(), texts({"zeta", "alpha"}));
    QCOMPARE(f.accounts()->currentText(), QStringLiteral("Název účtu"));

    f.accounts()->setCurrentIndex(1);
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("alpha"));
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("admin"));
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("P@ss w\"ord;1"));
    f.button("Button3")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("P@ss w\"ord;1"));
    f.button("Button2")->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("admin"));

    // Typing a name shows that account; "Main" is never listed but can be typed.
    f.accounts()->setEditText(QStringLiteral("Main"));
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("root"));
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("toor"));
    f.accounts()->setEditText(QStringLiteral("nikdo"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("nikdo"));
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("X"));
    QCOMPARE(f.edit("Edit3")->text(), QString());

    // Closing and reopening keeps it unlocked.
    f.window->passwordManager()->reject();
    f.open();
    QVERIFY(f.accountControlsEnabled());
}

void TestPasswordManager::changeKeepsAccountsReadable()
{
    ManagerFixture f;
    prepareStore(f.iniPath(), QStringLiteral("staré"));
    f.open();
    f.edit("Edit4")->setText(QStringLiteral("staré"));
    f.button("Button1")->click();
    const QString before = iniValue(f.iniPath(), "Main", "masterpassword");
    f.edit("Edit4")->setText(QStringLiteral("nové"));
    f.edit("Edit5")->setText(QStringLiteral("nová"));
    f.prompts.confirmAnswers = {true};
    f.button("Button1")->click();
    QCOMPARE(f.prompts.messages,
             texts({"Zadaná hesla se neshodují. Zadejte hlavní heslo do obou polí stejně."}));
    QCOMPARE(iniValue(f.iniPath(), "Main", "masterpassword"), before);
    f.edit("Edit5")->setText(QStringLiteral("nové"));
    f.prompts.confirmAnswers = {false};
    f.button("Button1")->click();
    QCOMPARE(iniValue(f.iniPath(), "Main", "masterpassword"), before);
    QCOMPARE(f.edit("Edit4")->text(), QStringLiteral("nové")); // declined: kept for another try
    f.prompts.confirmAnswers = {true};
    f.button("Button1")->click();
    QVERIFY(iniValue(f.iniPath(), "Main", "masterpassword") != before);
    QCOMPARE(f.edit("Edit4")->text(), QString());
    QCOMPARE(f.edit("Edit5")->text(), QString());
    QVERIFY(f.accountControlsEnabled());

    Settings settings(f.iniPath());
    PasswordVault later(settings);
    QVERIFY(later.unlock(QStringLiteral("nové")));
    QCOMPARE(later.account(QStringLiteral("alpha")).password, QStringLiteral("P@ss w\"ord;1"));
    QCOMPARE(later.account(QStringLiteral("zeta")).password, QStringLiteral("zeta heslo"));
}

void TestPasswordManager::saveChoosesCredentialsForSsh()
{
    ManagerFixture f;
    QVERIFY(f.window->startUp(QString()));
    PasswordManagerDialog *dialog = f.open();
    f.setMaster(QStringLiteral("m"));

    f.save(QStringLiteral("core"), QStringLiteral("admin"), QString());
    QCOMPARE(f.prompts.messages, texts({"Je třeba něco vyplnit"}));
    QVERIFY(dialog->isVisible());
    QCOMPARE(iniValue(f.iniPath(), "core", "jmeno"), QString());

    // Saving with "Použít i pro SSH" off still chooses the credentials.
    f.save(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco heslo"));
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(f.window->sshUser(), QStringLiteral("admin"));
    QCOMPARE(f.window->sshPassword(), QStringLiteral("cisco heslo"));
    QVERIFY(!f.window->useCredentialsForSsh());
    QCOMPARE(f.accountList(), texts({"core"}));
    QCOMPARE(f.accounts()->currentText(), QStringLiteral("Název účtu"));

    f.open();
    f.control<QCheckBox>("CheckBox1")->setChecked(true);
    f.save(QStringLiteral("edge"), QStringLiteral("netops"), QStringLiteral("P@ss w\"ord;1"));
    QVERIFY(f.window->useCredentialsForSsh());
    QCOMPARE(iniValue(f.iniPath(), "Main", "SSHpw"), QStringLiteral("1"));
    QCOMPARE(f.accountList(), texts({"core", "edge"}));
    QFile ini(f.iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(!text.contains("cisco heslo"));
    QVERIFY(!text.contains("P@ss"));

    // The context menu's "SSH" now passes the chosen account, its password only through -pwfile.
    f.window->tables()->appendElement(
        test::device(1, QStringLiteral("Pict0000000000000001"), 10, {}, QStringLiteral("127.0.0.5"), 300, 200));
    QVERIFY(test::writeFakePutty(f.folder));
    f.window->setContextElementName(QStringLiteral("Pict0000000000000001"));
    f.window->findChild<QAction *>(QStringLiteral("MenuItem23"))->trigger();
    QFile args(f.folder.filePath(QStringLiteral("ext/args.txt")));
    QTRY_VERIFY(args.exists());
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(arguments.mid(0, 4), texts({"127.0.0.5", "-l", "netops", "-pwfile"}));
    QVERIFY(!arguments.join(u'\n').contains(QStringLiteral("P@ss")));
    QFile password(f.folder.filePath(QStringLiteral("ext/password.txt")));
    QTRY_VERIFY(password.size() > 0);
    QVERIFY(password.open(QIODevice::ReadOnly));
    QCOMPARE(password.readAll().trimmed(), QByteArray("P@ss w\"ord;1"));
}

void TestPasswordManager::damagedAccountIsReported()
{
    ManagerFixture f;
    prepareStore(f.iniPath(), QStringLiteral("m"));
    {
        Settings settings(f.iniPath());
        Settings::Writer writer(settings);
        QString sealed = writer.ini().value(QStringLiteral("alpha"), QStringLiteral("heslo"));
        sealed[12] = sealed[12] == u'A' ? u'B' : u'A';
        writer.ini().setValue(QStringLiteral("alpha"), QStringLiteral("heslo"), sealed);
        QVERIFY(writer.commit());
    }
    f.open();
    f.edit("Edit4")->setText(QStringLiteral("m"));
    f.button("Button1")->click();
    f.edit("Edit3")->setText(QStringLiteral("stale"));
    f.accounts()->setCurrentIndex(1);
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("admin"));
    QCOMPARE(f.edit("Edit3")->text(), QString());
    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY(f.prompts.messages.at(0).contains(QStringLiteral("„alpha“")));
    QVERIFY(f.prompts.messages.at(0).contains(QStringLiteral("poškozené")));

    // Typing a name neither completes it to a stored account nor reports that account while the name is typed;
    // the report comes once the name is entered.
    f.accounts()->setEditText(QString());
    f.prompts.messages.clear();
    QLineEdit *typed = f.accounts()->lineEdit();
    f.window->passwordManager()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window->passwordManager()));
    typed->setFocus();
    QTest::keyClicks(typed, QStringLiteral("al"));
    QCOMPARE(f.accounts()->currentText(), QStringLiteral("al"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("al"));
    QTest::keyClicks(typed, QStringLiteral("pha"));
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("admin"));
    QVERIFY(f.prompts.messages.isEmpty());
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY(f.prompts.messages.at(0).contains(QStringLiteral("„alpha“")));
    // Saving it again with a password repairs it.
    f.save(QStringLiteral("alpha"), QStringLiteral("admin"), QStringLiteral("nové"));
    Settings settings(f.iniPath());
    PasswordVault later(settings);
    QVERIFY(later.unlock(QStringLiteral("m")));
    QCOMPARE(later.account(QStringLiteral("alpha")).password, QStringLiteral("nové"));
}

void TestPasswordManager::credentialBoxesFollowChosenAccount()
{
    ManagerFixture f;
    QDialog sshWindow(f.window.get());
    auto *boxes = new CredentialBoxes(f.window->credentialSource(), &sshWindow);
    QCOMPARE(boxes->userBox()->objectName(), QStringLiteral("Edit1"));
    // Empty boxes with hints: nothing typed sends nothing, never a design text as a password.
    QCOMPARE(boxes->user(), QString());
    QCOMPARE(boxes->password(), QString());
    QCOMPARE(boxes->userBox()->placeholderText(), QStringLiteral("Jméno"));
    QCOMPARE(boxes->passwordBox()->placeholderText(), QStringLiteral("Heslo"));
    QCOMPARE(boxes->passwordBox()->echoMode(), QLineEdit::Password);
    QCOMPARE(boxes->connectButton()->text(), QStringLiteral("Připojit"));
    QCOMPARE(boxes->managerButton()->text(), QStringLiteral("Správce hesel"));
    QSignalSpy connectRequests(boxes, &CredentialBoxes::connectRequested);
    boxes->connectButton()->click();
    QCOMPARE(connectRequests.size(), 1);

    // No account chosen yet: the boxes keep their texts, also what the user typed.
    sshWindow.show();
    QCOMPARE(boxes->user(), QString());
    boxes->userBox()->setText(QStringLiteral("typed"));
    sshWindow.hide();
    f.window->setSshCredentials(QStringLiteral("x"), QStringLiteral("heslo"));
    sshWindow.show();
    QCOMPARE(boxes->user(), QStringLiteral("typed"));

    // "Správce hesel" closed without choosing: unchanged.
    boxes->managerButton()->click();
    PasswordManagerDialog *manager = f.window->passwordManager();
    QTRY_VERIFY(manager->isVisible());
    manager->reject();
    QCOMPARE(boxes->user(), QStringLiteral("typed"));

    // Choosing an account in it fills the boxes when it closes.
    boxes->managerButton()->click();
    f.setMaster(QStringLiteral("m"));
    // The name as the store keeps it, without the spaces typed around it.
    f.save(QStringLiteral("core"), QStringLiteral(" admin "), QStringLiteral("cisco"));
    QTRY_VERIFY(!manager->isVisible());
    QCOMPARE(boxes->userBox()->text(), QStringLiteral("admin"));
    QCOMPARE(f.window->sshUser(), QStringLiteral("admin"));
    QCOMPARE(boxes->password(), QStringLiteral("cisco"));

    // Shown again after the user typed over them: the chosen account comes back.
    boxes->userBox()->setText(QStringLiteral("other"));
    sshWindow.hide();
    sshWindow.show();
    QCOMPARE(boxes->user(), QStringLiteral("admin"));
}

// Another running Velmora2 on the same settings.ini changes the master password while this window is unlocked:
// this window must not seal anything under its old key any more.
void TestPasswordManager::masterChangedByAnotherProgramIsRefused()
{
    ManagerFixture f;
    prepareStore(f.iniPath(), QStringLiteral("staré"));
    f.open();
    f.edit("Edit4")->setText(QStringLiteral("staré"));
    f.button("Button1")->click();
    QVERIFY(f.accountControlsEnabled());

    Settings settings(f.iniPath());
    {
        PasswordVault other(settings);
        QVERIFY(other.unlock(QStringLiteral("staré")));
        QVERIFY(other.change(QStringLiteral("nové")));
    }
    const QByteArray changedElsewhere = [&] {
        QFile file(f.iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString refused = QStringLiteral("Hlavní heslo mezitím změnil jiný spuštěný Velmora2; nic nebylo uloženo. "
                                           "Odemkněte správce hesel znovu platným hlavním heslem.");

    // "Uložit/Použít" and "Změnit" here are refused, and the window locks itself.
    f.save(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"));
    QCOMPARE(f.prompts.messages, QStringList{refused});
    QVERIFY(!f.accountControlsEnabled());
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Odemknout"));
    QCOMPARE(f.edit("Edit3")->text(), QString());
    QVERIFY(f.window->sshPassword() != QStringLiteral("cisco"));
    {
        QFile file(f.iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), changedElsewhere);
    }
    // The old password no longer opens it; the new one does, and then writing works again.
    f.edit("Edit4")->setText(QStringLiteral("staré"));
    f.button("Button1")->click();
    QVERIFY(!f.accountControlsEnabled());
    QCOMPARE(f.prompts.messages.last(), QStringLiteral("Hlavní heslo není správné."));
    f.prompts.messages.clear();
    f.edit("Edit4")->setText(QStringLiteral("nové"));
    f.button("Button1")->click();
    QVERIFY(f.accountControlsEnabled());

    // "Změnit" after yet another change elsewhere is refused too, and every account stays readable.
    {
        PasswordVault other(settings);
        QVERIFY(other.unlock(QStringLiteral("nové")));
        QVERIFY(other.change(QStringLiteral("třetí")));
    }
    f.setMaster(QStringLiteral("čtvrté"));
    QCOMPARE(f.prompts.messages, QStringList{refused});
    PasswordVault later(settings);
    QVERIFY(!later.unlock(QStringLiteral("čtvrté")));
    QVERIFY(later.unlock(QStringLiteral("třetí")));
    QCOMPARE(later.account(QStringLiteral("alpha")).password, QStringLiteral("P@ss w\"ord;1"));
    QCOMPARE(later.account(QStringLiteral("zeta")).password, QStringLiteral("zeta heslo"));
}

// settings.ini that cannot be written (the folder refuses new files, the file is read-only): the right master
// password still opens an old-form store; its new form is written at the first save that succeeds.
void TestPasswordManager::readOnlySettingsStillUnlock()
{
    ManagerFixture f;
    const QByteArray oldForm = "[Main]\nzoom=1\nmasterpassword=gEAWsTc=\n[core]\njmeno=admin\nheslo=ew2U230=\n";
    {
        QFile file(f.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(oldForm);
    }
    QVERIFY(QFile::setPermissions(f.iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (!test::setFolderLocked(f.folder.path(), true))
        QSKIP("the program folder cannot be made read-only here");
    f.open();
    f.edit("Edit4")->setText(QStringLiteral("heslo"));
    f.button("Button1")->click();
    const bool unlocked = f.accountControlsEnabled();
    const QStringList listed = f.accountList();
    f.accounts()->setCurrentIndex(0);
    const QString password = f.edit("Edit3")->text();
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray afterUnlock = file.readAll();
    file.close();
    QVERIFY(test::setFolderLocked(f.folder.path(), false));
    QVERIFY(QFile::setPermissions(f.iniPath(), QFile::ReadOwner | QFile::WriteOwner));

    QVERIFY(unlocked);
    QCOMPARE(listed, texts({"core"}));
    QCOMPARE(password, QStringLiteral("cisco"));
    QCOMPARE(afterUnlock, oldForm);
    QCOMPARE(f.prompts.messages.size(), 1); // said once, at the unlock
    QVERIFY(f.prompts.messages.first().contains(QStringLiteral("settings.ini")));

    // Writable again: the first save stores the new form with the account.
    f.save(QStringLiteral("edge"), QStringLiteral("netops"), QStringLiteral("P@ss"));
    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY(iniValue(f.iniPath(), "Main", "masterpassword").startsWith(QLatin1String("$argon2id$")));
    QVERIFY(iniValue(f.iniPath(), "core", "heslo").startsWith(QLatin1String("v2:")));
    Settings settings(f.iniPath());
    PasswordVault later(settings);
    QVERIFY(later.unlock(QStringLiteral("heslo")));
    QCOMPARE(later.account(QStringLiteral("core")).password, QStringLiteral("cisco"));
    QCOMPARE(later.account(QStringLiteral("edge")).password, QStringLiteral("P@ss"));
}

void TestPasswordManager::refusedAccountNameSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << "" << "admin" << "Název účtu nesmí být prázdný.";
    QTest::newRow("only spaces") << "   " << "admin" << "Název účtu nesmí být prázdný.";
    QTest::newRow("bracket") << "core [1]" << "admin" << "Název účtu nesmí obsahovat znaky „[“ a „]“.";
    QTest::newRow("blank user") << "core" << "  " << "Jméno nesmí být prázdné.";
}

void TestPasswordManager::refusedAccountNameSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QString, user);
    QFETCH(QString, message);
    ManagerFixture f;
    PasswordManagerDialog *dialog = f.open();
    f.setMaster(QStringLiteral("m"));
    const QByteArray before = [&] {
        QFile file(f.iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    f.save(name, user, QStringLiteral("cisco"));
    QCOMPARE(f.prompts.messages, QStringList{message});
    QVERIFY(dialog->isVisible());
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// An old settings.ini whose check value is present but empty was set with the empty master password.
void TestPasswordManager::emptyCheckValueOffersUnlock()
{
    ManagerFixture f;
    {
        QFile file(f.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Main]\nzoom=1\nmasterpassword=\n[core]\njmeno=admin\nheslo=ew2U230=\n");
    }
    f.open();
    QCOMPARE(f.button("Button1")->text(), QStringLiteral("Odemknout"));
    QVERIFY(!f.edit("Edit5")->isVisible());
    f.edit("Edit4")->setText(QStringLiteral("heslo"));
    f.button("Button1")->click();
    QCOMPARE(f.prompts.messages, texts({"Hlavní heslo není správné."}));
    f.edit("Edit4")->clear();
    f.button("Button1")->click();
    QVERIFY(f.accountControlsEnabled());
    QCOMPARE(f.accountList(), texts({"core"}));
    f.accounts()->setCurrentIndex(0);
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("cisco"));
    // Stored in the new form, still opened by the empty password.
    QVERIFY(iniValue(f.iniPath(), "Main", "masterpassword").startsWith(QLatin1String("$argon2id$")));
    Settings settings(f.iniPath());
    PasswordVault later(settings);
    QCOMPARE(later.state(), PasswordVault::State::Locked);
    QVERIFY(later.unlock(QString()));
}

QTEST_MAIN(TestPasswordManager)
#include "tst_passwordmanager.moc"
