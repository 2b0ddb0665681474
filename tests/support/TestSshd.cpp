/*
 * Runs a real OpenSSH server on loopback that answers login tests like a network device. start
 * checks for root, sshd and plink, creates the test user, and writes a forced-command shell script
 * and a host key into a temporary folder. It then points PUTTYDIR at that folder and launches sshd
 * on a free port. Each SSH command runs the script, which looks up the answer file prepared by
 * setAnswer for the command text, can delay or trickle it, and logs the run. stop, also called by
 * the destructor, restores PUTTYDIR and removes this server's entries from the user's host-key
 * cache.
 */
#include "tests/support/TestSshd.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>

#include <crypt.h>
#include <pwd.h>
#include <shadow.h>
#include <unistd.h>

namespace velmora::test {

namespace {

const QString SshdProgram = QStringLiteral("/usr/sbin/sshd");

// Reports failure on an open error, a short write or a failed permission change; permissions are
// set after the file is closed.
bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.setPermissions(permissions);
}

const QFile::Permissions Readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions Runnable = Readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// The file name of a command's answer: the command text with everything but letters and digits as "_".
QString answerName(const QString &command)
{
    // Must give the same name as the device script's tr -c 'A-Za-z0-9' '_', which works byte by
    // byte. The text is therefore turned into UTF-8 first, so "show ip" becomes show_ip and each
    // byte of a non-ASCII letter becomes its own _.
    QByteArray name = command.toUtf8();
    for (char &c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return QString::fromLatin1(name);
}

// Succeeds only on a normal exit with code 0 within 30 s. The input is followed by closing stdin,
// so programs that read it see its end.
bool run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    process.write(input);
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int freeLoopbackPort()
{
    QTcpServer server;
    // Asks the system for any free port and releases it on return, so the port can be taken before
    // sshd binds it; start retries for that reason. A result of 0 means no port was found.
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

} // namespace

QByteArray deviceFixture(const QString &relative, bool crlf)
{
    QFile file(testData(QStringLiteral("ios/") + relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Line endings are first made plain \n so that existing \r\n pairs are not doubled: "a\r\nb\n"
    // becomes "a\r\nb\r\n".
    if (crlf) {
        bytes.replace("\r\n", "\n");
        bytes.replace("\n", "\r\n");
    }
    return bytes;
}

TestSshd::TestSshd() = default;

TestSshd::~TestSshd()
{
    stop();
}

QString TestSshd::user()
{
    return QStringLiteral("velmoratest");
}

QString TestSshd::password()
{
    return QStringLiteral("Tajné heslo \"s mezerou\" a 'uvozovkami';1");
}

bool TestSshd::start(QString *whyNot)
{
    // whyNot must point at a string; each refusal below explains itself there.
    if (::geteuid() != 0) {
        *whyNot = QStringLiteral("needs root: the test creates the user velmoratest for sshd's password login");
        return false;
    }
    if (!QFileInfo(SshdProgram).isExecutable()) {
        *whyNot = QStringLiteral("the OpenSSH server (%1) is not installed").arg(SshdProgram);
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("plink")).isEmpty()) {
        *whyNot = QStringLiteral("plink (putty-tools) is not installed");
        return false;
    }
    if (!prepareUser(whyNot))
        return false;

    // A fresh folder holds the answers, the script, the run log, sshd's files and PuTTY's cache
    // for this server.
    m_dir = std::make_unique<QTemporaryDir>();
    QDir dir(m_dir->path());
    // The forced command runs as the test user, who must be able to read the answers.
    QFile::setPermissions(dir.path(), Runnable);
    dir.mkpath(QStringLiteral("answers"));
    dir.mkpath(QStringLiteral("putty"));
    QFile::setPermissions(dir.filePath(QStringLiteral("answers")), Runnable);
    const QString answers = dir.filePath(QStringLiteral("answers"));
    // The script names the answer file the same way answerName does. A .trickle file makes it send
    // the answer line by line with that pause and skip the rest. Otherwise it sends .before, waits
    // out .delay, then sends the answer, or an error line when no answer exists.
    const QByteArray device = "#!/bin/sh\n"
                              "# Answers like a Cisco device: the answer recorded for the command text.\n"
                              "dir='" +
                              answers.toUtf8() +
                              "'\n"
                              "name=$(printf '%s' \"$SSH_ORIGINAL_COMMAND\" | tr -c 'A-Za-z0-9' '_')\n"
                              "echo run >> \"$dir/../runs\"\n"
                              "if [ -f \"$dir/$name.trickle\" ]; then\n"
                              "  while IFS= read -r line; do printf '%s\\n' \"$line\"; "
                              "sleep \"$(cat \"$dir/$name.trickle\")\"; done < \"$dir/$name\"; exit 0\n"
                              "fi\n"
                              "[ -f \"$dir/$name.before\" ] && cat \"$dir/$name.before\"\n"
                              "[ -f \"$dir/$name.delay\" ] && sleep \"$(cat \"$dir/$name.delay\")\"\n"
                              "if [ -f \"$dir/$name\" ]; then cat \"$dir/$name\"; else\n"
                              "  printf '%% Invalid input detected at '\\''^'\\'' marker.\\r\\n'; fi\n";
    // The forced command notes each run here; it runs as the test user.
    const bool runsLog =
        writeFile(dir.filePath(QStringLiteral("runs")), QByteArray(), Readable) &&
        QFile::setPermissions(dir.filePath(QStringLiteral("runs")), Readable | QFile::WriteGroup | QFile::WriteOther);
    // makeHostKey fills whyNot itself; the generic text covers the two file writes.
    if (!runsLog || !writeFile(dir.filePath(QStringLiteral("device.sh")), device, Runnable) || !makeHostKey(whyNot)) {
        if (whyNot->isEmpty())
            *whyNot = QStringLiteral("cannot write the forced command");
        return false;
    }

    // Saved so that stop can restore PUTTYDIR or unset it again.
    m_hadPuttyDir = qEnvironmentVariableIsSet("PUTTYDIR");
    m_savedPuttyDir = qgetenv("PUTTYDIR");
    // PuTTY tools then keep their host-key cache in this folder instead of the user's.
    qputenv("PUTTYDIR", QFile::encodeName(dir.filePath(QStringLiteral("putty"))));

    // Each of up to five tries uses a new port, because a port found free may be taken before sshd
    // binds it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        if (m_port != 0 && launch(whyNot))
            return true;
    }
    return false;
}

bool TestSshd::prepareUser(QString *whyNot)
{
    const QByteArray name = user().toUtf8();
    // Creation counts as failed only when the user is still missing afterwards, so a user made
    // meanwhile by another run is accepted.
    if (!::getpwnam(name.constData()) &&
        !run(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-d"), QStringLiteral("/"),
                                         QStringLiteral("-s"), QStringLiteral("/bin/sh"), user()}) &&
        !::getpwnam(name.constData())) {
        *whyNot = QStringLiteral("useradd could not create the test user %1").arg(user());
        return false;
    }
    // The password is set only when it differs, so that parallel test runs do not rewrite /etc/shadow. Its hash is
    // a cheap one: sshd checks it on every login, and here that check shares the cores with the program under test,
    // which a real device's check does not (the system's default hash costs about 70 ms of CPU per login).
    const QByteArray secret = password().toUtf8();
    // The prefix produced by chpasswd's SHA512 with 1000 rounds, as requested below.
    const QByteArray cheapHash = "$6$rounds=1000$";
    const struct spwd *shadowEntry = ::getspnam(name.constData());
    // crypt with the stored hash as salt rehashes the password; an equal result means the stored
    // password is already this one.
    const char *hashed = shadowEntry ? ::crypt(secret.constData(), shadowEntry->sp_pwdp) : nullptr;
    // The stored hash must also use the cheap setting, otherwise it is written again.
    if (hashed && qstrcmp(hashed, shadowEntry->sp_pwdp) == 0 && QByteArray(hashed).startsWith(cheapHash))
        return true;
    if (!run(QStringLiteral("chpasswd"),
             {QStringLiteral("-c"), QStringLiteral("SHA512"), QStringLiteral("-s"), QStringLiteral("1000")},
             name + ':' + secret + '\n')) {
        *whyNot = QStringLiteral("chpasswd could not set the test user's password");
        return false;
    }
    return true;
}

bool TestSshd::makeHostKey(QString *whyNot)
{
    const QString key = QDir(m_dir->path()).filePath(QStringLiteral("host_ed25519"));
    // Old key files are removed first, so ssh-keygen writes new ones instead of asking whether to
    // overwrite.
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    // An empty passphrase lets sshd read the key unattended.
    if (!run(QStringLiteral("ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                            QStringLiteral("-N"), QString(), QStringLiteral("-f"), key})) {
        *whyNot = QStringLiteral("ssh-keygen could not make a host key");
        return false;
    }
    return true;
}

bool TestSshd::launch(QString *whyNot)
{
    QDir dir(m_dir->path());
    // sshd does not start without this folder.
    QDir().mkpath(QStringLiteral("/run/sshd")); // sshd's privilege separation folder
    // The config admits only the test user, by password, and sends every session to device.sh
    // through ForceCommand.
    const QByteArray config = "Port " + QByteArray::number(m_port) +
                              "\n"
                              "ListenAddress " +
                              (m_allAddresses ? QByteArray("0.0.0.0") : QByteArray("127.0.0.1")) +
                              "\n"
                              "HostKey " +
                              dir.filePath(QStringLiteral("host_ed25519")).toUtf8() +
                              "\n"
                              "PidFile none\n"
                              "UsePAM no\n"
                              "PasswordAuthentication yes\n"
                              "KbdInteractiveAuthentication no\n"
                              "PubkeyAuthentication no\n"
                              "PermitRootLogin no\n"
                              "AllowUsers " +
                              user().toUtf8() +
                              "\n"
                              "ForceCommand " +
                              dir.filePath(QStringLiteral("device.sh")).toUtf8() +
                              "\n"
                              "PrintMotd no\n"
                              "PrintLastLog no\n"
                              "UseDNS no\n"
                              // The key exchanges network devices offer, not OpenSSH's costlier hybrid default.
                              "KexAlgorithms ecdh-sha2-nistp256,diffie-hellman-group14-sha256\n"
                              "MaxStartups 100\n";
    if (!writeFile(dir.filePath(QStringLiteral("sshd_config")), config, Readable)) {
        *whyNot = QStringLiteral("cannot write sshd_config");
        return false;
    }
    m_sshd = std::make_unique<QProcess>();
    m_sshd->setProcessChannelMode(QProcess::MergedChannels);
    // -r: each login is a fork of the listening server, not a fresh start of sshd. That start costs a third of the
    // server's CPU per login, which here comes out of the cores the program under test runs on.
    m_sshd->start(SshdProgram, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-r"), QStringLiteral("-f"),
                                dir.filePath(QStringLiteral("sshd_config"))});
    QByteArray log;
    // With -e, sshd writes its log to the merged output, and this line appears once the port is
    // bound.
    const QByteArray ready = "Server listening on " + QByteArray(m_allAddresses ? "0.0.0.0" : "127.0.0.1") + " port " +
                             QByteArray::number(m_port);
    // Stops when the line appears, when sshd exits, or after 10 s without new output.
    while (m_sshd->state() != QProcess::NotRunning && !log.contains(ready)) {
        if (!m_sshd->waitForReadyRead(10000))
            break;
        log += m_sshd->readAll();
    }
    if (!log.contains(ready)) {
        *whyNot = QStringLiteral("sshd did not start: ") + QString::fromUtf8(log);
        m_sshd->kill();
        m_sshd->waitForFinished(5000);
        m_sshd.reset();
        return false;
    }
    return true;
}

void TestSshd::stop()
{
    if (m_sshd) {
        // terminate asks sshd to end; kill follows if it has not ended after 5 s.
        m_sshd->terminate();
        if (!m_sshd->waitForFinished(5000)) {
            m_sshd->kill();
            m_sshd->waitForFinished(5000);
        }
        m_sshd.reset();
    }
    // Only after start has made the folder is there a PUTTYDIR change and cached keys to undo.
    if (m_dir) {
        removeRealCacheEntries();
        if (m_hadPuttyDir)
            qputenv("PUTTYDIR", m_savedPuttyDir);
        else
            qunsetenv("PUTTYDIR");
        m_dir.reset();
    }
}

bool TestSshd::changeHostKey()
{
    // Restarts sshd on the same port with a new key; returns false when it is not running or the
    // restart fails.
    if (!m_sshd)
        return false;
    m_sshd->terminate();
    m_sshd->waitForFinished(5000);
    m_sshd.reset();
    QString whyNot;
    return makeHostKey(&whyNot) && launch(&whyNot);
}

void TestSshd::setAnswer(const QString &command, const QByteArray &answer, int delayMs, const QByteArray &before)
{
    // m_dir must exist, so answers can only be set after start has created the folder.
    const QString base = QDir(m_dir->path()).filePath(QStringLiteral("answers/") + answerName(command));
    writeFile(base, answer, Readable);
    // Side files left by an earlier answer are removed, so a plain answer is sent at once.
    QFile::remove(base + QStringLiteral(".delay"));
    QFile::remove(base + QStringLiteral(".before"));
    QFile::remove(base + QStringLiteral(".trickle"));
    if (delayMs > 0) {
        // The script sleeps in seconds: 1500 ms is written as 1.500.
        writeFile(base + QStringLiteral(".delay"), QByteArray::number(delayMs / 1000.0, 'f', 3), Readable);
        // .before is written only together with a delay, and it is sent ahead of the pause.
        writeFile(base + QStringLiteral(".before"), before, Readable);
    }
}

void TestSshd::setTrickledAnswer(const QString &command, const QByteArray &answer, int pauseMs)
{
    // setAnswer clears any old side files first; the .trickle file then makes the script ignore
    // .before and .delay.
    setAnswer(command, answer);
    const QString base = QDir(m_dir->path()).filePath(QStringLiteral("answers/") + answerName(command));
    writeFile(base + QStringLiteral(".trickle"), QByteArray::number(pauseMs / 1000.0, 'f', 3), Readable);
}

bool TestSshd::setAnswerFile(const QString &command, const QString &fixture, bool crlf)
{
    const QByteArray answer = deviceFixture(fixture, crlf);
    // An unreadable or empty fixture gives false and leaves the answers unchanged.
    if (answer.isEmpty())
        return false;
    setAnswer(command, answer);
    return true;
}

QString TestSshd::hostKeyCachePath() const
{
    // The cache lies in the folder PUTTYDIR points to after start.
    return QDir(m_dir->path()).filePath(QStringLiteral("putty/sshhostkeys"));
}

QString TestSshd::cachedHostKey() const
{
    QFile file(hostKeyCachePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray entry = '@' + QByteArray::number(m_port) + ":127.0.0.1 ";
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.contains(entry))
            return QString::fromUtf8(line);
    }
    return {};
}

QString TestSshd::currentHostKeyLine() const
{
    // A throwaway PUTTYDIR keeps the key plink accepts out of both the test's cache and the
    // user's.
    QTemporaryDir scratch;
    if (!scratch.isValid() || m_port == 0)
        return {};
    QProcess plink;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PUTTYDIR"), scratch.path());
    environment.remove(QStringLiteral("PUTTYSSHHOSTKEYS"));
    plink.setProcessEnvironment(environment);
    plink.setProcessChannelMode(QProcess::MergedChannels);
    // "y" stores the key; with no password at hand plink then ends at the login.
    plink.start(QStringLiteral("plink"), {QStringLiteral("-noagent"), QStringLiteral("-P"), QString::number(m_port),
                                          QStringLiteral("-l"), user(), address(), QStringLiteral("exit")});
    if (!plink.waitForStarted(10000))
        return {};
    plink.write("y\n");
    plink.closeWriteChannel();
    // plink is killed if it has not ended after 30 s; the key file may still have been written by
    // then.
    if (!plink.waitForFinished(30000)) {
        plink.kill();
        plink.waitForFinished(5000);
    }
    QFile file(QDir(scratch.path()).filePath(QStringLiteral("sshhostkeys")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Unlike cachedHostKey, the host part here is address() instead of a fixed 127.0.0.1.
    const QByteArray entry = '@' + QByteArray::number(m_port) + ':' + address().toUtf8() + ' ';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.contains(entry))
            return QString::fromUtf8(line);
    }
    return {};
}

int TestSshd::commandsRun() const
{
    QFile file(QDir(m_dir->path()).filePath(QStringLiteral("runs")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The script appends one line per run, so the line count is the number of commands sshd ran; 0
    // when the log cannot be read.
    return int(file.readAll().count('\n'));
}

void TestSshd::removeRealCacheEntries() const
{
    // PuTTY takes the home folder from the password database, not from $HOME.
    const struct passwd *account = ::getpwuid(::getuid());
    // Nothing is done without an account entry or before a port was picked.
    if (!account || m_port == 0)
        return;
    const QString path = QFile::decodeName(account->pw_dir) + QStringLiteral("/.putty/sshhostkeys");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray entry = '@' + QByteArray::number(m_port) + ":127.0.0.1 ";
    QByteArray kept;
    bool removed = false;
    // Empty lines are dropped along with this server's entries; every other line is kept in order.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.contains(entry))
            removed = true;
        else if (!line.isEmpty())
            kept += line + '\n';
    }
    file.close();
    // The file is rewritten, readable by its owner only, and only when an entry was removed.
    if (removed)
        writeFile(path, kept, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace velmora::test
