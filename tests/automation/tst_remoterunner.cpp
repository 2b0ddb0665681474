// The remote command runner against a real sshd and plink: one file, since every case shares the same server, host-key
// cache and password-folder setup, and the cases read best side by side (budgets, refusals, cancelling, clean-up).
#include "automation/runner/RemoteAnswerNotice.h"
#include "automation/runner/RemoteCommandRunner.h"
#include "automation/runner/RemoteLines.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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
    if (!runner.start(address, user, password, command) || !finished.wait(60000)) {
        RemoteAnswer none;
        none.lines = QStringList{QStringLiteral("runner did not finish")};
        none.complete = false;
        return none;
    }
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
    void fingerprintScriptStoresEachNewKeyOnce_data();
    void fingerprintScriptStoresEachNewKeyOnce();
    void plinkRefusals_data();
    void plinkRefusals();
    void budgetsGraceAndCeiling_data();
    void budgetsGraceAndCeiling();
    void endlessAnswerCutAtSizeLimit();
    void stalePasswordFoldersRemoved();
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
                        "  echo 'WARNING - POTENTIAL SECURITY BREACH!' >&2; exit 1\n"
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

void TestRemoteRunner::fingerprintScriptStoresEachNewKeyOnce_data()
{
    // Where plink keeps its cache, as a path under the test's home folder; the first one via PUTTYDIR.
    QTest::addColumn<QString>("cacheFolder");
    QTest::newRow("PUTTYDIR") << "putty";
    QTest::newRow("HOME/.putty") << ".putty";
    QTest::newRow("HOME/.config/putty") << ".config/putty";
    QTest::newRow("XDG_CONFIG_HOME/putty") << "xdg/putty";
}

void TestRemoteRunner::fingerprintScriptStoresEachNewKeyOnce()
{
    // This plink stores a key the way PuTTY does: it reads the cache of its folder (found in PuTTY's order), writes
    // it with the new line to one fixed temporary file and renames that over the cache. Run unguarded for several
    // devices at once, such stores lose each other's keys. Every call is logged.
    QFETCH(QString, cacheFolder);
    test::ProgramFolder folder;
    const QString script = folder.filePath(QStringLiteral("fingerprint.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString calls = folder.filePath(QStringLiteral("ext/calls"));
    QVERIFY(
        writeScript(folder.filePath(QStringLiteral("ext/plink")),
                    "#!/bin/sh\n"
                    "echo \"$*\" >> '" +
                        calls.toUtf8() +
                        "'\n"
                        "if [ -n \"$PUTTYDIR\" ]; then dir=$PUTTYDIR\n"
                        "elif [ -d \"${XDG_CONFIG_HOME:-$HOME/.config}/putty\" ]; then\n"
                        "  dir=${XDG_CONFIG_HOME:-$HOME/.config}/putty\n"
                        "else dir=$HOME/.putty; fi\n"
                        "host=$(eval echo \\${$(($# - 1))})\n"
                        "case \"$1\" in -batch) echo 'The host key is not cached for this server' >&2; exit 1 ;; esac\n"
                        "read answer\n"
                        "old=$(cat \"$dir/sshhostkeys\" 2>/dev/null)\n"
                        "sleep 0.3\n"
                        "{ [ -n \"$old\" ] && printf '%s\\n' \"$old\"; echo \"ssh-ed25519@22:$host 0x1,0x2\"; } "
                        "> \"$dir/sshhostkeys.tmp\"\n"
                        "mv \"$dir/sshhostkeys.tmp\" \"$dir/sshhostkeys\"\n"));
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString cacheDir = QDir(home).filePath(cacheFolder);
    QVERIFY(QDir().mkpath(cacheDir));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    if (cacheFolder.startsWith(QLatin1String("xdg/")))
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("xdg")));
    else
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("PUTTYSSHHOSTKEYS"));
    if (cacheFolder == QLatin1String("putty"))
        environment.insert(QStringLiteral("PUTTYDIR"), cacheDir);
    else
        environment.remove(QStringLiteral("PUTTYDIR"));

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
    const QStringList devices{QStringLiteral("127.0.0.11"), QStringLiteral("127.0.0.12"), QStringLiteral("127.0.0.13"),
                              QStringLiteral("127.0.0.14")};
    runAll(devices);
    const QStringList cache = readLines(QDir(cacheDir).filePath(QStringLiteral("sshhostkeys")));
    QCOMPARE(cache.size(), devices.size());
    for (const QString &device : devices)
        QVERIFY2(cache.contains(QStringLiteral("ssh-ed25519@22:%1 0x1,0x2").arg(device)), qPrintable(device));
    // Per device one question in batch mode, then one store.
    QCOMPARE(readLines(calls).size(), 2 * devices.size());

    // Known devices cost no connection at all.
    runAll(devices.mid(1, 2));
    QCOMPARE(readLines(calls).size(), 2 * devices.size());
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

