/*
 * Runs one-shot and nonstop ping over a shared PingSweep and keeps a status line that can be
 * translated again later. The constructor builds a PingMonitor over the same sweep and element
 * source. It passes the sweep's finished signal on as its own and sends the monitor's completed
 * reports into the status text. The nonstop switch is kept here, apart from the monitor's own on
 * state. Status is stored as untranslated source text plus arguments and translated on each read.
 */
#include "nettools/PingController.h"

#include "nettools/PingMonitor.h"
#include "nettools/PingSweep.h"

namespace velmora {

PingController::PingController(PingSweep *sweep, ElementSource elements, QObject *parent)
    : QObject(parent), m_sweep(sweep), m_elements(elements), m_monitor(new PingMonitor(sweep, elements, this))
{
    connect(m_sweep, &PingSweep::finished, this, &PingController::sweepFinished);
    connect(m_monitor, &PingMonitor::sweepCompleted, this, &PingController::reportSweep);
}

int PingController::timerInterval() const
{
    return m_monitor->intervalMs();
}

bool PingController::timerActive() const
{
    return m_monitor->isOn();
}

void PingController::pingOnce()
{
    m_sweep->start(m_elements());
}

void PingController::toggleNonstop()
{
    if (m_nonstop) {
        m_monitor->stop();
        m_nonstop = false;
        setStatusText(QT_TR_NOOP("Nonstop ping vypnut."));
    } else if (!m_monitor->start()) {
        // Nothing can be sent (the sweep has said why): the switch stays off rather than claim a ping it cannot
        // do; the next click tries again.
        setStatusText(QT_TR_NOOP("Nonstop ping nelze zapnout: systém nepovoluje ICMP socket."));
    } else {
        m_nonstop = true;
        setStatusText(QT_TR_NOOP("Nonstop ping zapnut."));
    }
    // Emitted even when switching on failed, so listeners redraw the switch as still off.
    Q_EMIT nonstopChanged(m_nonstop);
}

void PingController::reportSweep(const SweepReport &report)
{
    // A sweep already running when nonstop was switched off still reports on finishing; this keeps
    // that late report from overwriting the "switched off" text.
    if (!m_nonstop)
        return;
    setStatusText(QT_TR_NOOP("Nonstop ping zapnut: %1, %2/%3 odpovídá"),
                  {report.endedAt.toString(QStringLiteral("HH:mm:ss")), QString::number(report.answered),
                   QString::number(report.probed)});
}

void PingController::setStatusText(const char *source, const QStringList &args)
{
    // Only the pointer is kept, so the source must be a string literal marked with QT_TR_NOOP; it
    // is translated in pingStatusText.
    m_statusSource = source;
    m_statusArgs = args;
    Q_EMIT pingStatusTextChanged(pingStatusText());
}

QString PingController::pingStatusText() const
{
    // No status has been set yet, so the text is empty.
    if (!m_statusSource)
        return {};
    QString text = tr(m_statusSource);
    // Arguments fill %1, %2, %3 in order, e.g. {"12:00:05", "8", "10"} gives "…12:00:05, 8/10
    // odpovídá".
    for (const QString &value : m_statusArgs)
        text = text.arg(value);
    return text;
}

} // namespace velmora
