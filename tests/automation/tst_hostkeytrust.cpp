#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "automation/windows/SwitchStatusWindow.h"
#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

#include <pwd.h>
#include <sched.h>
#include <unistd.h>

using namespace velmora;

// Host keys as plink keeps them, met through the windows with real plink and a real sshd. This runs in a process
// of its own: the first command of a run meets no memory of hosts accepted earlier in the run.
namespace {

constexpr int AnswerWait = 90000;

CredentialSource noChosenCredentials()
{
    CredentialSource source;
    source.chosen = [] { return std::pair{QStringLiteral("x"), QStringLiteral("x")}; };
    return source;
}

void logIn(CredentialBoxes *boxes)
{
    boxes->userBox()->setText(test::TestSshd::user());
    boxes->passwordBox()->setText(test::TestSshd::password());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Sets environment variables (an empty optional unsets one) and puts the old values back when it goes.
class Environment
{
public:
    void set(const char *name, const std::optional<QString> &value)
    {
        if (!m_saved.count(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }
    ~Environment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::map<const char *, std::optional<QByteArray>> m_saved;
};

// The account's own cache, which a test with a HOME of its own must leave alone.
QString accountCache()
{
    const struct passwd *account = ::getpwuid(::getuid());
    return account ? QFile::decodeName(account->pw_dir) + QStringLiteral("/.putty/sshhostkeys") : QString();
}

} // namespace

class HostKeyTrustTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // First: a fresh process, so nothing is remembered about the server yet.
    void changedKeyRefusedWhereverTheCacheIs_data();
    void changedKeyRefusedWhereverTheCacheIs();
    void newKeyStoredWherePlinkLooks_data();
    void newKeyStoredWherePlinkLooks();
    void firstWalkStoresEveryNewKey();

private:
    RunnerConfig config() const;
    // Points plink at a cache under a fresh home folder: "PUTTYDIR", ".putty" or ".config/putty".
    QString useCache(Environment &environment, QTemporaryDir &home, const QString &place) const;

    test::TestSshd m_sshd;
    bool m_running = false;
    bool m_ownNetwork = false;
    QString m_whyNot;
    std::unique_ptr<test::ProgramFolder> m_folder;
    test::ScriptedPrompts m_prompts;
};

void HostKeyTrustTest::initTestCase()
{
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(QStringLiteral("fingerprint.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A network of our own, where every 127.x address reaches the one test server: each stands for a device
    // with a host key entry of its own.
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0) {
        QProcess up;
        up.start(QStringLiteral("ip"),
                 {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")});
        m_ownNetwork = up.waitForFinished(10000) && up.exitCode() == 0;
    }
    m_sshd.setListenOnAllAddresses(m_ownNetwork);
    m_running = m_sshd.start(&m_whyNot);
    if (m_running)
        QVERIFY(m_sshd.setAnswerFile(QStringLiteral("sh int status"),
                                     QStringLiteral("interfaces-status/c3750-mixed-statuses.txt")));
}

void HostKeyTrustTest::cleanupTestCase()
{
    m_sshd.stop();
}

RunnerConfig HostKeyTrustTest::config() const
{
    RunnerConfig c;
    c.programDir = m_folder->path();
    c.fingerprintBudgetMs = 30000; // a loaded machine must not cut a healthy answer
    c.clientBudgetMs = 30000;
    c.port = m_sshd.port();
    return c;
}

QString HostKeyTrustTest::useCache(Environment &environment, QTemporaryDir &home, const QString &place) const
{
    const QString folder = QDir(home.path()).filePath(place == QLatin1String("PUTTYDIR") ? u"custom"_qs : place);
    QDir().mkpath(folder);
    environment.set("HOME", home.path());
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    environment.set("PUTTYSSHHOSTKEYS", std::nullopt);
    environment.set("PUTTYDIR", place == QLatin1String("PUTTYDIR") ? std::optional(folder) : std::nullopt);
    return QDir(folder).filePath(QStringLiteral("sshhostkeys"));
}

void HostKeyTrustTest::changedKeyRefusedWhereverTheCacheIs_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("HOME/.putty") << ".putty";
    QTest::newRow("HOME/.config/putty") << ".config/putty";
    QTest::newRow("PUTTYDIR") << "PUTTYDIR";
}

void HostKeyTrustTest::changedKeyRefusedWhereverTheCacheIs()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    QFETCH(QString, place);
    // The cache knows the server's present key; then the server gets a new one.
    const QString oldKey = m_sshd.currentHostKeyLine();
    QVERIFY(!oldKey.isEmpty());
    QVERIFY(m_sshd.changeHostKey());
    QTemporaryDir home;
    Environment environment;
    const QString cache = useCache(environment, home, place);
    QVERIFY(writeFile(cache, oldKey.toUtf8() + '\n'));
    const int commands = m_sshd.commandsRun();

    SwitchStatusWindow window(&m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(m_sshd.address(), QString());
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy shown(&window, &SwitchStatusWindow::portsShown);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(shown.wait(AnswerWait));

    QVERIFY(window.tiles().isEmpty()); // plink's warning is no port list
    const QString notice = window.noticeLabel()->text();
    QVERIFY2(notice.startsWith(u"Klíč SSH zařízení 127.0.0.1 se změnil"_qs), qPrintable(notice));
    QVERIFY2(notice.contains(cache), qPrintable(notice)); // names the file that holds the old key
    QCOMPARE(readFile(cache), oldKey.toUtf8() + '\n');    // the old key stays
    QCOMPARE(m_sshd.commandsRun(), commands);             // and no login happened
}

void HostKeyTrustTest::newKeyStoredWherePlinkLooks_data()
{
    changedKeyRefusedWhereverTheCacheIs_data();
}

void HostKeyTrustTest::newKeyStoredWherePlinkLooks()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    QFETCH(QString, place);
    QVERIFY(m_sshd.changeHostKey()); // a key that no cache holds
    QTemporaryDir home;
    Environment environment;
    const QString cache = useCache(environment, home, place);
    const QByteArray accountCacheBefore = readFile(accountCache());

    SwitchStatusWindow window(&m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(m_sshd.address(), QString());
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy shown(&window, &SwitchStatusWindow::portsShown);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(shown.wait(AnswerWait));

    QCOMPARE(window.noticeLabel()->text(), QString());
    QCOMPARE(window.tiles().size(), 22);
    const QString key = m_sshd.currentHostKeyLine();
    QVERIFY(!key.isEmpty());
    QCOMPARE(readFile(cache), key.toUtf8() + '\n');
    QCOMPARE(readFile(accountCache()), accountCacheBefore);
}

void HostKeyTrustTest::firstWalkStoresEveryNewKey()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    if (!m_ownNetwork)
        QSKIP("needs a network namespace of its own (root and unshare)");
    // Sixteen switches with keys no cache holds yet, asked all at once as by default, with the default budgets.
    constexpr int Switches = 16;
    QVERIFY(m_sshd.setAnswerFile(QStringLiteral("sh inv"), QStringLiteral("inventory/c3640-blank-pid.txt")));
    QTemporaryDir home;
    Environment environment;
    const QString cache = useCache(environment, home, QStringLiteral(".putty"));
    test::ProgramFolder data;
    MapTables tables;
    QVERIFY(tables.create(data.filePath(QStringLiteral("Data"))));
    for (int i = 1; i <= Switches; ++i)
        QVERIFY(tables.appendElement(
            test::device(i, u"Pict%1"_qs.arg(i), KindSwitch, u"sw%1"_qs.arg(i), u"127.0.1.%1"_qs.arg(i))));
    HwReportWindow window(&tables, &m_prompts, noChosenCredentials());
    RunnerConfig c;
    c.programDir = m_folder->path();
    c.port = m_sshd.port();
    window.setRunnerConfig(c);
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy ready(&window, &HwReportWindow::reportReady);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(ready.wait(AnswerWait));

    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("noticeLabel"))->text(), QString());
    QCOMPARE(window.table()->rowCount(), Switches * 4); // every switch's modules, none a placeholder
    for (int r = 0; r < window.table()->rowCount(); ++r)
        QVERIFY2(window.table()->item(r, 4)->text() != u" "_qs, qPrintable(window.table()->item(r, 0)->text()));
    const QByteArray stored = readFile(cache);
    for (int i = 1; i <= Switches; ++i)
        QVERIFY2(stored.contains(QByteArray(QByteArray("@") + QByteArray::number(m_sshd.port()) + ":127.0.1." +
                                            QByteArray::number(i) + ' ')),
                 stored.constData());
}

QTEST_MAIN(HostKeyTrustTest)
#include "tst_hostkeytrust.moc"
