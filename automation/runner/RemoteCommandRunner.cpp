// One file for the runner: the host-key check, the client, the budget and the refusals are steps of one state
// machine over the same members, and read best in one place.
#include "automation/runner/RemoteCommandRunner.h"

#include "app/Settings.h"
#include "automation/runner/RemoteLines.h"
#include "nettools/SshLaunch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <utility>

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

int clampBudget(int ms)
{
    return std::clamp(ms, 100, 600000);
}

const QLatin1String SecretPrefix("velmora-plink-");

// Each base folder is tidied once per run, before the first password file goes there.
void removeStaleOnce(const QString &base)
{
    static QSet<QString> tidied;
    if (tidied.contains(base))
        return;
    tidied.insert(base);
    removeStalePasswordFolders(base);
}

// Secrets go to a folder of their own that only this user may enter; the runtime folder lives in memory. The
// folder's name carries this process's ID, so that a later run can tell a left-over folder from a live one.
std::unique_ptr<QTemporaryDir> makeSecretDir()
{
    tidyPasswordFolders();
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    const QString name = SecretPrefix + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(name));
    if (!dir->isValid() || !QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return nullptr;
    return dir;
}

bool writeSecretFile(const QString &path, const QByteArray &secret)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    QByteArray line = secret + '\n';
    const bool written = file.write(line) == line.size();
    line.fill('\0');
    file.close();
    return written && file.error() == QFile::NoError;
}

// Each program runs in a session of its own, without a terminal to prompt on; a budget or cancel then ends it
// together with whatever it started (fingerprint.sh starts plink).
void startAlone(QProcess *process, const QString &program, const QStringList &arguments)
{
    process->setChildProcessModifier([] { ::setsid(); });
    process->start(program, arguments);
}

void killAll(QProcess *process)
{
    const qint64 pid = process->processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process->kill();
}

// A process the run no longer needs is killed and lets go of its owner: it deletes itself once it has ended, so
// neither the GUI thread waits for it nor is a running process destroyed when its runner goes.
void retire(QProcess *process)
{
    process->disconnect();
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater(); // no finished() follows
    });
    killAll(process);
}

// Devices whose host key plink has accepted during this run. fingerprint.sh has nothing to do for them, and
// skipping it saves starting it for every command of a device walk. This stays safe: fingerprint.sh never
// replaces a cached key and plink in batch mode refuses a changed one itself, and any host key refusal makes the
// device unknown again.
QSet<QString> &hostsKnownToClient()
{
    static QSet<QString> hosts;
    return hosts;
}

QString hostEntry(const QString &address, int port)
{
    return address + u':' + QString::number(port);
}

// plink's folder, in plink's own order (see plinkHostKeyCache).
QString plinkFolder()
{
    if (qEnvironmentVariableIsSet("PUTTYDIR"))
        return qEnvironmentVariable("PUTTYDIR");
    const struct passwd *account = ::getpwuid(::getuid());
    const QString accountHome = account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
    const bool hasHome = qEnvironmentVariableIsSet("HOME");
    const QString home = hasHome ? qEnvironmentVariable("HOME") : accountHome;
    const QString xdgBase = qEnvironmentVariable("XDG_CONFIG_HOME");
    QStringList candidates;
    if (!xdgBase.isEmpty())
        candidates << xdgBase + QStringLiteral("/putty");
    else if (hasHome || !accountHome.isEmpty())
        candidates << home + QStringLiteral("/.config/putty");
    if (hasHome)
        candidates << home + QStringLiteral("/.putty");
    if (!accountHome.isEmpty())
        candidates << accountHome + QStringLiteral("/.putty");
    candidates << QStringLiteral("/.putty");
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    if (hasHome)
        return home + QStringLiteral("/.putty");
    return (accountHome.isEmpty() ? QString() : accountHome) + QStringLiteral("/.putty");
}

} // namespace

struct RemoteCommandRunner::Run
{
    QString address;
    QString user;
    QByteArray password;
    QString command;
    QProcess *fingerprint = nullptr;
    QProcess *client = nullptr;
    QTimer fingerprintBudget;
    QTimer idle;    // time without output from the device
    QTimer ceiling; // the whole command
    QTimer grace;   // after a budget ended: plink may still say why it is ending
    std::unique_ptr<QTemporaryDir> secretDir;
    QByteArray output;
    QByteArray errors;
    RemoteAnswer answer;
    bool cancelled = false;
    bool clientSucceeded = false; // plink ran the command and ended with exit code 0
    bool ceilingReached = false;
    bool fingerprintCut = false;     // fingerprint.sh was stopped by its budget before it could store a key
    bool fingerprintSkipped = false; // the host was known earlier in this run, so fingerprint.sh did not run
    bool retried = false;

