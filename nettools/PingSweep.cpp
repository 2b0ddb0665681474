/*
 * Sends one echo request per element that has an address, paced by a PacedLoop, and matches each
 * reply back to its element by the ticket the prober returns. start snapshots the targets, the
 * pacer calls sendOne once per index, and onReplied reports each element. finishIfDone ends the
 * sweep once pacing is over and no ticket is left in flight; it runs from every reply and from the
 * pacer's allDone.
 */
#include "nettools/PingSweep.h"

#include "nettools/IcmpProber.h"
#include "nettools/PacedLoop.h"
#include "nettools/PingPictures.h"

namespace velmora {

PingSweep::PingSweep(IcmpProber *prober, QObject *parent)
    : QObject(parent), m_prober(prober), m_pacer(new PacedLoop(this))
{
    m_pacer->setRate(DefaultRate);
    // The prober may be shared, so onReplied drops replies whose ticket is not in m_inFlight.
    connect(m_prober, &IcmpProber::replied, this, &PingSweep::onReplied);
    connect(m_pacer, &PacedLoop::allDone, this, &PingSweep::finishIfDone);
}

void PingSweep::setRate(int perSecond)
{
    m_pacer->setRate(perSecond);
}

bool PingSweep::start(const QList<Element> &elements)
{
    if (m_running)
        return false;
    const QString reason = m_prober->recheckAvailability();
    if (!reason.isEmpty()) {
        Q_EMIT unavailable(reason);
        return false;
    }
    m_targets.clear();
    for (const Element &element : elements) {
        // Blank or whitespace-only addresses are skipped, so indices into m_targets count only
        // elements that are actually probed.
        if (!element.ip.trimmed().isEmpty())
            m_targets.append({element.jmeno, element.ip, element.prvek});
    }
    m_running = true;
    m_pacer->start(m_targets.size(), [this](qint64 index) { sendOne(index); });
    return true;
}

void PingSweep::sendOne(qint64 index)
{
    const Target &target = m_targets.at(static_cast<int>(index));
    EchoRequest request;
    request.host = target.ip;
    request.timeoutMs = TimeoutMs;
    // The ticket maps to the target's index in m_targets, which stays unchanged until the next
    // start.
    m_inFlight.insert(m_prober->send(request), static_cast<int>(index));
}

void PingSweep::onReplied(quint64 ticket, const EchoResult &result)
{
    const auto it = m_inFlight.constFind(ticket);
    if (it == m_inFlight.cend())
        return;
    const Target target = m_targets.at(*it);
    m_inFlight.erase(it);
    const bool ok = answered(result);
    Q_EMIT elementResult(target.jmeno, result);
    Q_EMIT elementProbed(target.jmeno, ok, pingPicture(target.kind, ok));
    // Called here too, so the sweep ends on the last reply when the pacer finished earlier.
    finishIfDone();
}

void PingSweep::finishIfDone()
{
    if (!m_running || m_pacer->isRunning() || !m_inFlight.isEmpty())
        return;
    m_running = false;
    Q_EMIT finished();
}

} // namespace velmora
