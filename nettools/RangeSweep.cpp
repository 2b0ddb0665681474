/*
 * Probes the 2^(32 - prefix) values after a start value at a paced rate, keeping each ticket
 * mapped to its address value. sendOne reports progress for every index. onReplied inserts each
 * answering address into two parallel lists kept in address order. end() closes the sweep either
 * from stop() or once pacing is over and no ticket remains in flight.
 */
#include "nettools/RangeSweep.h"

#include "nettools/IcmpProber.h"
#include "nettools/PacedLoop.h"
#include "nettools/RangeAddresses.h"

#include <algorithm>

namespace velmora {

RangeSweep::RangeSweep(IcmpProber *prober, QObject *parent)
    : QObject(parent), m_prober(prober), m_pacer(new PacedLoop(this))
{
    m_pacer->setRate(DefaultRate);
    connect(m_prober, &IcmpProber::replied, this, &RangeSweep::onReplied);
    connect(m_pacer, &PacedLoop::allDone, this, &RangeSweep::finishIfDone);
}

void RangeSweep::setRate(int perSecond)
{
    // For example, 0 becomes 1 and 50000 becomes MaxRate.
    m_pacer->setRate(qBound(1, perSecond, MaxRate));
}

int RangeSweep::rate() const
{
    return m_pacer->rate();
}

bool RangeSweep::start(quint64 startAddress, int prefix)
{
    // The prefix is checked here because addressCount shifts by 32 - prefix.
    if (m_running || prefix < 0 || prefix > 32)
        return false;
    const QString reason = m_prober->recheckAvailability();
    if (!reason.isEmpty()) {
        Q_EMIT unavailable(reason);
        return false;
    }
    m_running = true;
    m_start = startAddress;
    m_total = range::addressCount(prefix);
    // The found lists are cleared only when a sweep starts, so they stay readable after it
    // finishes or is stopped.
    m_found.clear();
    m_foundValues.clear();
    Q_EMIT progressChanged(0, m_total);
    m_pacer->start(m_total, [this](qint64 index) { sendOne(index); });
    return true;
}

void RangeSweep::stop()
{
    if (!m_running)
        return;
    m_pacer->stop();
    for (auto it = m_inFlight.cbegin(); it != m_inFlight.cend(); ++it)
        m_prober->cancel(it.key());
    m_inFlight.clear();
    end(true);
}

void RangeSweep::sendOne(qint64 index)
{
    const quint64 value = range::addressAt(m_start, index);
    // Values above 32 bits count towards progress but are never sent or put in flight.
    if (range::isSendable(value)) {
        EchoRequest request;
        request.host = range::addressText(value);
        request.timeoutMs = TimeoutMs;
        m_inFlight.insert(m_prober->send(request), value);
    }
    Q_EMIT progressChanged(index + 1, m_total);
}

void RangeSweep::onReplied(quint64 ticket, const EchoResult &result)
{
    const auto it = m_inFlight.constFind(ticket);
    if (it == m_inFlight.cend())
        return;
    const quint64 value = *it;
    m_inFlight.erase(it);
    if (answered(result)) {
        const auto position = std::lower_bound(m_foundValues.begin(), m_foundValues.end(), value);
        const int row = static_cast<int>(position - m_foundValues.begin());
        m_foundValues.insert(row, value);
        m_found.insert(row, range::addressText(value));
        Q_EMIT hostFound(m_found.at(row), row);
    }
    finishIfDone();
}

void RangeSweep::finishIfDone()
{
    if (m_running && !m_pacer->isRunning() && m_inFlight.isEmpty())
        end(false);
}

void RangeSweep::end(bool stopped)
{
    m_running = false;
    Q_EMIT finished(stopped);
}

} // namespace velmora
