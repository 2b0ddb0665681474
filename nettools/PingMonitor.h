#pragma once

#include "model/MapRecords.h"
#include "nettools/EchoResult.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace velmora {

class PingSweep;

// Whether an element is reachable as the repeating sweep judges it: Unknown until the first answer or until
// enough misses in a row.
enum class ReachState { Unknown, Up, Down };

// One element's result in one sweep; rttMs is -1 for a miss.
struct PingSample
{
    QString jmeno;
    int rttMs = -1;
};

// An element went down or came back. A fall is dated by the first miss of the run of misses; a return by the
// sweep that got the answer, with the outage's length from the first miss to it.
struct ReachChange
{
    QDateTime at;
    QString jmeno;
    QString hostname;
    QString ip;
    bool down = true;
    qint64 outageMs = -1; // only for a return from Down
};

struct SweepReport
{
    QDateTime startedAt; // the time of every sample of the sweep
    QDateTime endedAt;
    int probed = 0;
    int answered = 0;
    QList<PingSample> samples;
    QList<ReachChange> changes;
};

// The repeating sweep ("Ping nonstop") over the shared ping sweep: a new sweep every interval but never before
// the last one has ended, the elements read anew for each one, a counter of misses in a row per element and the
// state changes it causes. It has no widgets: the map, the history and the notifications follow its signals.
class PingMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalS = 10;
    static constexpr int MinimumIntervalS = 2;
    static constexpr int DefaultDownAfterMisses = 3;

    using ElementSource = std::function<QList<Element>()>;

    PingMonitor(PingSweep *sweep, ElementSource elements, QObject *parent = nullptr);

    // Values from settings.ini, brought into their allowed range.
    static int intervalMsFromSetting(int seconds);
    static int missesFromSetting(int misses);

    // The interval is measured from the start of one sweep to the start of the next. Tests may go below the
    // settings' lower bound.
    void setIntervalMs(int ms) { m_intervalMs = qMax(1, ms); }
    int intervalMs() const { return m_intervalMs; }
    void setDownAfterMisses(int misses) { m_downAfter = qMax(1, misses); }
    int downAfterMisses() const { return m_downAfter; }

    // Switches the repeating sweep on with a first sweep at once. False when nothing can be sent at all (the
    // sweep has said why); it then stays off.
    bool start();
    void stop();
    bool isOn() const { return m_on; }
    // Starts the next sweep now instead of at its time; nothing while one of ours runs.
    void sweepNow();
    // True while the running sweep is one of ours (a "Ping 1x" sweep is not).
    bool ownsRunningSweep() const { return m_ownSweep; }

    ReachState state(const QString &jmeno) const;
    // Since when the element is in its state (invalid while Unknown) and its last round-trip time (-1: none).
    QDateTime stateSince(const QString &jmeno) const;
    int lastRttMs(const QString &jmeno) const;
    // Every element whose state is known, for drawing the map.
    QHash<QString, ReachState> states() const;
    // Forgets every state and drops the results of the running sweep, for a map that has been replaced.
    void forgetAll();

Q_SIGNALS:
    void sweepCompleted(const velmora::SweepReport &report);

private:
    struct Tracked
    {
        QString ip;
        ReachState state = ReachState::Unknown;
        int misses = 0;
        QDateTime since;
        QDateTime firstMiss;
        int lastRttMs = -1;
    };

    bool startSweep();
    void onResult(const QString &jmeno, const EchoResult &result);
    void onSweepFinished();
    SweepReport judge();
    void scheduleNext();

    PingSweep *m_sweep;
    ElementSource m_elements;
    QTimer m_timer;
    QElapsedTimer m_sweepClock;
    int m_intervalMs = DefaultIntervalS * 1000;
    int m_downAfter = DefaultDownAfterMisses;
    bool m_on = false;
    bool m_ownSweep = false;
    bool m_discardRunning = false;
    bool m_waitingForSweep = false;
    QDateTime m_sweepStarted;
    QList<Element> m_snapshot;
    QHash<QString, EchoResult> m_results;
    QHash<QString, Tracked> m_tracked;
};

} // namespace velmora

Q_DECLARE_METATYPE(velmora::SweepReport)
Q_DECLARE_METATYPE(velmora::ReachChange)
