#pragma once

#include "nettools/IcmpProber.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

namespace velmora::test {

// Stands in for the ICMP engine where the addresses may not be contacted: answers from a table after a delay,
// and remembers every request.
class FakeProber : public IcmpProber
{
public:
    using IcmpProber::IcmpProber;

    // Hosts not in the table stay silent and time out after the request's time-out.
    void setReply(const QString &host, const EchoResult &result, int delayMs = 1)
    {
        m_replies[host] = {result, delayMs};
    }
    void setEchoReply(const QString &host, int delayMs = 1)
    {
        setReply(host, EchoResult{true, ReplyKind::EchoReply, host, host, delayMs}, delayMs);
    }
    // Replies for a host by time to live, for traces.
    void setTraceHop(const QString &host, int ttl, const EchoResult &result) { m_hops[host].insert(ttl, result); }
    void setUnavailable(const QString &reason) { m_unavailable = reason; }

    quint64 send(const EchoRequest &request) override
    {
        const quint64 ticket = ++m_nextTicket;
        requests.append(request);
        m_live.insert(ticket);
        EchoResult result{false, ReplyKind::None, {}, request.host, 0};
        int delay = request.timeoutMs;
        if (m_hops.contains(request.host) && m_hops[request.host].contains(request.ttl)) {
            result = m_hops[request.host][request.ttl];
            delay = result.replied ? 1 : request.timeoutMs;
        } else if (m_replies.contains(request.host)) {
            result = m_replies[request.host].first;
            delay = m_replies[request.host].second;
        }
        QTimer::singleShot(delay, this, [this, ticket, result] {
            if (m_live.remove(ticket))
                Q_EMIT replied(ticket, result);
        });
        return ticket;
    }
    void cancel(quint64 ticket) override
    {
        if (m_live.remove(ticket))
            ++cancelled;
    }
    QString unavailableReason() const override { return m_unavailable; }

    int inFlight() const { return static_cast<int>(m_live.size()); }

    QList<EchoRequest> requests;
    int cancelled = 0;

private:
    QHash<QString, std::pair<EchoResult, int>> m_replies;
    QHash<QString, QHash<int, EchoResult>> m_hops;
    QSet<quint64> m_live;
    QString m_unavailable;
    quint64 m_nextTicket = 0;
};

} // namespace velmora::test
