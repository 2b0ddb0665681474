#include "automation/RemoteAnswerNotice.h"
#include "automation/RemoteCommandRunner.h"
#include "automation/RemoteLines.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace velmora;
using velmora::test::texts;

namespace {

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text);
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return splitRemoteLines(file.readAll());
}

RemoteAnswer runCommand(RemoteCommandRunner &runner, const QString &address, const QString &user,
                        const QString &password, const QString &command)
{
    QSignalSpy finished(&runner, &RemoteCommandRunner::finished);
    if (!runner.start(address, user, password, command) || !finished.wait(60000))
        return RemoteAnswer{{QStringLiteral("runner did not finish")}, false};
    return finished.at(0).at(0).value<RemoteAnswer>();
}

} // namespace

class TestRemoteRunner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void splitLines_data();
    void splitLines();
    void splitLinesRandomAnswers();
    void passwordOnlyInPrivateFile();
    void refusedAddressStartsNothing_data();
    void refusedAddressStartsNothing();
    void missingClientGivesNoLines();
    void cancelAndBusy();
    void fingerprintOncePerKnownHost();
    void fingerprintScriptStoresEachNewKeyOnce();
    // Against a real sshd; the order matters: the first command meets an unknown key, the last a changed one.
    void unknownHostKeyMadeKnown();
    void deviceAnswers_data();
    void deviceAnswers();
    void slowDeviceCutOff();
    void changedHostKeyRefused();

private:
    RemoteCommandRunner *sshdRunner(int clientBudgetMs = 30000);

    test::TestSshd m_sshd;
    bool m_sshdRunning = false;
    QString m_whyNoSshd;
    std::unique_ptr<test::ProgramFolder> m_folder;
    std::unique_ptr<RemoteCommandRunner> m_runner;
};

void TestRemoteRunner::initTestCase()
{
    qRegisterMetaType<RemoteAnswer>();
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(QStringLiteral("fingerprint.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_sshdRunning = m_sshd.start(&m_whyNoSshd);
}

void TestRemoteRunner::cleanupTestCase()
{
    m_runner.reset();
    m_sshd.stop();
}

RemoteCommandRunner *TestRemoteRunner::sshdRunner(int clientBudgetMs)
{
    RunnerConfig config;
    config.programDir = m_folder->path();
    config.fingerprintBudgetMs = 30000; // generous: a loaded machine must not cut a healthy answer
    config.clientBudgetMs = clientBudgetMs;
    config.port = m_sshd.port();
    m_runner = std::make_unique<RemoteCommandRunner>(config);
    return m_runner.get();
}

void TestRemoteRunner::splitLines_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("LF") << QByteArray("a\nb\n") << texts({"a", "b"});
    QTest::newRow("CR LF gives no extra empty lines") << QByteArray("a\r\nb\r\n") << texts({"a", "b"});
    QTest::newRow("lone CR") << QByteArray("a\rb") << texts({"a", "b"});
    QTest::newRow("last line without an end") << QByteArray("a\r\nb") << texts({"a", "b"});
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\n\nc") << texts({"a", "", "b", "", "c"});
    QTest::newRow("LF then CR are two ends") << QByteArray("a\n\rb") << texts({"a", "", "b"});
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << texts({"a", "", "b"});
    QTest::newRow("only a line end") << QByteArray("\r\n") << texts({""});
    QTest::newRow("nothing trimmed") << QByteArray("  Gi1/0/1  \t\r\n ") << texts({"  Gi1/0/1  \t", " "});
    QTest::newRow("UTF-8") << QByteArray("Jm\xc3\xa9no\n") << QStringList{QStringLiteral("Jméno")};
}

void TestRemoteRunner::splitLines()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    QCOMPARE(splitRemoteLines(answer), lines);
}

