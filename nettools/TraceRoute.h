#pragma once

#include "nettools/EchoResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

class IcmpProber;

// The report of a trace from the results so far, indexed by time to live - 1 (unset = still waiting). Lines
// follow the time to live and stop at the first echo reply, at the first reply that is neither an echo reply
// nor time exceeded, or after the last time to live. A host name that does not resolve, a request the local
// stack refuses and an unreachable reply are named under the title. Nothing while an earlier hop is waiting.
std::optional<QString> traceRouteReport(const QString &host, const QList<std::optional<EchoResult>> &hops);

// Route traces to map elements (TraceRouteReport). Every time to live from 1 to 29 is probed at once, so a
// trace lasts about one time-out even when nothing answers. Several elements may be traced together; a
// second request for an element whose trace still runs is ignored.
class TraceRoute : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxTtl = 29;
    static constexpr int TimeoutMs = 5000;

    explicit TraceRoute(IcmpProber *prober, QObject *parent = nullptr);

    // False when a trace for this element runs already or the prober cannot send (unavailable() says why).
    bool trace(const QString &jmeno, const QString &host);
    bool isTracing(const QString &jmeno) const { return m_traces.contains(jmeno); }

Q_SIGNALS:
    void reportReady(const QString &jmeno, const QString &report);
    void unavailable(const QString &message);

private:
    struct Trace
    {
        QString host;
        QList<std::optional<EchoResult>> hops;
        QHash<quint64, int> tickets; // ticket -> hop index
    };

    void onReplied(quint64 ticket, const EchoResult &result);

    IcmpProber *m_prober;
    QHash<QString, Trace> m_traces;
};

} // namespace velmora
