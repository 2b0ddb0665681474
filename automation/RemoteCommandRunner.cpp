/*
 * Runs one command on one device through plink, optionally after a fingerprint.sh step, and
 * reports the outcome as a RemoteAnswer through the finished signal. start() creates a Run that
 * holds all state of the current request. The request then moves from start, through the
 * fingerprint process when there is one, to startClient and finally finishRun; each step is either
 * deferred to the event loop or triggered by a process signal. finishRun deletes the Run and
 * queues the signal, and only one run exists at a time. A set of hosts whose key plink accepted is
 * shared by every runner in the process and lets later runs skip the fingerprint step.
 */
#include "automation/RemoteCommandRunner.h"

#include "automation/RemoteLines.h"
#include "nettools/SshLaunch.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <memory>
#include <utility>

#include <unistd.h>

namespace velmora {

namespace {

// Keeps budgets read from settings between 100 ms and ten minutes: for example 0 becomes 100 and
// 900000 becomes 600000.
int clampBudget(int ms)
{
    return std::clamp(ms, 100, 600000);
}

// Secrets go to a folder of their own that only this user may enter; the runtime folder lives in memory.
std::unique_ptr<QTemporaryDir> makeSecretDir()
{
    // Falls back to the system temp folder when XDG_RUNTIME_DIR is unset or is not a directory.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("velmora-plink-XXXXXX")));
    // If owner-only permissions cannot be set, the folder is not used; the null result makes
    // startClient report the client as missing.
    if (!dir->isValid() || !QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return nullptr;
    return dir;
}

bool writeSecretFile(const QString &path, const QByteArray &secret)
{
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so an existing file is never
    // written into.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        return false;
    // The password is written as one line, and the local copy is zero-filled right after writing.
    QByteArray line = secret + '\n';
    const bool written = file.write(line) == line.size();
    line.fill('\0');
    file.close();
    // Success needs every byte written and no error after close, which flushes the file.
    return written && file.error() == QFile::NoError;
}

// Each program runs in a session of its own, without a terminal to prompt on; a budget or cancel then ends it
// together with whatever it started (fingerprint.sh starts plink).
void startAlone(QProcess *process, const QString &program, const QStringList &arguments)
{
    // setsid in the child gives it a new session and process group without a controlling terminal,
    // so killAll can signal the whole group by the child's id.
    process->setChildProcessModifier([] { ::setsid(); });
    process->start(program, arguments);
}

void killAll(QProcess *process)
{
    const qint64 pid = process->processId();
    // A negative pid signals the whole process group, which also reaches programs the child
    // started; process->kill() then ends the child through QProcess as well.
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process->kill();
}

// Devices whose host key plink has accepted during this run. fingerprint.sh has nothing to do for them, and
// skipping it saves starting it for every command of a device walk.
QSet<QString> &hostsKnownToClient()
{
    // A function-local static, so it is shared by all runners and lives until exit; only finishRun
    // adds or removes entries.
    static QSet<QString> hosts;
    return hosts;
}

QString hostEntry(const QString &address, int port)
{
    return address + u':' + QString::number(port);
}

} // namespace

struct RemoteCommandRunner::Run
{
    QString address;
    QString user;
    // Kept as UTF-8 bytes so it can be zero-filled; startClient wipes it once the file is written,
    // and the destructor wipes it again.
    QByteArray password;
    QString command;
    // Each process pointer is set only while that process belongs to the run; the ended handlers
    // clear it first, which is how late signals are recognised and ignored.
    QProcess *fingerprint = nullptr;
    QProcess *client = nullptr;
    // One single-shot timer serves both steps; it is stopped and disconnected after the
    // fingerprint step, then restarted with the client budget.
    QTimer budget;
    // Owns the folder holding the password file; resetting it removes both the folder and the
    // file.
    std::unique_ptr<QTemporaryDir> secretDir;
    QByteArray output;
    RemoteAnswer answer;
    bool cancelled = false;
    bool clientSucceeded = false; // plink ran the command and ended with exit code 0