void TestRemoteRunner::splitLinesRandomAnswers()
{
    // Whatever mix of line ends a device sends: no character is lost or added, and each line end (CR LF counted
    // once) gives exactly one line.
    QRandomGenerator random(20261215);
    const char alphabet[] = {'a', ' ', '\r', '\n'};
    for (int round = 0; round < 2000; ++round) {
        QByteArray answer;
        const int length = random.bounded(0, 24);
        for (int i = 0; i < length; ++i)
            answer += alphabet[random.bounded(4)];
        const QStringList lines = splitRemoteLines(answer);
        QByteArray text = answer;
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        QCOMPARE(lines.join(QString()).toUtf8(), text);
        const qsizetype ends = answer.count('\r') + answer.count('\n') - answer.count("\r\n");
        const bool openLast = !answer.isEmpty() && !answer.endsWith('\r') && !answer.endsWith('\n');
        QCOMPARE(lines.size(), ends + (openLast ? 1 : 0));
    }
}

void TestRemoteRunner::passwordOnlyInPrivateFile()
{
    // Stand-ins for both programs record what they were given, and what the password file looked like.
    test::ProgramFolder folder;
    const QString ext = folder.filePath(QStringLiteral("ext"));
    QVERIFY(writeScript(
        folder.filePath(QStringLiteral("fingerprint.sh")),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/ext/fp-args\"\n"));
    QVERIFY(writeScript(QDir(ext).filePath(QStringLiteral("plink")),
                        "#!/bin/sh\n"
                        "out=\"$(dirname \"$0\")\"\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args\"\n"
                        "prev=\n"
                        "for a in \"$@\"; do\n"
                        "  if [ \"$prev\" = -pwfile ]; then\n"
                        "    cat \"$a\" > \"$out/password\"; printf '%s\\n' \"$a\" > \"$out/pwfile\"\n"
                        "    stat -c %a \"$a\" > \"$out/modes\"; stat -c %a \"$(dirname \"$a\")\" >> \"$out/modes\"\n"
                        "  fi\n"
                        "  prev=\"$a\"\n"
                        "done\n"
                        "printf 'Switch#\\r\\n'\n"));
    RunnerConfig config;
    config.programDir = folder.path();
    config.fingerprintBudgetMs = 30000;
    config.clientBudgetMs = 30000;
    RemoteCommandRunner runner(config);
    const QString password = QStringLiteral("P@ss w\"ord;1 $(id)");
    const RemoteAnswer answer =
        runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"), password, QStringLiteral("sh inv"));

    QCOMPARE(answer.lines, QStringList{QStringLiteral("Switch#")});
    QVERIFY(answer.complete);
    QCOMPARE(readLines(QDir(ext).filePath(QStringLiteral("fp-args"))), texts({"admin", "10.0.0.1"}));
    const QStringList pwfile = readLines(QDir(ext).filePath(QStringLiteral("pwfile")));
    QCOMPARE(pwfile.size(), 1);
    QCOMPARE(readLines(QDir(ext).filePath(QStringLiteral("args"))),
             (QStringList{QStringLiteral("-l"), QStringLiteral("admin"), QStringLiteral("-pwfile"), pwfile.at(0),
                          QStringLiteral("-batch"), QStringLiteral("10.0.0.1"), QStringLiteral("sh inv")}));
    QCOMPARE(readLines(QDir(ext).filePath(QStringLiteral("password"))), QStringList{password});
    QCOMPARE(readLines(QDir(ext).filePath(QStringLiteral("modes"))), texts({"600", "700"}));
    QVERIFY2(!QFileInfo::exists(QFileInfo(pwfile.at(0)).path()), "the password folder is removed after plink ended");
}