    ~Run()
    {
        password.fill('\0');
        for (QProcess *process : {fingerprint, client}) {
            if (process)
                retire(process);
        }
    }
};

RunnerConfig runnerConfigFromSettings(const Settings &settings, const QString &programDir)
{
    RunnerConfig config;
    config.programDir = programDir;
    config.fingerprintBudgetMs = clampBudget(settings.readInt(SettingKeys::FingerprintBudgetMs));
    config.clientBudgetMs = clampBudget(settings.readInt(SettingKeys::PlinkBudgetMs));
    config.clientCeilingMs = std::max(config.clientCeilingMs, config.clientBudgetMs);
    return config;
}

QString plinkProgram(const QString &programDir)
{
    const QFileInfo bundled(QDir(programDir).filePath(QStringLiteral("ext/plink")));
    if (bundled.isFile() && bundled.isExecutable())
        return bundled.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("plink"));
}

QString plinkHostKeyCache()
{
    if (qEnvironmentVariableIsSet("PUTTYSSHHOSTKEYS"))
        return qEnvironmentVariable("PUTTYSSHHOSTKEYS");
    return plinkFolder() + QStringLiteral("/sshhostkeys");
}

void removeStalePasswordFolders(const QString &dir)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList names =
        QDir(dir).entryList({SecretPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = QDir(dir).filePath(name);
        struct stat info = {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        const QString rest = name.mid(SecretPrefix.size());
        const qsizetype dash = rest.indexOf(u'-');
        bool numbered = false;
        const qint64 owner = dash > 0 ? rest.left(dash).toLongLong(&numbered) : 0;
        if (numbered && owner > 0) {
            if (owner == self || ::kill(pid_t(owner), 0) == 0 || errno == EPERM)
                continue; // its process still runs
        } else if (QDateTime::fromSecsSinceEpoch(info.st_mtime, QTimeZone::utc()).secsTo(now) < 600) {
            continue; // unnamed: a command lasts far less than ten minutes, so only an older one is surely left over
        }
        QDir(path).removeRecursively();
    }
}

void tidyPasswordFolders()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        removeStaleOnce(runtime);
    removeStaleOnce(QDir::tempPath());
}

QStringList plinkArguments(const QString &user, const QString &passwordFile, const QString &address, int port,
                           const QString &command)
{
    QStringList arguments{QStringLiteral("-l"), user, QStringLiteral("-pwfile"), passwordFile,
                          QStringLiteral("-batch")};
    if (port != 22)
        arguments << QStringLiteral("-P") << QString::number(port);
    arguments << address << command;
    return arguments;
}

RemoteCommandRunner::RemoteCommandRunner(RunnerConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config))
{
}

RemoteCommandRunner::~RemoteCommandRunner()
{
    delete m_run;
}

bool RemoteCommandRunner::isRunning() const
{
    return m_run != nullptr;
}

bool RemoteCommandRunner::start(const QString &address, const QString &user, const QString &password,
                                const QString &command)
{
    if (m_run)
        return false;
    m_run = new Run;
    m_run->address = address;
    m_run->user = user;
    m_run->password = password.toUtf8();
    m_run->command = command;
    for (QTimer *timer : {&m_run->fingerprintBudget, &m_run->idle, &m_run->ceiling, &m_run->grace})
        timer->setSingleShot(true);
    connect(&m_run->idle, &QTimer::timeout, this, [this] { beginGrace(false); });
    connect(&m_run->ceiling, &QTimer::timeout, this, [this] { beginGrace(true); });
    connect(&m_run->grace, &QTimer::timeout, this, [this] {
        if (!m_run || !m_run->client)
            return;
        m_run->answer.complete = false;
        killAll(m_run->client);
    });

    // An address that plink could read as an option, or that is no host at all, is never handed on.
    if (!isHostArgument(address)) {
        m_run->answer.addressRejected = true;
        QTimer::singleShot(0, this, &RemoteCommandRunner::finishRun);
        return true;
    }
    if (hostsKnownToClient().contains(hostEntry(address, m_config.port))) {
        m_run->fingerprintSkipped = true;
        QTimer::singleShot(0, this, &RemoteCommandRunner::startClient);
    } else
        startFingerprint(clampBudget(m_config.fingerprintBudgetMs));
    return true;
}

