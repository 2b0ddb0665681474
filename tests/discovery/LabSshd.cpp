/*
 * Runs one sshd from a temporary folder and lets it stand in for many lab devices. start() writes
 * a shell script and sets it as sshd's ForceCommand. For each session the script looks up the
 * answer file for the local address the client reached and the command it sent, then records that
 * answer in a shared "runs" file. serve(), serveLab() and setSilent() only write files under that
 * folder, so answers can change after start() without restarting sshd. commandsRun() reads the
 * runs file and contactedAddresses() parses sshd's log. stop() ends sshd and restores PUTTYDIR,
 * and the destructor calls it.
 */
#include "tests/discovery/LabSshd.h"

#include "tests/support/TestSshd.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>

#include <sched.h>
#include <unistd.h>

namespace velmora::test {

namespace {

// The forced command runs as the test user, not as this process's owner, so the files it reads get
// read access for group and others.
const QFile::Permissions Readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions Runnable = Readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = Readable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// Turns a command into its answer file name by replacing every byte outside ASCII letters and
// digits with '_', the same rule as the script's tr. For example, "show cdp neighbors detail"
// becomes "show_cdp_neighbors_detail". It works on UTF-8 bytes, so a two-byte character gives two
// underscores.
QString answerName(const QString &command)
{
    QByteArray name = command.toUtf8();
    for (char &c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return QString::fromLatin1(name);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Counts as success only a run that ends within 30 seconds by normal exit with code 0. A
    // crash, a non-zero code or a timeout is failure.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

LabSshd::LabSshd() = default;

LabSshd::~LabSshd()
{
    stop();
}

bool LabSshd::enterOwnNetwork()
{
    // Needs root to unshare the network namespace. A new namespace starts with its loopback down,
    // so it is brought up with ip.
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNET) != 0)
        return false;
    return run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                                      QStringLiteral("up")});
}

QString LabSshd::puttyDir() const
{
    return QDir(m_dir->path()).filePath(QStringLiteral("putty"));
}

bool LabSshd::start(QString *whyNot)
{
    {
        // The shared test server knows how to make the test user; it is started once for that and stopped.
        TestSshd userMaker;
        if (!userMaker.start(whyNot))
            return false;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QDir dir(m_dir->path());
    // The test user must be able to enter the folder to reach device.sh and the answers.
    QFile::setPermissions(dir.path(), Runnable);
    dir.mkpath(QStringLiteral("answers"));
    dir.mkpath(QStringLiteral("putty"));
    QFile::setPermissions(dir.filePath(QStringLiteral("answers")), Runnable);
    // SSH_CONNECTION holds the client address, client port, server address and server port, so $3
    // is the local address the client reached, and it picks the answer folder. A "silent" file
    // makes the session sleep ten minutes without output. Otherwise the command name is logged,
    // the seconds in an optional .delay file are slept, and the answer file is printed; with no
    // answer file, a Cisco-style refusal line is printed instead.
    const QByteArray script = "#!/bin/sh\n"
                              "# Answers like the lab device at the address the client connected to.\n"
                              "set -- $SSH_CONNECTION\n"
                              "dir='" + dir.filePath(QStringLiteral("answers")).toUtf8() + "'/$3\n"
                              "[ -f \"$dir/silent\" ] && exec sleep 600\n"
                              "name=$(printf '%s' \"$SSH_ORIGINAL_COMMAND\" | tr -c 'A-Za-z0-9' '_')\n"
                              "echo \"$3 $name\" >> '" + dir.filePath(QStringLiteral("runs")).toUtf8() + "'\n"
                              "[ -f \"$dir/$name.delay\" ] && sleep \"$(cat \"$dir/$name.delay\")\"\n"
                              "if [ -f \"$dir/$name\" ]; then cat \"$dir/$name\"; else\n"
                              "  printf '%% Invalid input detected at '\\''^'\\'' marker.\\r\\n'; fi\n";
    const QString key = dir.filePath(QStringLiteral("host_ed25519"));
    // The forced command, running as the test user, notes each command it answers here.
    writeFile(dir.filePath(QStringLiteral("runs")), QByteArray(), Readable | QFile::WriteGroup | QFile::WriteOther);
    if (!writeFile(dir.filePath(QStringLiteral("device.sh")), script, Runnable) ||
        !run(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                            QStringLiteral("-N"), QString(), QStringLiteral("-f"), key})) {
        *whyNot = QStringLiteral("cannot prepare the lab server");
        return false;
    }
    // Saved before overwriting, so stop() can put the old value back or unset the variable.
    m_hadPuttyDir = qEnvironmentVariableIsSet("PUTTYDIR");
    m_savedPuttyDir = qgetenv("PUTTYDIR");
    // PuTTY programs started while the lab runs then read their settings from the lab's folder
    // rather than the user's.
    qputenv("PUTTYDIR", QFile::encodeName(puttyDir()));

    // Listening on port 0 makes the kernel choose a free port. The probe closes at the end of the
    // block, so sshd can bind that port next.
    if (m_port == 0) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
    }
    QByteArray config = "Port " + QByteArray::number(m_port) + "\nListenAddress 0.0.0.0\nHostKey " + key.toUtf8() +
                        "\nPidFile none\nUsePAM no\nPasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                        "PubkeyAuthentication no\nPermitRootLogin no\nAllowUsers " +
                        TestSshd::user().toUtf8() + "\nForceCommand " + dir.filePath(QStringLiteral("device.sh")).toUtf8() +
                        "\nPrintMotd no\nPrintLastLog no\nUseDNS no\nLogLevel INFO\n"
                        "KexAlgorithms ecdh-sha2-nistp256,diffie-hellman-group14-sha256\nMaxStartups 200\n";
    // Each Match block turns password logins off for one local address, so every login at a
    // refusing address fails.
    for (const QString &a : std::as_const(m_refusing))
        config += "Match LocalAddress " + a.toUtf8() + "\n  PasswordAuthentication no\n";
    if (!writeFile(dir.filePath(QStringLiteral("sshd_config")), config)) {
        *whyNot = QStringLiteral("cannot write sshd_config");
        return false;
    }
    QDir().mkpath(QStringLiteral("/run/sshd"));
    m_sshd = std::make_unique<QProcess>();
    m_sshd->setProcessChannelMode(QProcess::MergedChannels);
    // -D keeps sshd in the foreground as a child of this process, -e sends its log to stderr,
    // which is merged into the channel read below, and -r stops it from re-executing itself.
    m_sshd->start(QStringLiteral("/usr/sbin/sshd"), {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-r"),
                                                     QStringLiteral("-f"), dir.filePath(QStringLiteral("sshd_config"))});
    const QByteArray ready = "Server listening on 0.0.0.0 port " + QByteArray::number(m_port);
    // Reads output until sshd reports listening on the chosen port, stops running, or stays silent
    // for ten seconds. Everything read stays in m_log for contactedAddresses() to scan later.
    while (m_sshd->state() != QProcess::NotRunning && !m_log.contains(ready)) {
        if (!m_sshd->waitForReadyRead(10000))
            break;
        m_log += m_sshd->readAll();
    }
    if (!m_log.contains(ready)) {
        *whyNot = QStringLiteral("sshd did not start: ") + QString::fromUtf8(m_log);
        return false;
    }
    return true;
}

