#pragma once

#include "automation/runner/RemoteCommandRunner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora {

class RemoteCommandRunner;

// One device of a walk: a key the caller knows it by (an element ID) and the address commands go to.
struct DeviceJob
{
    int key = 0;
    QString address;
};

// Runs the same show commands on many devices, several devices at a time, each through a runner of its own;
// the commands of one device run one after the other. Results come per device as each one finishes, so the
// order of deviceFinished follows the devices' speed: callers that need table order put the results back in it.
class DeviceWalk : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultSessions = 16;

    explicit DeviceWalk(RunnerConfig config, QObject *parent = nullptr);
    ~DeviceWalk() override;

    void setRunnerConfig(const RunnerConfig &config) { m_config = config; }
    // How many devices are asked at the same time (at least 1).
    void setSessions(int sessions);
    int sessions() const { return m_sessions; }

    // Starts the walk; false (and nothing starts) while one runs. An empty job list finishes at once.
    bool start(const QList<DeviceJob> &jobs, const QStringList &commands, const QString &user, const QString &password);
    bool isRunning() const { return m_running; }
    // Starts no further device and drops the devices under way; finished(true) follows at once.
    void stop();

    int jobCount() const { return int(m_jobs.size()); }
    int finishedCount() const { return m_finished; }

Q_SIGNALS:
    void deviceStarted(int key, const QString &address);
    // answers: one per command, in command order. After a refusal (login, host key, connection) the remaining
    // commands are not sent and repeat that refused answer.
    void deviceFinished(int key, const QList<velmora::RemoteAnswer> &answers);
    void finished(bool stopped);

private:
    struct Slot;
    void startNext(Slot *slot);
    void runCommand(Slot *slot);
    void onAnswer(Slot *slot, const RemoteAnswer &answer);
    void end(bool stopped);

    RunnerConfig m_config;
    int m_sessions = DefaultSessions;
    QList<DeviceJob> m_jobs;
    QStringList m_commands;
    QString m_user;
    QString m_password;
    qsizetype m_next = 0;
    int m_finished = 0;
    bool m_running = false;
    // Deferred steps carry the walk they belong to, so a step of a stopped walk never touches the next one.
    int m_generation = 0;
    QList<Slot *> m_slots;
};

} // namespace velmora