void TestRemoteRunner::plinkRefusals_data()
{
    // What plink prints on its standard error when it gives up, and the sentence the user gets for it.
    QTest::addColumn<QByteArray>("said");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("notice");
    QTest::newRow("password") << QByteArray("Access denied\nFATAL ERROR: Configured password was not accepted\n")
                              << int(RemoteRefusal::PasswordRefused)
                              << u"Zařízení 10.0.0.1 nepřijalo uživatelské jméno nebo heslo."_qs;
    QTest::newRow("no password login")
        << QByteArray("FATAL ERROR: No supported authentication methods available (server sent: publickey)\n")
        << int(RemoteRefusal::LoginRefused) << u"Zařízení 10.0.0.1 odmítlo přihlášení: nenabízí přihlášení heslem."_qs;
    QTest::newRow("key not cached") << QByteArray("The host key is not cached for this server:\n"
                                                  "  10.0.0.1 (port 22)\nConnection abandoned.\n"
                                                  "FATAL ERROR: Cannot confirm a host key in batch mode\n")
                                    << int(RemoteRefusal::HostKeyUnknown)
                                    << u"Klíč SSH zařízení 10.0.0.1 není uložen a nepodařilo se ho uložit, proto se "
                                       "program nepřipojil."_qs;
    QTest::newRow("key changed") << QByteArray("WARNING - POTENTIAL SECURITY BREACH!\n"
                                               "The host key does not match the one Plink has cached for\n"
                                               "this server:\n  10.0.0.1 (port 22)\n"
                                               "This means that either the server administrator has changed\n"
                                               "the host key, or you have actually connected to another\n"
                                               "computer pretending to be the server.\n"
                                               "FATAL ERROR: Cannot confirm a host key in batch mode\n")
                                 << int(RemoteRefusal::HostKeyChanged) << u"se změnil"_qs;
    QTest::newRow("connection refused") << QByteArray("FATAL ERROR: Connection refused\n")
                                        << int(RemoteRefusal::ConnectionRefused)
                                        << u"Zařízení 10.0.0.1 odmítlo spojení: na portu SSH nic nenaslouchá."_qs;
    QTest::newRow("no route") << QByteArray("FATAL ERROR: Network error: No route to host\n")
                              << int(RemoteRefusal::Unreachable) << u"Zařízení 10.0.0.1 není dosažitelné."_qs;
    QTest::newRow("other fatal error")
        << QByteArray("FATAL ERROR: Remote side unexpectedly closed network connection\n")
        << int(RemoteRefusal::ConnectionFailed)
        << u"Spojení se zařízením 10.0.0.1 selhalo: Remote side unexpectedly closed network connection"_qs;
}

