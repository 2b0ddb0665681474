#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

// A real OpenSSH server on 127.0.0.1 and a free high port that answers like a Cisco device: a forced command
// prints the answer recorded for the command text in $SSH_ORIGINAL_COMMAND. It logs in the test user
// "velmoratest" with a password (the user is created when the test runs as root). While it runs, PUTTYDIR points
// plink at a host-key cache of the test's own, and the entries of this server are removed from the account's
// real cache when it stops, so no run leaves a key behind for the next one.
class TestSshd
{
public:
    TestSshd();
    ~TestSshd();
    TestSshd(const TestSshd &) = delete;
    TestSshd &operator=(const TestSshd &) = delete;

    // False with the reason, for QSKIP, when this machine cannot run it (not root, no sshd, no plink).
    bool start(QString *whyNot);
    // Listen on every address of the machine instead of 127.0.0.1 alone, so that each loopback address can stand
    // for a device of its own. Only for a process in a network namespace of its own, where that is loopback alone.
    void setListenOnAllAddresses(bool all) { m_allAddresses = all; }
    void stop();
    // A new host key and sshd restarted on the same port: what a replaced device, or someone in between, looks like.
    bool changeHostKey();

    QString address() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    static QString user();
    static QString password(); // holds spaces and quote characters

    // The answer to one command text. With a delay, `before` is printed first and the answer after the delay.
    void setAnswer(const QString &command, const QByteArray &answer, int delayMs = 0, const QByteArray &before = {});
    // An answer sent one line at a time with a pause after each: a slow device that keeps sending.
    void setTrickledAnswer(const QString &command, const QByteArray &answer, int pauseMs);
    // A recorded answer from tests/data/ios (e.g. "inventory/c3850-stack-of-5.txt"), with CR LF line ends as
    // devices send them unless crlf is false.
    bool setAnswerFile(const QString &command, const QString &fixture, bool crlf = true);

    // plink's host-key cache while the server runs, and this server's line in it (empty when none).
    QString hostKeyCachePath() const;
    QString cachedHostKey() const;
    // The line plink would store for this server's present key, fetched into a cache of its own (empty on failure).
    QString currentHostKeyLine() const;
    // How many commands the server has run since it started: a refused login runs none.
    int commandsRun() const;

private:
    bool prepareUser(QString *whyNot);
    bool makeHostKey(QString *whyNot);
    bool launch(QString *whyNot);
    void removeRealCacheEntries() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_sshd;
    int m_port = 0;
    QByteArray m_savedPuttyDir;
    bool m_hadPuttyDir = false;
    bool m_allAddresses = false;
};

// A recorded device answer from tests/data/ios; LF line ends become CR LF when crlf is set.
QByteArray deviceFixture(const QString &relative, bool crlf);

} // namespace velmora::test