void TestRemoteRunner::fingerprintOncePerKnownHost()
{
    // fingerprint.sh counts its runs; plink answers as a device would, or with the changed-key refusal once
    // ext/refuse exists.
    test::ProgramFolder folder;
    const QString ext = folder.filePath(QStringLiteral("ext"));
    QVERIFY(writeScript(folder.filePath(QStringLiteral("fingerprint.sh")),
                        "#!/bin/sh\necho run >> \"$(dirname \"$0\")/ext/fp-runs\"\n"));
    QVERIFY(writeScript(QDir(ext).filePath(QStringLiteral("plink")),
                        "#!/bin/sh\n"
                        "if [ -e \"$(dirname \"$0\")/refuse\" ]; then\n"
                        "  echo 'WARNING - POTENTIAL SECURITY BREACH!'; exit 1\n"
                        "fi\n"
                        "echo 'Switch#'\n"));
    RunnerConfig config;
    config.programDir = folder.path();
    config.fingerprintBudgetMs = 30000;
    config.clientBudgetMs = 30000;
    RemoteCommandRunner runner(config);
    const auto fingerprintRuns = [&] { return readLines(QDir(ext).filePath(QStringLiteral("fp-runs"))).size(); };
    const QString address = QStringLiteral("127.0.0.77");

    QVERIFY(
        runCommand(runner, address, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("sh inv")).complete);
    QVERIFY(
        runCommand(runner, address, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("sh inv")).complete);
    QCOMPARE(fingerprintRuns(), 1); // the key was known after the first answer

    QVERIFY(writeScript(QDir(ext).filePath(QStringLiteral("refuse")), ""));
    QVERIFY(runCommand(runner, address, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("sh inv"))
                .hostKeyChanged);
    QVERIFY(runCommand(runner, address, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("sh inv"))
                .hostKeyChanged);
    QCOMPARE(fingerprintRuns(), 2); // a refused key makes the host unknown again
}

void TestRemoteRunner::fingerprintScriptStoresEachNewKeyOnce()
{
    // This plink stores a key the way PuTTY does: it reads the cache, writes it with the new line to one fixed
    // temporary file and renames that over the cache. Run unguarded for several devices at once, such stores lose
    // each other's keys. Every call is logged.
    test::ProgramFolder folder;
    const QString script = folder.filePath(QStringLiteral("fingerprint.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")),
                        "#!/bin/sh\n"
                        "echo \"$*\" >> \"$PUTTYDIR/calls\"\n"
                        "host=$(eval echo \\${$(($# - 1))})\n"
                        "case \"$1\" in -batch) echo 'The host key is not cached for this server'; exit 1 ;; esac\n"
                        "read answer\n"
                        "old=$(cat \"$PUTTYDIR/sshhostkeys\" 2>/dev/null)\n"
                        "sleep 0.3\n"
                        "{ [ -n \"$old\" ] && printf '%s\\n' \"$old\"; echo \"ssh-ed25519@22:$host 0x1,0x2\"; } "
                        "> \"$PUTTYDIR/sshhostkeys.tmp\"\n"
                        "mv \"$PUTTYDIR/sshhostkeys.tmp\" \"$PUTTYDIR/sshhostkeys\"\n"));
    const QString cacheDir = folder.filePath(QStringLiteral("putty"));
    QVERIFY(QDir().mkpath(cacheDir));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PUTTYDIR"), cacheDir);

    const auto runAll = [&](const QStringList &addresses) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString &address : addresses) {
            auto run = std::make_unique<QProcess>();
            run->setProcessEnvironment(environment);
            run->start(script, {QStringLiteral("admin"), address});
            runs.push_back(std::move(run));
        }
        for (auto &run : runs)
            QVERIFY(run->waitForFinished(60000));
    };
    const QStringList devices{QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12"),
                              QStringLiteral("127.0.0.13"), QStringLiteral("127.0.0.14")};
    runAll(devices);
    const QStringList cache = readLines(QDir(cacheDir).filePath(QStringLiteral("sshhostkeys")));
    QCOMPARE(cache.size(), devices.size());
    for (const QString &device : devices)
        QVERIFY2(cache.contains(QStringLiteral("ssh-ed25519@22:%1 0x1,0x2").arg(device)), qPrintable(device));
    QStringList calls = readLines(QDir(cacheDir).filePath(QStringLiteral("calls")));
    QCOMPARE(calls.size(), devices.size()); // one store each, no probing connection

    // Known devices cost no connection at all.
    runAll(devices.mid(1, 2));
    QCOMPARE(readLines(QDir(cacheDir).filePath(QStringLiteral("calls"))).size(), devices.size());
}

void TestRemoteRunner::refusedAddressStartsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("option") << "-oProxyCommand=touch /tmp/x";
    QTest::newRow("empty") << "";
    QTest::newRow("shell text") << "10.0.0.1;id";
    QTest::newRow("space") << "10.0.0.1 -pw x";
}

