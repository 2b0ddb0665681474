/*
 * Builds route traces by sending one echo request for each time to live at once and collecting the
 * answers by prober ticket. trace() registers a Trace under the element's key, with one empty hop
 * slot per time to live and a map from each ticket to its slot. onReplied() fills the slot,
 * rebuilds the report with traceRouteReport() and, once that yields a result, cancels the tickets
 * still open, drops the trace and emits reportReady. traceRouteReport() depends only on its
 * arguments, so it returns a report only when every hop before the ending one is settled.
 */
#include "nettools/TraceRoute.h"

#include "nettools/IcmpProber.h"

#include <QCoreApplication>

namespace velmora {

// Example: hop 1 timed out and hop 2 is unset gives nullopt. Hop 1 time exceeded at 3 ms from a
// router, then hop 2 an echo reply, gives the title, a blank line and both lines.
std::optional<QString> traceRouteReport(const QString &host, const QList<std::optional<EchoResult>> &hops)
{
    const QString lineEnd = QStringLiteral("\r\n");
    const QString title = QCoreApplication::translate("TraceRoute", "Trasování k hostu %1").arg(host) + lineEnd;
    QString lines;
    // A trace that could not go on says why right under its title, so it never reads like a silent host.
    const auto ended = [&](const QString &reason) -> QString { return title + reason + lineEnd + lineEnd + lines; };
    for (const std::optional<EchoResult> &hop : hops) {
        // An unset slot stops the walk, so results of later hops wait until every earlier one is
        // settled.
        if (!hop)
            return std::nullopt;
        if (hop->failure == SendFailure::Unresolved)
            return ended(QCoreApplication::translate("TraceRoute", "Název hostu nelze přeložit na adresu."));
        if (hop->failure == SendFailure::Refused)
            return ended(
                QCoreApplication::translate("TraceRoute", "Trasu odmítl už tento počítač: %1.").arg(hop->failureText));
        // A hop that stayed silent is listed and the route goes on to the next time to live.
        if (!hop->replied) {
            lines += QStringLiteral("* ") + hop->source + QStringLiteral(" Timeout") + lineEnd;
            continue;
        }
        lines += QString::number(hop->rttMs) + QStringLiteral(" ms ") + hop->source + lineEnd;
        // The unreachable hop's own line is appended first, so it stays in the report under the
        // reason.
        if (hop->kind == ReplyKind::DestinationUnreachable)
            return ended(
                QCoreApplication::translate("TraceRoute", "Cíl je nedosažitelný: %1 hlásí, že k hostu nevede cesta.")
                    .arg(hop->source));
        if (hop->kind != ReplyKind::TimeExceeded)
            return title + lineEnd + lines; // reached the host, or another error ends the route
    }
    // Every slot was settled by time exceeded or silence. An empty hop list gives the title and a
    // blank line.
    return title + lineEnd + lines;
}

TraceRoute::TraceRoute(IcmpProber *prober, QObject *parent) : QObject(parent), m_prober(prober)
{
    connect(m_prober, &IcmpProber::replied, this, &TraceRoute::onReplied);
}

bool TraceRoute::trace(const QString &jmeno, const QString &host)
{
    // A running trace for this key is left untouched and nothing is emitted.
    if (m_traces.contains(jmeno))
        return false;
    // Checked before the entry is created, so an unavailable prober leaves no trace behind.
    const QString reason = m_prober->recheckAvailability();
    if (!reason.isEmpty()) {
        Q_EMIT unavailable(reason);
        return false;
    }
    Trace &trace = m_traces[jmeno];
    trace.host = host;
    trace.hops = QList<std::optional<EchoResult>>(MaxTtl);
    for (int ttl = 1; ttl <= MaxTtl; ++ttl) {
        EchoRequest request;
        request.host = host;
        request.ttl = ttl;
        request.timeoutMs = TimeoutMs;
        // Slots are indexed by time to live - 1, matching the order traceRouteReport() reads them.
        trace.tickets.insert(m_prober->send(request), ttl - 1);
    }
    return true;
}

void TraceRoute::onReplied(quint64 ticket, const EchoResult &result)
{
    // Tickets are held per trace, so each is searched for. A ticket that no trace holds is
    // ignored.
    for (auto it = m_traces.begin(); it != m_traces.end(); ++it) {
        const auto hop = it->tickets.constFind(ticket);
        if (hop == it->tickets.cend())
            continue;
        it->hops[*hop] = result;
        it->tickets.erase(hop);
        const std::optional<QString> report = traceRouteReport(it->host, it->hops);
        // The report still waits on an earlier hop, so the trace stays open.
        if (!report)
            return;
        // The remaining requests are cancelled, since the finished report no longer needs their
        // answers.
        for (auto rest = it->tickets.cbegin(); rest != it->tickets.cend(); ++rest)
            m_prober->cancel(rest.key());
        // The key is copied before erase() invalidates the iterator. Emitting after erasing lets a
        // handler of reportReady start a new trace for the same element.
        const QString jmeno = it.key();
        m_traces.erase(it);
        Q_EMIT reportReady(jmeno, *report);
        return;
    }
}

} // namespace velmora