void TestRemoteRunner::plinkRefusals()
{
    // The stand-in plink prints its refusal and, to standard output, a line that a parser would take for a port:
    // a refused answer is never handed on as device lines.
    QFETCH(QByteArray, said);
    QFETCH(int, refusal);
    QFETCH(QString, notice);
    test::ProgramFolder folder;
    QVERIFY(writeScript(folder.filePath(QStringLiteral("said")), said));
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")),
                        "#!/bin/sh\ncat \"$(dirname \"$0\")/../said\" >&2\nexit 1\n"));
    RunnerConfig config{folder.path()};
    config.clientBudgetMs = 30000;
    RemoteCommandRunner runner(config);
    const RemoteAnswer answer = runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                           QStringLiteral("pw"), QStringLiteral("sh int status"));
    QCOMPARE(int(answer.refusal), refusal);
    QVERIFY(answer.lines.isEmpty());
    QCOMPARE(answer.hostKeyChanged, answer.refusal == RemoteRefusal::HostKeyChanged);
    QVERIFY2(remoteAnswerNotice(answer, QStringLiteral("10.0.0.1")).contains(notice),
             qPrintable(remoteAnswerNotice(answer, QStringLiteral("10.0.0.1"))));

    // A device that answered and then lost the connection is no refusal: its lines stay.
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")),
                        "#!/bin/sh\necho 'Gi1/0/1 connected'\n"
                        "echo 'FATAL ERROR: Remote side unexpectedly closed network connection' >&2\nexit 1\n"));
    const RemoteAnswer answered = runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                             QStringLiteral("pw"), QStringLiteral("sh int status"));
    QCOMPARE(answered.refusal, RemoteRefusal::None);
    QCOMPARE(answered.lines, QStringList{u"Gi1/0/1 connected"_qs});
}

void TestRemoteRunner::budgetsGraceAndCeiling_data()
{
    QTest::addColumn<QByteArray>("plink");
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("ceiling");
    QTest::addColumn<int>("grace");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<int>("lines"); // how many lines at least
    QTest::addColumn<QString>("notice");
    QTest::newRow("refusal just after the budget")
        << QByteArray("sleep 1.5\necho 'Access denied' >&2\n"
                      "echo 'FATAL ERROR: Configured password was not accepted' >&2\nexit 1\n")
        << 1000 << 30000 << 5000 << true << int(RemoteRefusal::PasswordRefused) << 0
        << u"Zařízení 10.0.0.1 nepřijalo uživatelské jméno nebo heslo."_qs;
    QTest::newRow("steady sender outlasts the budget")
        << QByteArray("i=0\nwhile [ $i -lt 8 ]; do echo \"line $i\"; sleep 0.4; i=$((i + 1)); done\n") << 1000 << 60000
        << 2500 << true << int(RemoteRefusal::None) << 8 << QString();
    QTest::newRow("endless sender ends at the ceiling")
        << QByteArray("while :; do echo tick; sleep 0.1; done\n") << 1000 << 2000 << 300 << false
        << int(RemoteRefusal::None) << 1
        << u"Zařízení 10.0.0.1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná."_qs;
    QTest::newRow("silent client") << QByteArray("exec sleep 600\n") << 500 << 30000 << 300 << false
                                   << int(RemoteRefusal::None) << 0
                                   << u"Zařízení 10.0.0.1 neodpovědělo v časovém limitu."_qs;
}

void TestRemoteRunner::budgetsGraceAndCeiling()
{
    QFETCH(QByteArray, plink);
    QFETCH(int, budget);
    QFETCH(int, ceiling);
    QFETCH(int, grace);
    QFETCH(bool, complete);
    QFETCH(int, refusal);
    QFETCH(int, lines);
    QFETCH(QString, notice);
    test::ProgramFolder folder;
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\n" + plink));
    RunnerConfig config{folder.path()};
    config.clientBudgetMs = budget;
    config.clientCeilingMs = ceiling;
    config.clientGraceMs = grace;
    RemoteCommandRunner runner(config);
    const RemoteAnswer answer = runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                           QStringLiteral("pw"), QStringLiteral("sh mac address-table"));
    QCOMPARE(answer.complete, complete);
    QCOMPARE(int(answer.refusal), refusal);
    QVERIFY2(answer.lines.size() >= lines, qPrintable(answer.lines.join(u'|')));
    QCOMPARE(remoteAnswerNotice(answer, QStringLiteral("10.0.0.1")), notice);
}

