#include "automation/DeviceWalk.h"

#include <QTimer>

namespace velmora {

// One session: a runner and the device it is asking.
struct DeviceWalk::Slot
{
    RemoteCommandRunner *runner = nullptr;
    DeviceJob job;
    QList<RemoteAnswer> answers;
    bool busy = false;
};

DeviceWalk::DeviceWalk(RunnerConfig config, QObject *parent) : QObject(parent), m_config(std::move(config)) {}

DeviceWalk::~DeviceWalk()
{
    for (Slot *slot : std::as_const(m_slots)) {
        slot->runner->disconnect(this);
        delete slot->runner;
        delete slot;
    }
}

void DeviceWalk::setSessions(int sessions)
{
    m_sessions = qMax(1, sessions);
}

bool DeviceWalk::start(const QList<DeviceJob> &jobs, const QStringList &commands, const QString &user,
                       const QString &password)
{
    if (m_running)
        return false;
    m_running = true;
    ++m_generation;
    m_jobs = jobs;
    m_commands = commands;
    m_user = user;
    m_password = password;
    m_next = 0;
    m_finished = 0;
    if (m_jobs.isEmpty() || m_commands.isEmpty()) {
        // Callers connect after start() returns, so even an empty walk reports from the event loop.
        QTimer::singleShot(0, this, [this, walk = m_generation] {
            if (m_running && walk == m_generation)
                end(false);
        });
        return true;
    }
    const int wanted = int(qMin<qsizetype>(m_sessions, m_jobs.size()));
    for (int i = 0; i < wanted; ++i) {
        auto *slot = new Slot;
        slot->runner = new RemoteCommandRunner(m_config, this);
        connect(slot->runner, &RemoteCommandRunner::finished, this,
                [this, slot](const RemoteAnswer &answer) { onAnswer(slot, answer); });
        m_slots.append(slot);
    }
    for (Slot *slot : std::as_const(m_slots))
        startNext(slot);
    return true;
}

void DeviceWalk::startNext(Slot *slot)
{
    if (!m_running || m_next >= m_jobs.size()) {
        slot->busy = false;
        return;
    }
    slot->job = m_jobs.at(m_next++);
    slot->answers.clear();
    slot->busy = true;
    Q_EMIT deviceStarted(slot->job.key, slot->job.address);
    runCommand(slot);
}

void DeviceWalk::runCommand(Slot *slot)
{
    const QString command = m_commands.at(slot->answers.size());
    if (!slot->runner->start(slot->job.address, m_user, m_password, command)) {
        RemoteAnswer refused;
        refused.complete = false;
        onAnswer(slot, refused);
    }
}

void DeviceWalk::onAnswer(Slot *slot, const RemoteAnswer &answer)
{
    if (!m_running || !slot->busy)
        return;
    slot->answers.append(answer);
    // A device that refused us refuses the next command too: its remaining commands are not sent.
    if (answer.refusal != RemoteRefusal::None) {
        while (slot->answers.size() < m_commands.size())
            slot->answers.append(answer);
    }
    if (slot->answers.size() < m_commands.size()) {
        // The runner reports from inside its own finishing code; the next command starts once that is done.
        QTimer::singleShot(0, this, [this, slot, walk = m_generation] {
            if (m_running && walk == m_generation && slot->busy)
                runCommand(slot);
        });
        return;
    }
    const DeviceJob job = slot->job;
    const QList<RemoteAnswer> answers = slot->answers;
    slot->busy = false;
    ++m_finished;
    Q_EMIT deviceFinished(job.key, answers);
    if (!m_running)
        return;
    if (m_finished == m_jobs.size()) {
        end(false);
        return;
    }
    QTimer::singleShot(0, this, [this, slot, walk = m_generation] {
        if (m_running && walk == m_generation && !slot->busy)
            startNext(slot);
    });
}

void DeviceWalk::stop()
{
    if (m_running)
        end(true);
}

void DeviceWalk::end(bool stopped)
{
    m_running = false;
    // Runners still asking a device are dropped with their processes; the next walk makes new ones.
    for (Slot *slot : std::as_const(m_slots)) {
        slot->runner->disconnect(this);
        if (slot->runner->isRunning())
            slot->runner->cancel();
        slot->runner->deleteLater();
        delete slot;
    }
    m_slots.clear();
    m_password.fill(u'\0');
    m_password.clear();
    Q_EMIT finished(stopped);
}

} // namespace velmora
