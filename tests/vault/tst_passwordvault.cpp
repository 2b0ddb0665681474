/*
 * Exercises PasswordVault against a real settings.ini in a fresh temporary folder for each test,
 * creating, unlocking, changing and migrating vaults, then checking the raw file and single INI
 * values. Three local helpers read the whole file, overwrite it, or load one value through
 * IniFile, so a test can check what is on disk apart from what the vault reports. Most tests build
 * a Settings on m_path and one or more PasswordVault objects over it. A second vault over the same
 * Settings plays the part of a later program start and begins Locked. The tests show that create
 * or unlock must come before saveAccount, change or account give anything useful.
 */
#include "app/IniFile.h"
#include "app/Settings.h"
#include "tests/support/TestSupport.h"
#include "vault/LegacyVaultCipher.h"
#include "vault/PasswordVault.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::texts;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare alike.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY in a void helper returns only from this helper on failure; the test is already marked
// failed, but the caller keeps running.
void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Loads a fresh IniFile on every call instead of asking Settings, so the result is what is on disk
// at that moment.
QString stored(const QString &path, const char *section, const char *key)
{
    IniFile ini(path);
    ini.load();
    return ini.value(QString::fromUtf8(section), QString::fromUtf8(key));
}

} // namespace

// QTest runs each private slot as one test and calls init before each of them.
class TestPasswordVault : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstStartCreates();
    void unlockListsAccountsInFileOrder();
    void changeKeepsAccountsReadable();
    void accountNamedMain();
    void emptyMasterPassword();
    void oldFileMigratesOnUnlock();
    void tamperedValueIsDamaged_data();
    void tamperedValueIsDamaged();
    void sectionNameCaseDoesNotMatter();
    void namesReadBackAsWritten();
    void lockedStoreGivesNoPasswords();
    void unwritableFileIsReported();
    void unlockOfTheNewFormOnlyReads();

private:
    // Replaced by init for every test, so each test starts in an empty folder and the previous
    // folder is removed when the old QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Path of settings.ini inside m_dir; the file does not exist until a vault or a test writes
    // it.
    QString m_path;
};

void TestPasswordVault::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("settings.ini"));
}

void TestPasswordVault::firstStartCreates()
{
    Settings settings(m_path);
    PasswordVault vault(settings);
    // With no file yet there is no master entry, so the vault starts in NoMaster rather than
    // Locked.
    QCOMPARE(vault.state(), PasswordVault::State::NoMaster);
    QVERIFY(vault.create(QStringLiteral("heslo")));
    QCOMPARE(vault.state(), PasswordVault::State::Unlocked);
    QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), true));
    QVERIFY(vault.saveAccount(QStringLiteral("ops"), QStringLiteral("netops"), QStringLiteral("P@ss w\"ord;1"), false));
    // Checks the SshPw setting after two saves whose last arguments were true and then false.
    QCOMPARE(settings.readBool(SettingKeys::SshPw), false);

    // Nothing secret in the file: neither the passwords nor their old encodings, nor the master password.
    const QByteArray text = fileBytes(m_path);
    // QVERIFY2 uses the searched string as its message, so a failure names the secret that was
    // found.
    for (const char *secret : {"cisco", "P@ss w\"ord;1", "ew2U230=", "m9DjU1lFPQkYFXAF", "heslo=gEAWsTc="})
        QVERIFY2(!text.contains(secret), secret);
    // The master entry holds an Argon2id hash string and the account value a v2: sealed form,
    // while the user name stays readable under jmeno.
    QVERIFY(stored(m_path, "Main", "masterpassword").startsWith(QLatin1String("$argon2id$")));
    QVERIFY(stored(m_path, "core", "heslo").startsWith(QLatin1String("v2:")));
    QCOMPARE(stored(m_path, "core", "jmeno"), QStringLiteral("admin"));

    // A second vault on the same Settings sees the saved master and starts Locked; unlock must
    // then open values written by the first vault.
    PasswordVault later(settings);
    QCOMPARE(later.state(), PasswordVault::State::Locked);
    QVERIFY(later.unlock(QStringLiteral("heslo")));
    QCOMPARE(later.account(QStringLiteral("ops")).password, QStringLiteral("P@ss w\"ord;1"));
}