void RemoteCommandRunner::startFingerprint(int budgetMs)
{
    const QString script = QDir(m_config.programDir).filePath(QStringLiteral("fingerprint.sh"));
    if (!QFileInfo(script).isFile()) {
        QTimer::singleShot(0, this, &RemoteCommandRunner::startClient);
        return;
    }
    auto *process = new QProcess(this);
    m_run->fingerprint = process;
    process->setWorkingDirectory(m_config.programDir);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice()); // its output is never read
    process->setProcessChannelMode(QProcess::MergedChannels);
    auto ended = [this, process] {
        if (!m_run || m_run->fingerprint != process)
            return;
        m_run->fingerprint = nullptr;
        m_run->fingerprintBudget.stop();
        process->disconnect();
        process->deleteLater();
        if (m_run->cancelled)
            finishRun();
        else
            startClient();
    };
    connect(process, &QProcess::finished, this, ended);
    connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended(); // a missing or broken script must not keep the command from running
    });
    connect(&m_run->fingerprintBudget, &QTimer::timeout, process, [this, process] {
        if (m_run && m_run->fingerprint == process) {
            m_run->fingerprintCut = true;
            killAll(process);
        }
    });
    QStringList arguments{m_run->user, m_run->address};
    if (m_config.port != 22)
        arguments << QString::number(m_config.port);
    m_run->fingerprintBudget.start(budgetMs);
    startAlone(process, script, arguments);
}

void RemoteCommandRunner::startClient()
{
    if (!m_run)
        return;
    if (m_run->cancelled) {
        finishRun();
        return;
    }
    const QString program = plinkProgram(m_config.programDir);
    if (!m_run->secretDir && !program.isEmpty())
        m_run->secretDir = makeSecretDir();
    const QString secretFile = m_run->secretDir ? m_run->secretDir->filePath(QStringLiteral("pw")) : QString();
    const bool ready = m_run->secretDir && writeSecretFile(secretFile, m_run->password);
    if (!ready) {
        m_run->answer.clientMissing = true;
        finishRun();
        return;
    }

    auto *process = new QProcess(this);
    m_run->client = process;
    process->setWorkingDirectory(m_config.programDir);
    process->setStandardInputFile(QProcess::nullDevice());
    // The device's answer and plink's own words stay apart: a warning of plink is never read as device output.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] { takeOutput(process); });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] { takeOutput(process); });
    connect(process, &QProcess::finished, this, [this, process] { clientEnded(process); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_run || m_run->client != process)
            return;
        m_run->answer.clientMissing = true;
        clientEnded(process);
    });
    m_run->idle.start(clampBudget(m_config.clientBudgetMs));
    m_run->ceiling.start(std::max(clampBudget(m_config.clientBudgetMs), m_config.clientCeilingMs));
    startAlone(process, program,
               plinkArguments(m_run->user, secretFile, m_run->address, m_config.port, m_run->command));
}

void RemoteCommandRunner::takeOutput(QProcess *process)
{
    if (!m_run || m_run->client != process)
        return;
    const QByteArray errors = process->readAllStandardError();
    const QByteArray output = process->readAllStandardOutput();
    m_run->errors += errors;
    m_run->output += output;
    const qint64 limit = std::max<qint64>(1, m_config.maxAnswerBytes);
    if (m_run->output.size() + m_run->errors.size() > limit) {
        // A device that never stops sending must not take the program's memory: it is cut off here.
        if (m_run->output.size() > limit)
            m_run->output.truncate(limit);
        m_run->errors.truncate(std::max<qint64>(0, limit - m_run->output.size()));
        m_run->answer.tooLarge = true;
        m_run->answer.complete = false;
        process->disconnect(this);
        connect(process, &QProcess::finished, this, [this, process] { clientEnded(process); });
        killAll(process);
        return;
    }
    if (output.isEmpty())
        return;
    // A device that is sending is not cut off: its budget counts from its latest output, up to the ceiling.
    if (!m_run->ceilingReached) {
        m_run->grace.stop();
        m_run->idle.start(clampBudget(m_config.clientBudgetMs));
    }
}