    // Deleting a run while a process still lives kills that process's whole group; deleteLater
    // keeps the QProcess object alive until control returns to the event loop.
    ~Run()
    {
        password.fill('\0');
        for (QProcess *process : {fingerprint, client}) {
            if (process) {
                process->disconnect();
                killAll(process);
                process->deleteLater();
            }
        }
    }
};

RunnerConfig runnerConfigFromSettings(const Settings &settings, const QString &programDir)
{
    RunnerConfig config;
    config.programDir = programDir;
    // Both budgets come from settings and are clamped here as well, so a config built this way
    // already holds valid values.
    config.fingerprintBudgetMs = clampBudget(settings.readInt(SettingKeys::FingerprintBudgetMs));
    config.clientBudgetMs = clampBudget(settings.readInt(SettingKeys::PlinkBudgetMs));
    return config;
}

QString plinkProgram(const QString &programDir)
{
    // A plink shipped in the program folder's ext/ wins over one found in PATH; an empty result
    // means neither exists.
    const QFileInfo bundled(QDir(programDir).filePath(QStringLiteral("ext/plink")));
    if (bundled.isFile() && bundled.isExecutable())
        return bundled.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("plink"));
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
    // A second start while a run exists returns false and leaves the current run untouched.
    if (m_run)
        return false;
    m_run = new Run;
    m_run->address = address;
    m_run->user = user;
    m_run->password = password.toUtf8();
    m_run->command = command;
    m_run->budget.setSingleShot(true);

    // An address that plink could read as an option, or that is no host at all, is never handed on.
    if (!isHostArgument(address)) {
        m_run->answer.addressRejected = true;
        // No process is started; finishing is deferred so that start always returns before the run
        // ends.
        QTimer::singleShot(0, this, &RemoteCommandRunner::finishRun);
        return true;
    }

