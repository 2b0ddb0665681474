/*
 * Repeats sweeps over a shared PingSweep and turns their results into a reachability state per
 * element. start and sweepNow go through startSweep, which snapshots the elements and marks the
 * running sweep as its own. onResult collects echo results only from its own sweeps.
 * onSweepFinished schedules the next sweep on a single-shot timer, then lets judge update the
 * per-element records and emit a SweepReport. A sweep started elsewhere is never judged; if the
 * timer fires during one, the next sweep waits for it to end.
 */
#include "nettools/PingMonitor.h"

#include "nettools/PingSweep.h"

namespace velmora {

PingMonitor::PingMonitor(PingSweep *sweep, ElementSource elements, QObject *parent)
    : QObject(parent), m_sweep(sweep), m_elements(std::move(elements))
{
    // Single-shot, so a new sweep is timed only after the previous one ends and never overlaps it.
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to a twentieth of the interval late; the pace is what the user set.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PingMonitor::sweepNow);
    connect(m_sweep, &PingSweep::elementResult, this, &PingMonitor::onResult);
    connect(m_sweep, &PingSweep::finished, this, &PingMonitor::onSweepFinished);
}

int PingMonitor::intervalMsFromSetting(int seconds)
{
    // A setting of 1 s becomes 2000 ms; a setting of 30 s becomes 30000 ms.
    return qMax(seconds, int(MinimumIntervalS)) * 1000;
}

int PingMonitor::missesFromSetting(int misses)
{
    return qMax(misses, 1);
}

bool PingMonitor::start()
{
    if (m_on)
        return true;
    m_on = true;
    // A sweep of ours still running, e.g. after stop and a quick start, counts as the first sweep;
    // its end schedules the next.
    if (m_ownSweep || startSweep())
        return true;
    // startSweep fails either because a foreign sweep is busy or because nothing can be sent; only
    // the second keeps the monitor off.
    if (!m_sweep->isRunning()) {
        m_on = false;
        return false;
    }
    // A "Ping 1x" sweep is running: it stands for the first sweep, and ours follow at the usual pace.
    m_sweepClock.start();
    scheduleNext();
    return true;
}

void PingMonitor::stop()
{
    m_on = false;
    m_waitingForSweep = false;
    m_timer.stop();
}

void PingMonitor::sweepNow()
{
    if (!m_on || m_ownSweep)
        return;
    // Cancels the pending timeout so that a manual call does not also start a second sweep at the
    // old time.
    m_timer.stop();
    if (startSweep())
        return;
    if (m_sweep->isRunning())
        m_waitingForSweep = true;
    else
        scheduleNext(); // nothing can be sent just now; try again at the next time
}

bool PingMonitor::startSweep()
{
    const QList<Element> elements = m_elements();
    // A sweep with nothing to probe ends inside start(), so everything must be ready before it is called.
    m_ownSweep = true;
    m_discardRunning = false;
    // judge works on this snapshot, so elements added during the sweep wait for the next one.
    m_snapshot = elements;
    m_results.clear();
    m_sweepStarted = QDateTime::currentDateTime();
    m_sweepClock.start();
    if (m_sweep->start(elements))
        return true;
    m_ownSweep = false;
    return false;
}

void PingMonitor::onResult(const QString &jmeno, const EchoResult &result)
{
    if (m_ownSweep)
        m_results.insert(jmeno, result);
}

void PingMonitor::onSweepFinished()
{
    if (!m_ownSweep) {
        if (m_waitingForSweep && m_on) {
            m_waitingForSweep = false;
            sweepNow();
        }
        return;
    }
    m_ownSweep = false;
    // Scheduled before judging. The interval is taken from the sweep's start: with 10000 ms and a
    // 3500 ms sweep, the timer gets 6500 ms.
    if (m_on)
        scheduleNext();
    // Set by forgetAll: these results belong to a replaced map and are dropped unjudged.
    if (m_discardRunning) {
        m_discardRunning = false;
        return;
    }
    const SweepReport report = judge();
    Q_EMIT sweepCompleted(report);
}

void PingMonitor::scheduleNext()
{
    const qint64 spent = m_sweepClock.isValid() ? m_sweepClock.elapsed() : 0;
    // A sweep longer than the interval gives 0, so the next one starts at once.
    m_timer.start(static_cast<int>(qMax<qint64>(0, m_intervalMs - spent)));
}

SweepReport PingMonitor::judge()
{
    SweepReport report;
    report.startedAt = m_sweepStarted;
    report.endedAt = QDateTime::currentDateTime();
    QHash<QString, Tracked> kept;
    kept.reserve(m_snapshot.size());
    for (const Element &element : std::as_const(m_snapshot)) {
        const QString ip = element.ip.trimmed();
        // Elements without an address are not probed; a repeated name is judged only once, from
        // its first entry.
        if (ip.isEmpty() || kept.contains(element.jmeno))
            continue;
        Tracked tracked = m_tracked.value(element.jmeno);
        // A changed address starts the element's record afresh as Unknown.
        if (tracked.ip != ip) {
            tracked = Tracked();
            tracked.ip = ip;
        }
        const auto found = m_results.constFind(element.jmeno);
        const bool ok = found != m_results.cend() && answered(*found);
        ++report.probed;
        ReachChange change{report.startedAt, element.jmeno, element.hostname, ip};
        if (ok) {
            ++report.answered;
            tracked.lastRttMs = found->rttMs;
            if (tracked.state == ReachState::Down) {
                change.down = false;
                change.outageMs = tracked.firstMiss.msecsTo(report.startedAt);
                report.changes.append(change);
            }
            if (tracked.state != ReachState::Up)
                tracked.since = report.startedAt;
            tracked.state = ReachState::Up;
            tracked.misses = 0;
        } else {
            // With 3 misses needed, misses at t1, t2 and t3 make the element Down at t3, dated t1.
            // An answer at t5 then reports an outage of t5 − t1.
            if (tracked.misses++ == 0)
                tracked.firstMiss = report.startedAt;
            if (tracked.state != ReachState::Down && tracked.misses >= m_downAfter) {
                tracked.state = ReachState::Down;
                tracked.since = tracked.firstMiss;
                change.at = tracked.firstMiss;
                report.changes.append(change);
            }
        }
        report.samples.append({element.jmeno, ok ? found->rttMs : -1});
        kept.insert(element.jmeno, tracked);
    }
    // Elements deleted or left without an address since are no longer watched.
    m_tracked = std::move(kept);
    return report;
}

ReachState PingMonitor::state(const QString &jmeno) const
{
    return m_tracked.value(jmeno).state;
}

QDateTime PingMonitor::stateSince(const QString &jmeno) const
{
    const Tracked tracked = m_tracked.value(jmeno);
    return tracked.state == ReachState::Unknown ? QDateTime() : tracked.since;
}

int PingMonitor::lastRttMs(const QString &jmeno) const
{
    return m_tracked.value(jmeno).lastRttMs;
}

QHash<QString, ReachState> PingMonitor::states() const
{
    QHash<QString, ReachState> known;
    for (auto it = m_tracked.cbegin(); it != m_tracked.cend(); ++it) {
        if (it->state != ReachState::Unknown)
            known.insert(it.key(), it->state);
    }
    return known;
}

void PingMonitor::forgetAll()
{
    m_tracked.clear();
    // Forgetting while our own sweep runs marks its results to be dropped when it finishes.
    m_discardRunning = m_ownSweep;
}

} // namespace velmora
