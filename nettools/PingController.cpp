#include "nettools/PingController.h"

#include "nettools/PingSweep.h"

namespace velmora {

PingController::PingController(PingSweep *sweep, ElementSource elements, QObject *parent)
    : QObject(parent), m_sweep(sweep), m_elements(std::move(elements))
{
    m_timer.setInterval(30000);
    connect(&m_timer, &QTimer::timeout, this, &PingController::runSweep);
    connect(m_sweep, &PingSweep::finished, this, &PingController::sweepFinished);
}

void PingController::pingOnce()
{
    runSweep();
}

void PingController::toggleNonstop()
{
    if (m_nonstop) {
        m_timer.stop();
        m_nonstop = false;
        m_statusText = QT_TR_NOOP("Nonstop ping vypnut.");
    } else if (!m_sweep->start(m_elements()) && !m_sweep->isRunning()) {
        // Nothing can be sent (the sweep has said why): the switch stays off rather than claim a ping it cannot
        // do; the next click tries again.
        m_statusText = QT_TR_NOOP("Nonstop ping nelze zapnout: systém nepovoluje ICMP socket.");
    } else {
        const QList<Element> elements = m_elements();
        m_timer.setInterval(static_cast<int>(elements.size()) * IntervalPerElementMs);
        // An empty map gives interval 0, which must never fire rather than fire continuously.
        if (m_timer.interval() > 0)
            m_timer.start();
        m_nonstop = true;
        m_statusText = QT_TR_NOOP("Nonstop ping zapnut.");
    }
    Q_EMIT nonstopChanged(m_nonstop);
    Q_EMIT pingStatusTextChanged(pingStatusText());
}

QString PingController::pingStatusText() const
{
    return m_statusText ? tr(m_statusText) : QString();
}

void PingController::runSweep()
{
    m_sweep->start(m_elements());
}

} // namespace velmora
