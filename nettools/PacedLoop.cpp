#include "nettools/PacedLoop.h"

namespace velmora {

qint64 pacedDueCount(qint64 elapsedMs, int ratePerSecond)
{
    return elapsedMs * ratePerSecond / 1000 + 1;
}

PacedLoop::PacedLoop(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(5);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PacedLoop::tick);
}

void PacedLoop::start(qint64 count, std::function<void(qint64)> step)
{
    m_count = count;
    m_done = 0;
    m_step = std::move(step);
    m_clock.start();
    m_timer.start();
    tick();
}

void PacedLoop::stop()
{
    m_timer.stop();
}

void PacedLoop::tick()
{
    const qint64 due = qMin(m_count, pacedDueCount(m_clock.elapsed(), m_rate));
    // The step may stop the loop (a Stop click handled in a slot), so check after every call.
    while (m_done < due && m_timer.isActive()) {
        const qint64 index = m_done++;
        m_step(index);
    }
    if (m_done >= m_count && m_timer.isActive()) {
        m_timer.stop();
        Q_EMIT allDone();
    }
}

} // namespace velmora