    const QString script = QDir(m_config.programDir).filePath(QStringLiteral("fingerprint.sh"));
    // Without the script, or for a host whose key plink already accepted, the run goes straight to
    // the client step, again deferred.
    if (!QFileInfo(script).isFile() || hostsKnownToClient().contains(hostEntry(address, m_config.port))) {
        QTimer::singleShot(0, this, &RemoteCommandRunner::startClient);
        return true;
    }
    auto *process = new QProcess(this);
    m_run->fingerprint = process;
    process->setWorkingDirectory(m_config.programDir);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice()); // its output is never read
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Runs when the fingerprint step ends for any reason: a normal finish, a kill by the budget,
    // or a failed start. The pointer check drops repeated calls. The budget is stopped and
    // disconnected so its timeout cannot reach the client.
    auto ended = [this, process] {
        if (!m_run || m_run->fingerprint != process)
            return;
        m_run->fingerprint = nullptr;
        m_run->budget.stop();
        m_run->budget.disconnect();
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
    // The budget only kills the script; its finished signal then moves on to the client, so a slow
    // script delays the command by at most the fingerprint budget.
    connect(&m_run->budget, &QTimer::timeout, process, [process] { killAll(process); });
    // The script gets the user and the address, plus the port only when it is not 22.
    QStringList arguments{user, address};
    if (m_config.port != 22)
        arguments << QString::number(m_config.port);
    m_run->budget.start(clampBudget(m_config.fingerprintBudgetMs));
    startAlone(process, script, arguments);
    return true;
}

void RemoteCommandRunner::startClient()
{
    if (!m_run)
        return;
    // A cancel made during the fingerprint step, or before this deferred call ran, ends the run
    // here without starting plink.
    if (m_run->cancelled) {
        finishRun();
        return;
    }
    const QString program = plinkProgram(m_config.programDir);
    m_run->secretDir = program.isEmpty() ? nullptr : makeSecretDir();
    const QString secretFile = m_run->secretDir ? m_run->secretDir->filePath(QStringLiteral("pw")) : QString();
    // A missing plink, a folder that could not be made, or a file that could not be written are
    // all reported as clientMissing.
    const bool ready = m_run->secretDir && writeSecretFile(secretFile, m_run->password);
    // The in-memory password is wiped whether or not the file was written, since nothing reads it
    // later.
    m_run->password.fill('\0');
    if (!ready) {
        m_run->answer.clientMissing = true;
        finishRun();
        return;
    }

    auto *process = new QProcess(this);
    m_run->client = process;
    process->setWorkingDirectory(m_config.programDir);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Output is appended as it arrives; the pointer check ignores a process that no longer belongs
    // to this run.
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (m_run && m_run->client == process)
            m_run->output += process->readAllStandardOutput();
    });
    auto ended = [this, process] {
        if (!m_run || m_run->client != process)
            return;
        // Whatever was still in the pipe when plink ended belongs to the answer.
        m_run->output += process->readAllStandardOutput();
        // finishRun uses this flag to decide whether the host joins the known-hosts set: only a
        // normal exit with code 0 counts.
        m_run->clientSucceeded =
            !m_run->answer.clientMissing && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        // A client that was killed (by the budget, a cancel or anything outside) may have stopped mid-answer.
        if (process->exitStatus() == QProcess::CrashExit)
            m_run->answer.complete = false;
        m_run->client = nullptr;
        m_run->secretDir.reset(); // plink has ended: its password file goes now
        process->disconnect();
        process->deleteLater();
        finishRun();
    };
    connect(process, &QProcess::finished, this, ended);
    // Only a failed start is handled here; in the other error cases the finished signal still
    // comes and ends the run.
    connect(process, &QProcess::errorOccurred, this, [this, ended](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_run)
            return;
        m_run->answer.clientMissing = true;
        ended();
    });
    // Marks the answer incomplete before killing; the kill then arrives as a crash exit and ends
    // the run through ended.
    connect(&m_run->budget, &QTimer::timeout, process, [this, process] {
        if (m_run)
            m_run->answer.complete = false;
        killAll(process);
    });
    m_run->budget.start(clampBudget(m_config.clientBudgetMs));
    startAlone(process, program,
               plinkArguments(m_run->user, secretFile, m_run->address, m_config.port, m_run->command));
}

void RemoteCommandRunner::cancel()
{
    // Does nothing without a run or when the run is already cancelled.
    if (!m_run || m_run->cancelled)
        return;
    m_run->cancelled = true;
    m_run->answer.complete = false;
    // Only the live process is killed, and its ended handler finishes the run. When no process is
    // up because a deferred step is pending, that step sees cancelled and finishes the run.
    if (m_run->client)
        killAll(m_run->client);
    else if (m_run->fingerprint)
        killAll(m_run->fingerprint);
}

void RemoteCommandRunner::finishRun()
{
    if (!m_run)
        return;
    // The answer is copied out before the run is deleted; its lines and host-key flag are derived
    // from the collected output.
    RemoteAnswer answer = m_run->answer;
    answer.lines = splitRemoteLines(m_run->output);
    answer.hostKeyChanged = showsChangedHostKey(answer.lines);
    if (m_run->cancelled)
        answer.complete = false;
    const QString host = hostEntry(m_run->address, m_config.port);
    // A changed key removes the host so the fingerprint step runs again next time; only a
    // successful and complete plink run adds the host.
    if (answer.hostKeyChanged)
        hostsKnownToClient().remove(host);
    else if (m_run->clientSucceeded && answer.complete)
        hostsKnownToClient().insert(host);
    // m_run is cleared before the signal is queued, so a handler of finished may call start again
    // right away.
    delete std::exchange(m_run, nullptr);
    // Always from the event loop, never from inside start(), so callers see one order of events.
    QMetaObject::invokeMethod(
        this, [this, answer] { Q_EMIT finished(answer); }, Qt::QueuedConnection);
}

} // namespace velmora
