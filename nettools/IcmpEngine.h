#pragma once

#include "nettools/IcmpProber.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QTimer>

#include <set>
#include <utility>

class QSocketNotifier;

namespace velmora {

// The ICMP echo facility: IPv4 echo requests over one non-blocking socket, driven by the event loop. Uses an
// unprivileged ICMP datagram socket where the system's group range allows it, otherwise a raw socket. Any
// number of requests may be in flight; replies find their request by sequence number (and, on the raw socket,
// by this engine's identifier), so several sweeps and traces can share one engine or run on several.
class IcmpEngine : public IcmpProber
{
    Q_OBJECT
public:
    enum class SocketKind { Automatic, DatagramOnly, RawOnly };

    explicit IcmpEngine(QObject *parent = nullptr, SocketKind kind = SocketKind::Automatic);
    ~IcmpEngine() override;

    quint64 send(const EchoRequest &request) override;
    void cancel(quint64 ticket) override;
    QString unavailableReason() const override { return m_unavailable; }
    QString recheckAvailability() override;

    bool usesDatagramSocket() const { return m_datagram; }
    int inFlight() const { return static_cast<int>(m_requests.size()); }

private:
    struct Request
    {
        quint32 address = 0;
        QString target;
        int ttl = 128;
        int timeoutMs = 5000;
        int lookupId = -1;
        bool sent = false;
        quint16 sequence = 0;
        qint64 sentNs = 0;
        qint64 deadlineNs = 0;
    };

    bool openSocket(SocketKind kind);
    void watchSocket();
    void resolved(quint64 ticket, const QString &target, quint32 address);
    void flushQueue();
    bool sendOne(quint64 ticket, Request &request);
    void readAll();
    void readErrorQueue();
    void matched(quint16 sequence, const EchoResult &partial, int type);
    void failLater(quint64 ticket, SendFailure failure = SendFailure::None, const QString &text = {});
    void complete(quint64 ticket, EchoResult result);
    void expire();
    void armTimer();

    SocketKind m_kind = SocketKind::Automatic;
    int m_fd = -1;
    bool m_datagram = false;
    QString m_unavailable;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    quint16 m_identifier = 0;
    quint16 m_nextSequence = 0;
    quint64 m_nextTicket = 0;
    int m_socketTtl = -1;
    QHash<quint64, Request> m_requests;
    QHash<quint16, quint64> m_bySequence;
    QList<quint64> m_sendQueue;
    std::set<std::pair<qint64, quint64>> m_deadlines;
    QTimer m_timeoutTimer;
    QElapsedTimer m_clock;
};

} // namespace velmora
