#pragma once

#include "automation/runner/RemoteLines.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace velmora {

class Settings;

// What one show command brought back from a device.
struct RemoteAnswer
{
    QStringList lines;            // the answer, one entry per device line (CR LF, LF or a lone CR end a line)
    bool complete = true;         // false when the time budget cut the client off before it ended
    bool hostKeyChanged = false;  // the client refused the device because its host key differs from the cached one
    bool clientMissing = false;   // neither ext/plink nor plink on PATH could be started
    bool addressRejected = false; // the address is neither an IP address nor a host name; nothing was started
    RemoteRefusal refusal = RemoteRefusal::None; // why plink gave up on the device; its lines are then empty
    QString clientError;     // plink's last fatal error text, for refusals it has no words of its own for
    QStringList clientLines; // what plink itself printed (its standard error), never part of the answer
    bool tooLarge = false;   // the answer passed the size limit and the device was cut off there
    QString hostKeyCache;    // with a changed host key: the cache file that holds the old key
};

// Budgets and places the runner needs; the budgets come from settings.ini.
struct RunnerConfig
{
    QString programDir; // holds fingerprint.sh and ext/
    int fingerprintBudgetMs = 3000;
    int clientBudgetMs = 3000;                // how long the device may stay silent before it counts as not answering
    int clientCeilingMs = 30000;              // the most one command may take, however steadily the device sends
    int clientGraceMs = 2500;                 // after a budget ends, the time plink gets to say why it is ending
    qint64 maxAnswerBytes = 16 * 1024 * 1024; // beyond this the device is cut off
    int port = 22;                            // devices listen on 22; other ports only for test servers
};

// The budgets of settings.ini for the program folder.
RunnerConfig runnerConfigFromSettings(const Settings &settings, const QString &programDir);

// The SSH client: "ext/plink" in the program folder, else plink on PATH; empty when there is neither.
QString plinkProgram(const QString &programDir);

// plink's host-key cache file, found the way plink finds it: $PUTTYSSHHOSTKEYS; else in $PUTTYDIR; else in the
// XDG folder, $HOME/.putty, the account's ~/.putty or /.putty, the first of them that exists; else $HOME/.putty.
QString plinkHostKeyCache();

// Removes from dir the password folders of this user that earlier runs left behind when they died: those named
// after a process that no longer runs, and unnamed ones of an older version once they are old. The folder of a
// process that still runs is never touched.
void removeStalePasswordFolders(const QString &dir);
// The same, once per run, for both places password folders go: the runtime folder and the temporary folder.
void tidyPasswordFolders();

// plink's arguments: "-l" user "-pwfile" file "-batch" ["-P" port] address command, each value one argument.
// The password itself never appears here, only the file that holds it.
QStringList plinkArguments(const QString &user, const QString &passwordFile, const QString &address, int port,
                           const QString &command);

// Runs one show command on one device: fingerprint.sh (user, address), then plink with "-l" user "-pwfile" file
// "-batch" address command. Asynchronous: start() returns at once and finished() is emitted exactly once per
// start(), also when nothing could be started. One command at a time per object; start() while one runs is
// ignored and returns false.
class RemoteCommandRunner : public QObject
{
    Q_OBJECT
public:
    explicit RemoteCommandRunner(RunnerConfig config, QObject *parent = nullptr);
    ~RemoteCommandRunner() override;

    bool start(const QString &address, const QString &user, const QString &password, const QString &command);
    bool isRunning() const;
    // Stops the processes of the running command; finished() still comes, with complete = false.
    void cancel();

Q_SIGNALS:
    void finished(const velmora::RemoteAnswer &answer);

private:
    struct Run;
    void startFingerprint(int budgetMs);
    void startClient();
    void takeOutput(QProcess *process);
    void beginGrace(bool ceiling);
    void clientEnded(QProcess *process);
    void finishRun();

    RunnerConfig m_config;
    Run *m_run = nullptr;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::RemoteAnswer)