void TestRemoteRunner::refusedAddressStartsNothing()
{
    QFETCH(QString, address);
    test::ProgramFolder folder;
    QVERIFY(
        writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n"));
    QVERIFY(writeScript(folder.filePath(QStringLiteral("fingerprint.sh")),
                        "#!/bin/sh\ntouch \"$(dirname \"$0\")/ext/started\"\n"));
    RemoteCommandRunner runner(RunnerConfig{folder.path()});
    const RemoteAnswer answer =
        runCommand(runner, address, QStringLiteral("admin"), QStringLiteral("pw"), QStringLiteral("sh int status"));
    QVERIFY(answer.addressRejected);
    QVERIFY(answer.lines.isEmpty());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("ext/started"))));
    QVERIFY(!remoteAnswerNotice(answer, address).isEmpty());
}

void TestRemoteRunner::missingClientGivesNoLines()
{
    test::ProgramFolder folder; // neither fingerprint.sh nor ext/plink, and nothing on PATH
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.filePath(QStringLiteral("ext")).toUtf8());
    RemoteCommandRunner runner(RunnerConfig{folder.path()});
    const RemoteAnswer answer = runCommand(runner, QStringLiteral("127.0.0.1"), QStringLiteral("admin"),
                                           QStringLiteral("pw"), QStringLiteral("sh inv"));
    qputenv("PATH", path);
    QVERIFY(answer.clientMissing);
    QVERIFY(answer.lines.isEmpty());
    QVERIFY(remoteAnswerNotice(answer, QStringLiteral("127.0.0.1")).contains(QLatin1String("plink")));
}

void TestRemoteRunner::cancelAndBusy()
{
    test::ProgramFolder folder;
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\necho partial\nexec sleep 600\n"));
    RunnerConfig config{folder.path()};
    config.clientBudgetMs = 600000;
    auto runner = std::make_unique<RemoteCommandRunner>(config);
    QSignalSpy finished(runner.get(), &RemoteCommandRunner::finished);
    QVERIFY(runner->start(QStringLiteral("sw1.example.net"), QStringLiteral("admin"), QStringLiteral("pw"),
                          QStringLiteral("sh inv")));
    QVERIFY(runner->isRunning());
    QVERIFY(!runner->start(QStringLiteral("sw2.example.net"), QStringLiteral("admin"), QStringLiteral("pw"),
                           QStringLiteral("sh inv")));
    QTest::qWait(200); // let the stand-in print its first line (or not: cancel must end the run either way)
    runner->cancel();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!finished.at(0).at(0).value<RemoteAnswer>().complete);
    QVERIFY(!runner->isRunning());

    // Cancelled before anything was started (this folder has no fingerprint.sh): plink is never started.
    QFile::remove(folder.filePath(QStringLiteral("ext/started")));
    QVERIFY(
        writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n"));
    QVERIFY(runner->start(QStringLiteral("sw1.example.net"), QStringLiteral("admin"), QStringLiteral("pw"),
                          QStringLiteral("sh inv")));
    runner->cancel();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 2);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("ext/started"))));

    // Going away in the middle of a command stops it without a signal.
    QVERIFY(runner->start(QStringLiteral("sw1.example.net"), QStringLiteral("admin"), QStringLiteral("pw"),
                          QStringLiteral("sh inv")));
    runner.reset();
}

void TestRemoteRunner::unknownHostKeyMadeKnown()
{
    if (!m_sshdRunning)
        QSKIP(qPrintable(m_whyNoSshd));
    QVERIFY(m_sshd.cachedHostKey().isEmpty());
    QVERIFY(m_sshd.setAnswerFile(QStringLiteral("sh inv"), QStringLiteral("inventory/c3850-stack-of-5.txt")));
    const RemoteAnswer answer =
        runCommand(*sshdRunner(), m_sshd.address(), m_sshd.user(), m_sshd.password(), QStringLiteral("sh inv"));
    QVERIFY2(!m_sshd.cachedHostKey().isEmpty(), "fingerprint.sh stores an unknown key");
    QCOMPARE(answer.lines,
             splitRemoteLines(test::deviceFixture(QStringLiteral("inventory/c3850-stack-of-5.txt"), false)));
    QVERIFY(answer.complete);
    QVERIFY(!answer.hostKeyChanged);
}

