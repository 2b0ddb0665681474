#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTimer;

namespace velmora {

// The credentials chosen for SSH; "x" stands for none chosen.
struct SshCredentials
{
    QString user = QStringLiteral("x");
    QString password = QStringLiteral("x");
    bool useForSsh = false;

    bool usable() const { return useForSsh && user != QStringLiteral("x") && password != QStringLiteral("x"); }
};

// True for an IPv4/IPv6 address or a host name. Anything else, above all text that starts with "-" and
// could be read as an option, is never handed to an outside program.
bool isHostArgument(const QString &address);

// The terminal program: "ext/putty" in the program folder, else putty on PATH; empty when there is neither.
QString puttyProgram(const QString &programDir);

// Arguments for the terminal: the address, then "-l" user "-pwfile" file when a password file is given.
QStringList puttyArguments(const QString &address, const QString &user, const QString &passwordFile);

// Starts interactive SSH sessions in PuTTY. A password goes through "-pwfile" and a named pipe that only the
// user can open; the pipe is removed as soon as the terminal has opened it and read the password, so the
// password is neither on a command line nor stored on disk.
class SshLauncher : public QObject
{
    Q_OBJECT
public:
    static constexpr int PasswordWaitMs = 60000;

    explicit SshLauncher(const QString &programDir, QObject *parent = nullptr);
    ~SshLauncher() override;

    // The context-menu "SSH": the element's address, with the credentials when they are chosen for SSH.
    // False, with a message for the user, when nothing was started.
    bool launch(const QString &address, const SshCredentials &credentials, QString *error = nullptr);
    // The element dialog's "SSH": the IP box's text as it is, never with credentials; an empty box starts the
    // terminal with one empty argument so that it asks for the host itself.
    bool launchFromDialog(const QString &ipBoxText, QString *error = nullptr);

    int pendingPasswords() const { return static_cast<int>(m_pending.size()); }

Q_SIGNALS:
    // The terminal has taken its password (or the wait ended) and the pipe is gone.
    void passwordHandedOver(bool delivered);

private:
    struct PendingPassword;

    bool start(const QStringList &arguments, QString *error);
    void pollPending();
    void dropPending(int index, bool delivered);

    QString m_programDir;
    std::vector<std::unique_ptr<PendingPassword>> m_pending;
    QTimer *m_pollTimer;
};

} // namespace velmora