void TestPasswordVault::unlockListsAccountsInFileOrder()
{
    Settings settings(m_path);
    {
        PasswordVault vault(settings);
        QVERIFY(vault.create(QStringLiteral("master")));
        QVERIFY(vault.saveAccount(QStringLiteral("zeta"), QStringLiteral("z"), QStringLiteral("pz"), false));
        QVERIFY(vault.saveAccount(QStringLiteral("alpha"), QStringLiteral("a"), QStringLiteral("pa"), false));
        QVERIFY(vault.saveAccount(QStringLiteral("mid"), QStringLiteral("m"), QStringLiteral("pm"), false));
    }
    PasswordVault vault(settings);
    QString error = QStringLiteral("unchanged");
    // The wrong password differs only in the case of its first letter. error is preset, so the
    // check below proves that unlock cleared it.
    QVERIFY(!vault.unlock(QStringLiteral("Master"), &error));
    QVERIFY(error.isEmpty()); // a wrong password is silent
    QCOMPARE(vault.state(), PasswordVault::State::Locked);
    QVERIFY(vault.unlock(QStringLiteral("master")));
    // Names come back in the order their sections appear in the file, not sorted.
    QCOMPARE(vault.accountNames(), texts({"zeta", "alpha", "mid"}));
    const PasswordVault::Account alpha = vault.account(QStringLiteral("alpha"));
    QCOMPARE(alpha.user, QStringLiteral("a"));
    QCOMPARE(alpha.password, QStringLiteral("pa"));
    QVERIFY(!alpha.damaged);
    // A name with no account: user "X", empty password, nothing damaged.
    const PasswordVault::Account none = vault.account(QStringLiteral("nic"));
    QCOMPARE(none.user, QStringLiteral("X"));
    QCOMPARE(none.password, QString());
    QVERIFY(!none.damaged);
}

void TestPasswordVault::changeKeepsAccountsReadable()
{
    Settings settings(m_path);
    PasswordVault vault(settings);
    QVERIFY(vault.create(QStringLiteral("staré")));
    QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    QVERIFY(vault.saveAccount(QStringLiteral("edge"), QStringLiteral("admin2"), QStringLiteral("cisco"), false));
    // vaultsalt lives in [Main]. change must write a new one, so each sealed value has to be
    // sealed again under the new key for the reads below to work.
    const QString saltBefore = stored(m_path, "Main", "vaultsalt");
    QVERIFY(vault.change(QStringLiteral("nové")));
    QVERIFY(stored(m_path, "Main", "vaultsalt") != saltBefore);
    QCOMPARE(vault.account(QStringLiteral("core")).password, QStringLiteral("cisco"));

    PasswordVault later(settings);
    // The old master no longer opens the vault, and both accounts, which share a password, still
    // read back after a restart.
    QVERIFY(!later.unlock(QStringLiteral("staré")));
    QVERIFY(later.unlock(QStringLiteral("nové")));
    QCOMPARE(later.account(QStringLiteral("core")).password, QStringLiteral("cisco"));
    QCOMPARE(later.account(QStringLiteral("edge")).password, QStringLiteral("cisco"));
}

void TestPasswordVault::accountNamedMain()
{
    Settings settings(m_path);
    PasswordVault vault(settings);
    QVERIFY(vault.create(QStringLiteral("m")));
    QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    // An account named Main shares its section with the vault's own settings. It is left out of
    // accountNames, while its jmeno is still written into [Main].
    QVERIFY(vault.saveAccount(QStringLiteral("Main"), QStringLiteral("root"), QStringLiteral("toor"), true));
    QCOMPARE(vault.accountNames(), QStringList{QStringLiteral("core")});
    QCOMPARE(stored(m_path, "Main", "jmeno"), QStringLiteral("root"));
    // change must also seal the unlisted Main account again, and it must not disturb the SshPw
    // value saved with it.
    QVERIFY(vault.change(QStringLiteral("n")));
    QCOMPARE(vault.account(QStringLiteral("Main")).password, QStringLiteral("toor"));
    QCOMPARE(settings.readBool(SettingKeys::SshPw), true);
}