void TestRemoteRunner::deviceAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("crlf");
    const QList<std::pair<const char *, const char *>> recorded{
        {"sh cdp neigh detail", "cdp-neighbors-detail/c2960-c3825-vmware-vios.txt"},
        {"sh int status", "interfaces-status/c3750-mixed-statuses.txt"},
        {"sh inv", "inventory/isr4451-ssd-pid-with-spaces.txt"},
        {"sh mac address-table", "mac-address-table/c2960-with-total.txt"},
    };
    for (const auto &[command, fixture] : recorded) {
        QTest::addRow("%s, CR LF", command) << QString::fromUtf8(command) << QString::fromUtf8(fixture) << true;
        QTest::addRow("%s, LF", command) << QString::fromUtf8(command) << QString::fromUtf8(fixture) << false;
    }
}

void TestRemoteRunner::deviceAnswers()
{
    if (!m_sshdRunning)
        QSKIP(qPrintable(m_whyNoSshd));
    QFETCH(QString, command);
    QFETCH(QString, fixture);
    QFETCH(bool, crlf);
    QVERIFY(m_sshd.setAnswerFile(command, fixture, crlf));
    // The test user's password holds spaces and quotes: an answer at all shows it arrived as one argument.
    const RemoteAnswer answer = runCommand(*sshdRunner(), m_sshd.address(), m_sshd.user(), m_sshd.password(), command);
    QCOMPARE(answer.lines, splitRemoteLines(test::deviceFixture(fixture, false)));
    QVERIFY(answer.complete);
    QVERIFY(remoteAnswerNotice(answer, m_sshd.address()).isEmpty());
}

void TestRemoteRunner::slowDeviceCutOff()
{
    if (!m_sshdRunning)
        QSKIP(qPrintable(m_whyNoSshd));
    m_sshd.setAnswer(QStringLiteral("sh mac address-table"), "0050.56c0.0001    DYNAMIC     Gi0/1\r\n", 15000,
                     "          Mac Address Table\r\n");
    const RemoteAnswer answer = runCommand(*sshdRunner(3000), m_sshd.address(), m_sshd.user(), m_sshd.password(),
                                           QStringLiteral("sh mac address-table"));
    QVERIFY(!answer.complete);
    QVERIFY(!answer.lines.contains(QStringLiteral("0050.56c0.0001    DYNAMIC     Gi0/1")));
    QVERIFY(remoteAnswerNotice(answer, m_sshd.address()).contains(QStringLiteral("neúplná")));
}

void TestRemoteRunner::changedHostKeyRefused()
{
    if (!m_sshdRunning)
        QSKIP(qPrintable(m_whyNoSshd));
    QVERIFY(m_sshd.setAnswerFile(QStringLiteral("sh inv"), QStringLiteral("inventory/c3640-blank-pid.txt")));
    sshdRunner();
    runCommand(*m_runner, m_sshd.address(), m_sshd.user(), m_sshd.password(), QStringLiteral("sh inv"));
    const QString knownKey = m_sshd.cachedHostKey();
    QVERIFY(!knownKey.isEmpty());

    QVERIFY(m_sshd.changeHostKey());
    const RemoteAnswer answer =
        runCommand(*m_runner, m_sshd.address(), m_sshd.user(), m_sshd.password(), QStringLiteral("sh inv"));
    QVERIFY(answer.hostKeyChanged);
    QVERIFY(!answer.lines.contains(QStringLiteral("NAME: \"3640 chassis\", DESCR: \"3640 chassis\"")));
    QCOMPARE(m_sshd.cachedHostKey(), knownKey); // fingerprint.sh never replaces a cached key
    const QString notice = remoteAnswerNotice(answer, m_sshd.address());
    QVERIFY(notice.contains(m_sshd.address()));
    QVERIFY(notice.contains(QLatin1String("sshhostkeys")));
}

QTEST_GUILESS_MAIN(TestRemoteRunner)
#include "tst_remoterunner.moc"
