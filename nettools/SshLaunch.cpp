/*
 * Starts PuTTY detached for a host accepted by isHostArgument, preferring a bundled ext/putty over
 * one on PATH. With usable credentials it creates a FIFO in a temporary folder, names it with
 * -pwfile and keeps a PendingPassword. A 20 ms poll timer tries to open the FIFO's write end and
 * writes the password with a newline. dropPending then wipes the secret, unlinks the pipe and
 * emits passwordHandedOver. An entry is also dropped when the terminal process is gone or
 * PasswordWaitMs has passed, and the destructor drops every remaining entry as undelivered.
 */
#include "nettools/SshLaunch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

// Each entry owns its temporary folder, which goes with the entry. The secret is held only until
// dropPending wipes it.
struct SshLauncher::PendingPassword
{
    std::unique_ptr<QTemporaryDir> dir;
    QByteArray pipePath;
    QByteArray secret;
    qint64 pid = 0;
    QElapsedTimer waiting;
};

bool isHostArgument(const QString &address)
{
    // A leading dash is refused so that the address cannot be read as a PuTTY option.
    if (address.isEmpty() || address.startsWith(u'-'))
        return false;
    QHostAddress literal;
    if (literal.setAddress(address))
        return true;
    // At most 253 characters with an optional trailing dot. Each label starts with a letter, digit
    // or underscore and has at most 63 characters.
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}\\.?$)[A-Za-z0-9_][A-Za-z0-9_-]{0,62}(\\.[A-Za-z0-9_][A-Za-z0-9_-]{0,62})*\\.?$"));
    return hostName.match(address).hasMatch();
}

QString puttyProgram(const QString &programDir)
{
    const QFileInfo bundled(QDir(programDir).filePath(QStringLiteral("ext/putty")));
    if (bundled.isFile() && bundled.isExecutable())
        return bundled.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("putty"));
}

QStringList puttyArguments(const QString &address, const QString &user, const QString &passwordFile)
{
    // Without a password file only the address is passed; the user goes on the command line only
    // together with -pwfile.
    QStringList arguments{address};
    if (!passwordFile.isEmpty())
        arguments << QStringLiteral("-l") << user << QStringLiteral("-pwfile") << passwordFile;
    return arguments;
}

SshLauncher::SshLauncher(const QString &programDir, QObject *parent)
    : QObject(parent), m_programDir(programDir), m_pollTimer(new QTimer(this))
{
    m_pollTimer->setInterval(20);
    connect(m_pollTimer, &QTimer::timeout, this, &SshLauncher::pollPending);
}

SshLauncher::~SshLauncher()
{
    // Always drops index 0 so the list empties, and each drop emits passwordHandedOver(false).
    while (!m_pending.empty())
        dropPending(0, false);
}

bool SshLauncher::launch(const QString &address, const SshCredentials &credentials, QString *error)
{
    const QString host = address.trimmed();
    if (!isHostArgument(host)) {
        if (error)
            *error = tr("„%1“ není IP adresa ani název hostitele, SSH proto nespouštím.").arg(address);
        return false;
    }
    // Unusable credentials start PuTTY with the host alone and no password handling.
    if (!credentials.usable())
        return start({host}, error);

    auto pending = std::make_unique<PendingPassword>();
    pending->dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("velmora-ssh-XXXXXX")));
    pending->pipePath = QFile::encodeName(pending->dir->filePath(QStringLiteral("pw")));
    // The FIFO is readable and writable by the owner only. The error text comes from errno.
    if (!pending->dir->isValid() || ::mkfifo(pending->pipePath.constData(), S_IRUSR | S_IWUSR) != 0) {
        if (error)
            *error = tr("Nelze připravit předání hesla terminálu: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The pipe exists before PuTTY starts, so PuTTY can open it at once.
    const QStringList arguments = puttyArguments(host, credentials.user, QFile::decodeName(pending->pipePath));
    const QString program = puttyProgram(m_programDir);
    if (program.isEmpty()) {
        if (error)
            *error = tr("Program PuTTY nebyl nalezen: ve složce programu chybí „ext/putty“ a putty není ani v PATH.");
        return false;
    }
    qint64 pid = 0;
    // The pid is kept so pollPending can tell whether the terminal still runs. On any failure here
    // the entry and its temporary folder are destroyed as the function returns.
    if (!QProcess::startDetached(program, arguments, m_programDir, &pid)) {
        if (error)
            *error = tr("Program PuTTY (%1) nelze spustit.").arg(program);
        return false;
    }
    // The password is copied into the entry only after PuTTY has started.
    pending->secret = credentials.password.toUtf8();
    pending->pid = pid;
    pending->waiting.start();
    m_pending.push_back(std::move(pending));
    m_pollTimer->start();
    return true;
}

bool SshLauncher::launchFromDialog(const QString &ipBoxText, QString *error)
{
    const QString host = ipBoxText.trimmed();
    // An empty box starts PuTTY with one empty argument instead of a host.
    if (host.isEmpty())
        return start({QString()}, error);
    return launch(host, SshCredentials{}, error);
}

bool SshLauncher::start(const QStringList &arguments, QString *error)
{
    const QString program = puttyProgram(m_programDir);
    if (program.isEmpty()) {
        if (error)
            *error = tr("Program PuTTY nebyl nalezen: ve složce programu chybí „ext/putty“ a putty není ani v PATH.");
        return false;
    }
    if (!QProcess::startDetached(program, arguments, m_programDir)) {
        if (error)
            *error = tr("Program PuTTY (%1) nelze spustit.").arg(program);
        return false;
    }
    return true;
}

void SshLauncher::pollPending()
{
    // Runs backwards so that erasing entry i does not shift the entries still to be visited.
    for (int i = static_cast<int>(m_pending.size()) - 1; i >= 0; --i) {
        PendingPassword &pending = *m_pending[static_cast<size_t>(i)];
        // Opening the write end succeeds only once the terminal has opened the pipe for reading.
        const int fd = ::open(pending.pipePath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // With O_NONBLOCK, the open fails instead of blocking while no reader is present, and the
        // next tick tries again.
        if (fd >= 0) {
            const QByteArray line = pending.secret + '\n';
            const ssize_t written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
            ::close(fd);
            // A short or failed write counts as undelivered, and the entry is dropped either way
            // with no retry.
            dropPending(i, written == line.size());
            continue;
        }
        // Signal 0 only probes the process; ESRCH means it no longer exists. Other errors keep the
        // entry until the time limit.
        const bool terminalGone = pending.pid > 0 && ::kill(static_cast<pid_t>(pending.pid), 0) != 0 && errno == ESRCH;
        if (terminalGone || pending.waiting.elapsed() > PasswordWaitMs)
            dropPending(i, false);
    }
    // The timer stops once nothing is pending, and launch starts it again.
    if (m_pending.empty())
        m_pollTimer->stop();
}

void SshLauncher::dropPending(int index, bool delivered)
{
    PendingPassword &pending = *m_pending[static_cast<size_t>(index)];
    // The password bytes are overwritten before the entry is freed.
    pending.secret.fill('\0');
    ::unlink(pending.pipePath.constData());
    m_pending.erase(m_pending.begin() + index);
    Q_EMIT passwordHandedOver(delivered);
}

} // namespace velmora