void TestRemoteRunner::endlessAnswerCutAtSizeLimit()
{
    test::ProgramFolder folder;
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\nexec yes 'Gi1/0/1 connected'\n"));
    RunnerConfig config{folder.path()};
    config.clientBudgetMs = 30000;
    config.maxAnswerBytes = 1 << 20;
    RemoteCommandRunner runner(config);
    const RemoteAnswer answer = runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                           QStringLiteral("pw"), QStringLiteral("sh int status"));
    QVERIFY(answer.tooLarge);
    QVERIFY(!answer.complete);
    QVERIFY(!answer.lines.isEmpty());
    QVERIFY(answer.lines.size() <= (1 << 20) / 18 + 1);
    QCOMPARE(answer.lines.first(), u"Gi1/0/1 connected"_qs);
    QCOMPARE(remoteAnswerNotice(answer, QStringLiteral("10.0.0.1")),
             u"Odpověď zařízení 10.0.0.1 přesáhla povolenou velikost, proto bylo spojení ukončeno; odpověď je "
             "neúplná."_qs);
}

void TestRemoteRunner::stalePasswordFoldersRemoved()
{
    // Without XDG_RUNTIME_DIR the password folders go to the temporary folder, where a run that died leaves its
    // own behind. The first command of a run clears this user's left-overs, and nothing of a live process.
    test::ProgramFolder folder;
    QVERIFY(writeScript(folder.filePath(QStringLiteral("ext/plink")), "#!/bin/sh\necho 'Switch#'\n"));
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qunsetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&] {
        hadTmp ? qputenv("TMPDIR", savedTmp) : qunsetenv("TMPDIR");
        hadRuntime ? qputenv("XDG_RUNTIME_DIR", savedRuntime) : qunsetenv("XDG_RUNTIME_DIR");
    });

    QProcess ended;
    ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(ended.waitForFinished());
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(running.waitForStarted());
    const auto stopRunning = qScopeGuard([&] {
        running.kill();
        running.waitForFinished();
    });
    const auto leave = [&](const QString &name, qint64 ageSeconds) {
        const QString path = QDir(temp.path()).filePath(name);
        QVERIFY(QDir().mkpath(path));
        QVERIFY(writeScript(QDir(path).filePath(QStringLiteral("pw")), "secret\n"));
        const struct timeval times[2] = {{time(nullptr) - ageSeconds, 0}, {time(nullptr) - ageSeconds, 0}};
        QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
    };
    const QString dead = u"velmora-plink-%1-aaaaaa"_qs.arg(deadPid);
    const QString live = u"velmora-plink-%1-bbbbbb"_qs.arg(running.processId());
    leave(dead, 0);
    leave(live, 3600);
    leave(u"velmora-plink-cccccc"_qs, 3600); // from an older version, an hour old
    leave(u"velmora-plink-dddddd"_qs, 0);    // from an older version, maybe still at work
    const QString foreign = u"velmora-plink-%1-eeeeee"_qs.arg(deadPid);
    leave(foreign, 3600);
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown(QFile::encodeName(QDir(temp.path()).filePath(foreign)).constData(), 65534, 65534), 0);

    RemoteCommandRunner runner(RunnerConfig{folder.path()});
    const RemoteAnswer answer = runCommand(runner, QStringLiteral("10.0.0.1"), QStringLiteral("admin"),
                                           QStringLiteral("pw"), QStringLiteral("sh inv"));
    QCOMPARE(answer.lines, QStringList{u"Switch#"_qs});
    QStringList left = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected{live, u"velmora-plink-dddddd"_qs};
    if (root)
        expected << foreign; // another user's folder is none of ours
    expected.sort();
    QCOMPARE(left, expected);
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
