/*
 * Tests SshLauncher against a recording terminal program that test::writeFakePutty writes into a
 * temporary folder. That program records the arguments it received in ext/args.txt and, as
 * passwordThroughPipe shows, the password it read in ext/password.txt. isHostArgument decides
 * which addresses may be passed at all. launch() adds the login and a password file only when
 * credentials are chosen for SSH, and launchFromDialog passes the dialog's text as it is.
 */
#include "nettools/SshLaunch.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// The record ends with a newline, so the empty last piece of the split is dropped. A missing file
// gives an empty list, which lets QTRY_COMPARE keep polling until the launched program has written
// it.
QStringList recordedArguments(const test::ProgramFolder &folder)
{
    QFile file(folder.filePath(QStringLiteral("ext/args.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    return lines;
}

} // namespace

class TestSshLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostArguments_data();
    void hostArguments();
    void addressOnly();
    void passwordThroughPipe();
    void refusedAddressStartsNothing();
    void emptyDialogBox();
};

// IPv4 and IPv6 addresses and host names pass. Text that starts with a dash, has an option after a
// space, holds a shell character or is empty is refused.
void TestSshLaunch::hostArguments_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("IPv4") << "10.0.0.1" << true;
    QTest::newRow("IPv6") << "fe80::1" << true;
    QTest::newRow("host name") << "sw-core.example.net" << true;
    QTest::newRow("option") << "-proxycmd" << false;
    QTest::newRow("option after space") << "10.0.0.1 -pw x" << false;
    QTest::newRow("shell text") << "a;rm" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSshLaunch::hostArguments()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(isHostArgument(address), accepted);
}

void TestSshLaunch::addressOnly()
{
    test::ProgramFolder folder;
    QVERIFY(test::writeFakePutty(folder));
    SshLauncher launcher(folder.path());
    // Credentials not chosen for SSH, or still the "x" placeholders: only the address.
    QVERIFY(launcher.launch(QStringLiteral("10.0.0.7"),
                            SshCredentials{QStringLiteral("admin"), QStringLiteral("pw"), false}));
    QTRY_COMPARE(recordedArguments(folder), QStringList{QStringLiteral("10.0.0.7")});
    // Removing the record makes the next QTRY wait for the second launch instead of matching the
    // first one.
    QFile::remove(folder.filePath(QStringLiteral("ext/args.txt")));
    QVERIFY(launcher.launch(QStringLiteral("10.0.0.8"), SshCredentials{}));
    QTRY_COMPARE(recordedArguments(folder), QStringList{QStringLiteral("10.0.0.8")});
}

void TestSshLaunch::passwordThroughPipe()
{
    test::ProgramFolder folder;
    QVERIFY(test::writeFakePutty(folder));
    SshLauncher launcher(folder.path());
    QSignalSpy handedOver(&launcher, &SshLauncher::passwordHandedOver);
    // The password contains a space, to check that it arrives whole as one line of the file.
    const SshCredentials credentials{QStringLiteral("admin"), QStringLiteral("s3cret heslo"), true};
    QVERIFY(launcher.launch(QStringLiteral("10.0.0.9"), credentials));
    QTRY_COMPARE(handedOver.size(), 1);
    QCOMPARE(handedOver.at(0).at(0).toBool(), true);
    QTRY_VERIFY(QFile::exists(folder.filePath(QStringLiteral("ext/args.txt"))));
    const QStringList arguments = recordedArguments(folder);
    // Five arguments: the address, -l, the user, -pwfile and the path of the password file.
    QCOMPARE(arguments.size(), 5);
    QCOMPARE(arguments.mid(0, 4), (QStringList{QStringLiteral("10.0.0.9"), QStringLiteral("-l"),
                                               QStringLiteral("admin"), QStringLiteral("-pwfile")}));
    QVERIFY(!arguments.join(u' ').contains(QStringLiteral("s3cret")));
    QFile password(folder.filePath(QStringLiteral("ext/password.txt")));
    QVERIFY(password.open(QIODevice::ReadOnly));
    QCOMPARE(password.readAll(), QByteArray("s3cret heslo\n"));
    // The password file named in the arguments is gone, and the launcher holds no password still
    // waiting to be read.
    QVERIFY(!QFile::exists(arguments.at(4))); // removed once the terminal had read it
    QCOMPARE(launcher.pendingPasswords(), 0);
}

void TestSshLaunch::refusedAddressStartsNothing()
{
    test::ProgramFolder folder;
    QVERIFY(test::writeFakePutty(folder));
    SshLauncher launcher(folder.path());
    QString error;
    QVERIFY(!launcher.launch(QStringLiteral("-oProxyCommand=touch /tmp/x"), SshCredentials{}, &error));
    QVERIFY(error.contains(QStringLiteral("-oProxyCommand")));
    // launchFromDialog refuses option-like text in the same way.
    QVERIFY(!launcher.launchFromDialog(QStringLiteral("-l root"), &error));
    // After the pause there is still no record, so neither refused call started anything.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("ext/args.txt"))));
}

void TestSshLaunch::emptyDialogBox()
{
    test::ProgramFolder folder;
    QVERIFY(test::writeFakePutty(folder));
    SshLauncher launcher(folder.path());
    // An empty dialog box still starts the terminal, and its record is a single empty line.
    QVERIFY(launcher.launchFromDialog(QString()));
    QTRY_COMPARE(recordedArguments(folder), QStringList{QString()});
}

QTEST_GUILESS_MAIN(TestSshLaunch)
#include "tst_sshlaunch.moc"