void RemoteCommandRunner::beginGrace(bool ceiling)
{
    if (!m_run || !m_run->client)
        return;
    if (ceiling)
        m_run->ceilingReached = true;
    m_run->idle.stop();
    if (!m_run->grace.isActive())
        m_run->grace.start(std::max(0, m_config.clientGraceMs));
}

void RemoteCommandRunner::clientEnded(QProcess *process)
{
    if (!m_run || m_run->client != process)
        return;
    // Whatever was still in the pipes when plink ended belongs to the answer.
    if (!m_run->answer.tooLarge) {
        m_run->errors += process->readAllStandardError();
        m_run->output += process->readAllStandardOutput();
    }
    m_run->clientSucceeded =
        !m_run->answer.clientMissing && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // A client that was killed (by the budget, a cancel or anything outside) may have stopped mid-answer.
    if (process->exitStatus() == QProcess::CrashExit)
        m_run->answer.complete = false;
    m_run->client = nullptr;
    for (QTimer *timer : {&m_run->idle, &m_run->ceiling, &m_run->grace})
        timer->stop();
    process->disconnect();
    process->deleteLater();

    // fingerprint.sh was cut off before it could store a new key (a walk meeting many new devices shares the
    // machine and the devices), or was skipped for a host whose key has since left the cache: it gets one more
    // go, with the whole ceiling, and then the command.
    if (!m_run->clientSucceeded && !m_run->cancelled && (m_run->fingerprintCut || m_run->fingerprintSkipped) &&
        !m_run->retried && plinkRefusal(splitRemoteLines(m_run->errors)) == RemoteRefusal::HostKeyUnknown) {
        m_run->retried = true;
        m_run->fingerprintCut = false;
        m_run->fingerprintSkipped = false;
        m_run->output.clear();
        m_run->errors.clear();
        m_run->answer.complete = true;
        m_run->ceilingReached = false;
        startFingerprint(std::max(clampBudget(m_config.fingerprintBudgetMs), m_config.clientCeilingMs));
        return;
    }
    m_run->secretDir.reset(); // plink has ended: its password file goes now
    finishRun();
}

void RemoteCommandRunner::cancel()
{
    if (!m_run || m_run->cancelled)
        return;
    m_run->cancelled = true;
    m_run->answer.complete = false;
    if (m_run->client)
        killAll(m_run->client);
    else if (m_run->fingerprint)
        killAll(m_run->fingerprint);
}

void RemoteCommandRunner::finishRun()
{
    if (!m_run)
        return;
    RemoteAnswer answer = m_run->answer;
    answer.lines = splitRemoteLines(m_run->output);
    answer.clientLines = splitRemoteLines(m_run->errors);
    if (!m_run->clientSucceeded && !answer.clientMissing && !answer.addressRejected)
        answer.refusal = plinkRefusal(answer.clientLines, &answer.clientError);
    if (answer.refusal == RemoteRefusal::ConnectionFailed && !answer.lines.isEmpty()) {
        // Some devices drop the connection right after their answer, and plink complains about it; whether the
        // answer is whole is the budget's verdict, not that complaint's.
        answer.refusal = RemoteRefusal::None;
    } else if (answer.refusal != RemoteRefusal::None) {
        answer.lines.clear(); // nothing of a refused device is ever read as its answer
        answer.complete = true;
    }
    answer.hostKeyChanged = answer.refusal == RemoteRefusal::HostKeyChanged;
    if (answer.hostKeyChanged)
        answer.hostKeyCache = plinkHostKeyCache();
    if (m_run->cancelled)
        answer.complete = false;
    const QString host = hostEntry(m_run->address, m_config.port);
    if (answer.refusal == RemoteRefusal::HostKeyChanged || answer.refusal == RemoteRefusal::HostKeyUnknown)
        hostsKnownToClient().remove(host);
    else if (m_run->clientSucceeded && answer.complete)
        hostsKnownToClient().insert(host);
    delete std::exchange(m_run, nullptr);
    // Always from the event loop, never from inside start(), so callers see one order of events.
    QMetaObject::invokeMethod(
        this, [this, answer] { Q_EMIT finished(answer); }, Qt::QueuedConnection);
}

} // namespace velmora