void TestPasswordVault::emptyMasterPassword()
{
    Settings settings(m_path);
    PasswordVault vault(settings);
    // create accepts an empty master password.
    QVERIFY(vault.create(QString()));
    QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    PasswordVault later(settings);
    QCOMPARE(later.state(), PasswordVault::State::Locked); // the check value of "" is never "x" nor empty
    // A single space is not the empty password; only the empty string opens this vault.
    QVERIFY(!later.unlock(QStringLiteral(" ")));
    QVERIFY(later.unlock(QString()));
    QCOMPARE(later.account(QStringLiteral("core")).password, QStringLiteral("cisco"));
}

void TestPasswordVault::oldFileMigratesOnUnlock()
{
    // Written by the first form: known answers of the old scheme, one account under a salt of its own.
    writeFileBytes(m_path, "[Main]\nzoom=1\nmasterpassword=gEAWsTc=\nSSHpw=1\n"
                           "[core]\njmeno=admin\nheslo=ew2U230=\n"
                           "[ops]\njmeno=netops\nheslo=m9DjU1lFPQkYFXAF\n"
                           "[broken]\njmeno=admin\nheslo=**not base64**\n"
                           "[nopw]\njmeno=guest\n");
    // Kept so the test can show that a failed unlock leaves the old file unchanged byte for byte.
    const QByteArray original = fileBytes(m_path);
    Settings settings(m_path);
    PasswordVault vault(settings);
    QCOMPARE(vault.state(), PasswordVault::State::Locked);
    // A wrong password must not start a migration; the comparison below shows nothing was written.
    QVERIFY(!vault.unlock(QStringLiteral("Heslo")));
    QCOMPARE(fileBytes(m_path), original);

    // Unlocking the old form rewrites the file. The master entry becomes a hash and each readable
    // account value is sealed as v2, while other keys in [Main] stay as they were.
    QVERIFY(vault.unlock(QStringLiteral("heslo")));
    // All four sections are listed, including the one whose value cannot be read and the one with
    // no heslo key.
    QCOMPARE(vault.accountNames(), texts({"core", "ops", "broken", "nopw"}));
    QVERIFY(isMasterPasswordHash(stored(m_path, "Main", "masterpassword")));
    QVERIFY(stored(m_path, "core", "heslo").startsWith(QLatin1String("v2:")));
    QVERIFY(stored(m_path, "ops", "heslo").startsWith(QLatin1String("v2:")));
    QCOMPARE(stored(m_path, "broken", "heslo"), QStringLiteral("**not base64**")); // left for the user to see
    QCOMPARE(stored(m_path, "Main", "zoom"), QStringLiteral("1"));
    QCOMPARE(stored(m_path, "Main", "SSHpw"), QStringLiteral("1"));
    QVERIFY(!fileBytes(m_path).contains("ew2U230="));

    // After migration, a fresh vault must unlock with the same password and read the values sealed
    // during migration.
    PasswordVault later(settings);
    QVERIFY(later.unlock(QStringLiteral("heslo")));
    QCOMPARE(later.account(QStringLiteral("core")).password, QStringLiteral("cisco"));
    QCOMPARE(later.account(QStringLiteral("ops")).password, QStringLiteral("P@ss w\"ord;1"));
    // The value that could not be migrated is reported as damaged, and the unlock itself still
    // succeeds.
    QVERIFY(later.account(QStringLiteral("broken")).damaged);
    // An account with no stored heslo reads as an empty password and is not damaged.
    const PasswordVault::Account nopw = later.account(QStringLiteral("nopw"));
    QCOMPARE(nopw.user, QStringLiteral("guest"));
    QCOMPARE(nopw.password, QString());
    QVERIFY(!nopw.damaged);
}