void LabSshd::stop()
{
    if (m_sshd) {
        // Asks sshd to end, and kills it if it has not exited within five seconds.
        m_sshd->terminate();
        if (!m_sshd->waitForFinished(5000)) {
            m_sshd->kill();
            m_sshd->waitForFinished(5000);
        }
        m_sshd.reset();
    }
    // PUTTYDIR is put back only once start() has created the folder. Resetting m_dir deletes the
    // folder together with every answer file and the runs log.
    if (m_dir) {
        if (m_hadPuttyDir)
            qputenv("PUTTYDIR", m_savedPuttyDir);
        else
            qunsetenv("PUTTYDIR");
        m_dir.reset();
    }
}

void LabSshd::serve(const QString &address, const QString &command, const QByteArray &answer, int delayMs)
{
    QDir dir(QDir(m_dir->path()).filePath(QStringLiteral("answers")));
    dir.mkpath(address);
    QFile::setPermissions(dir.filePath(address), Runnable);
    const QString base = dir.filePath(address + u'/' + answerName(command));
    writeFile(base, answer);
    // The delay is stored in seconds for sleep, so 1500 ms is written as "1.500". A delay of 0 or
    // less writes no delay file and leaves any earlier one in place.
    if (delayMs > 0)
        writeFile(base + QStringLiteral(".delay"), QByteArray::number(delayMs / 1000.0, 'f', 3));
}

void LabSshd::serveLab(const lab::LabTopology &topology, int delayMs, const QStringList &except)
{
    for (int i = 0; i < topology.devices.size(); ++i) {
        const QString address = topology.devices.at(i).ipv4;
        // Devices without an address, and addresses listed in except, get no answer files.
        if (address.isEmpty() || except.contains(address))
            continue;
        for (const lab::LabAnswer &a : lab::deviceAnswers(topology, i)) {
            QByteArray text = a.text;
            text.replace("\n", "\r\n"); // devices end their lines with CR LF
            serve(address, a.command, text, delayMs);
        }
    }
}

void LabSshd::setSilent(const QString &address)
{
    serve(address, QStringLiteral("silent"), QByteArray()); // the file "silent" makes the device say nothing
}

int LabSshd::commandsRun(const QString &address, const QString &command) const
{
    QFile file(QDir(m_dir->path()).filePath(QStringLiteral("runs")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted = address.toUtf8() + ' ' + answerName(command).toUtf8();
    int count = 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        count += line == wanted ? 1 : 0;
    return count;
}

QStringList LabSshd::contactedAddresses()
{
    // Pulls in the log lines written since the last read. m_log is never cleared, so addresses
    // from earlier connections remain in the result.
    if (m_sshd)
        m_log += m_sshd->readAll();
    // Captures the address after "on", which is the local address the client connected to and so
    // names the device. Each address appears once, in the order it was first logged.
    static const QRegularExpression connection(QStringLiteral("Connection from \\S+ port \\d+ on (\\S+) port"));
    QStringList addresses;
    for (auto it = connection.globalMatch(QString::fromUtf8(m_log)); it.hasNext();) {
        const QString a = it.next().captured(1);
        if (!addresses.contains(a))
            addresses.append(a);
    }
    return addresses;
}

} // namespace velmora::test