void TestPasswordVault::tamperedValueIsDamaged_data()
{
    QTest::addColumn<QString>("edit"); // what replaces the sealed value of account "core"
    // flip changes one character inside the encoded text; edge copies a valid value sealed for
    // another account, which must still fail for core.
    QTest::newRow("flipped character") << "flip";
    QTest::newRow("cut short") << "v2:AAAA";
    QTest::newRow("not Base64") << "v2:###";
    QTest::newRow("other account's value") << "edge";
}

void TestPasswordVault::tamperedValueIsDamaged()
{
    QFETCH(QString, edit);
    Settings settings(m_path);
    PasswordVault vault(settings);
    QVERIFY(vault.create(QStringLiteral("m")));
    QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    QVERIFY(vault.saveAccount(QStringLiteral("edge"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    QString value = stored(m_path, "core", "heslo");
    // Index 10 lies past the three-character v2: prefix, so the change hits the encoded body and
    // not the marker.
    if (edit == QLatin1String("flip"))
        value[10] = value[10] == u'A' ? u'B' : u'A';
    else if (edit == QLatin1String("edge"))
        value = stored(m_path, "edge", "heslo");
    else
        value = edit;
    {
        // The edit goes through Settings::Writer on the same Settings the vault uses, and commit
        // must succeed before the vault is queried again.
        Settings::Writer writer(settings);
        writer.ini().setValue(QStringLiteral("core"), QStringLiteral("heslo"), value);
        QVERIFY(writer.commit());
    }
    // The already unlocked vault sees the edited value: the password is empty and marked damaged,
    // while the readable user name is unaffected.
    const PasswordVault::Account core = vault.account(QStringLiteral("core"));
    QVERIFY(core.damaged);
    QCOMPARE(core.password, QString());
    QCOMPARE(core.user, QStringLiteral("admin"));
    // Changing the master password leaves the damaged value alone and the others readable.
    QVERIFY(vault.change(QStringLiteral("n")));
    QVERIFY(vault.account(QStringLiteral("core")).damaged);
    QCOMPARE(vault.account(QStringLiteral("edge")).password, QStringLiteral("cisco"));
}

void TestPasswordVault::sectionNameCaseDoesNotMatter()
{
    // settings.ini section names ignore case; the sealed value must follow the name the file keeps.
    Settings settings(m_path);
    PasswordVault vault(settings);
    QVERIFY(vault.create(QStringLiteral("m")));
    // Saving under Core creates the section, and reading core finds it because section lookup
    // ignores case.
    QVERIFY(vault.saveAccount(QStringLiteral("Core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    QCOMPARE(vault.account(QStringLiteral("core")).password, QStringLiteral("cisco"));
    // Saving as CORE overwrites that same section, whose spelling stays Core, and the new password
    // must open under that spelling.
    QVERIFY(vault.saveAccount(QStringLiteral("CORE"), QStringLiteral("admin"), QStringLiteral("new"), false));
    QCOMPARE(vault.accountNames(), QStringList{QStringLiteral("Core")});
    QCOMPARE(vault.account(QStringLiteral("Core")).password, QStringLiteral("new"));
}

void TestPasswordVault::namesReadBackAsWritten()
{
    // settings.ini trims section names and values and ends a section name at "]"; a saved account must still
    // open after a restart.
    Settings settings(m_path);
    PasswordVault vault(settings);
    QVERIFY(vault.create(QStringLiteral("m")));
    // Spaces around the account and user names are removed before saving, as the file would remove
    // them on reading; the password keeps its spaces.
    QVERIFY(vault.saveAccount(QStringLiteral(" core "), QStringLiteral(" admin "), QStringLiteral(" pw "), false));
    QString error;
    // A name containing ] is refused, and the error text names the bracket.
    QVERIFY(!vault.saveAccount(QStringLiteral("a]b"), QStringLiteral("admin"), QStringLiteral("pw"), false, &error));
    QVERIFY(error.contains(QLatin1String("]")));
    // A user name made only of spaces trims to empty and is refused with the fixed message checked
    // below.
    QVERIFY(!vault.saveAccount(QStringLiteral("edge"), QStringLiteral("   "), QStringLiteral("pw"), false, &error));
    QCOMPARE(error, QStringLiteral("Jméno nesmí být prázdné."));
    // Line breaks are refused in the user name and in the account name, and each case has its own
    // message.
    QVERIFY(!vault.saveAccount(QStringLiteral("edge"), QStringLiteral("a\nb"), QStringLiteral("pw"), false, &error));
    QCOMPARE(error, QStringLiteral("Jméno nesmí obsahovat konec řádku."));
    QVERIFY(!vault.saveAccount(QStringLiteral("ed\nge"), QStringLiteral("admin"), QStringLiteral("pw"), false, &error));
    QCOMPARE(error, QStringLiteral("Název účtu nesmí obsahovat konec řádku."));
    // After these refused saves, lastFailure reports InvalidAccount.
    QCOMPARE(vault.lastFailure(), PasswordVault::Failure::InvalidAccount);

    // After a restart only the trimmed core account exists, so none of the refused saves wrote
    // anything.
    PasswordVault later(settings);
    QVERIFY(later.unlock(QStringLiteral("m")));
    QCOMPARE(later.accountNames(), texts({"core"}));
    const PasswordVault::Account core = later.account(QStringLiteral("core"));
    QVERIFY(!core.damaged);
    QCOMPARE(core.user, QStringLiteral("admin"));
    QCOMPARE(core.password, QStringLiteral(" pw ")); // the password is kept exactly
}

void TestPasswordVault::lockedStoreGivesNoPasswords()
{
    Settings settings(m_path);
    {
        PasswordVault vault(settings);
        QVERIFY(vault.create(QStringLiteral("m")));
        QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    }
    // This vault is never unlocked. account gives an empty password, and saveAccount and change
    // both return false.
    PasswordVault locked(settings);
    QCOMPARE(locked.account(QStringLiteral("core")).password, QString());
    QVERIFY(!locked.saveAccount(QStringLiteral("x"), QStringLiteral("u"), QStringLiteral("p"), false));
    QVERIFY(!locked.change(QStringLiteral("n")));
}

void TestPasswordVault::unwritableFileIsReported()
{
    // A folder in the place of settings.ini can be neither read nor replaced, even by root.
    QVERIFY(QDir().mkpath(m_path));
    Settings settings(m_path);
    PasswordVault vault(settings);
    QString error;
    // create reports a non-empty error and leaves the state at NoMaster when the file cannot be
    // written.
    QVERIFY(!vault.create(QStringLiteral("m"), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(vault.state(), PasswordVault::State::NoMaster);
}

void TestPasswordVault::unlockOfTheNewFormOnlyReads()
{
    Settings settings(m_path);
    {
        PasswordVault vault(settings);
        QVERIFY(vault.create(QStringLiteral("m")));
        QVERIFY(vault.saveAccount(QStringLiteral("core"), QStringLiteral("admin"), QStringLiteral("cisco"), false));
    }
    const QByteArray before = fileBytes(m_path);
    // Makes the file read-only and, if setFolderLocked succeeds, the folder too, so any write
    // during unlock would fail.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    const bool locked = test::setFolderLocked(m_dir->path(), true);
    PasswordVault vault(settings);
    QString error;
    const bool unlocked = vault.unlock(QStringLiteral("m"), &error);
    const QString password = vault.account(QStringLiteral("core")).password;
    // All results are captured before the permissions are restored. A failing check can then no
    // longer return early and leave the folder locked, which would stop the temporary folder from
    // being removed.
    const bool pending = vault.migrationPending();
    // The folder is unlocked again only if locking it succeeded.
    if (locked)
        QVERIFY(test::setFolderLocked(m_dir->path(), false));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(unlocked);
    QCOMPARE(error, QString());
    QCOMPARE(password, QStringLiteral("cisco"));
    // A file already in the v2 form needs no migration, and identical bytes afterwards show that
    // unlock wrote nothing.
    QVERIFY(!pending);
    QCOMPARE(fileBytes(m_path), before);
}

// Builds main without a GUI application object; the moc include that follows supplies the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestPasswordVault)
#include "tst_passwordvault.moc"
