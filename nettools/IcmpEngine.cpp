/*
 * Sends IPv4 ICMP echo requests over one non-blocking socket and hands each result back under the
 * ticket that send() returned. send() records a Request and resolves its host, either as a literal
 * or through QHostInfo. resolved() then queues it, and flushQueue() and sendOne() transmit it with
 * a free sequence number and a deadline. The read notifier drives readAll(), plus readErrorQueue()
 * on a datagram socket; matched() maps a sequence number back to its ticket, and complete() drops
 * the request from every index and emits replied(). One single-shot timer, armed for the earliest
 * deadline, lets expire() complete requests that timed out.
 */
#include "nettools/IcmpEngine.h"

#include "nettools/IcmpPacket.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int SocketBufferBytes = 4 * 1024 * 1024;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString dottedAddress(quint32 address)
{
    return QHostAddress(address).toString();
}

} // namespace

IcmpEngine::IcmpEngine(QObject *parent, SocketKind kind) : IcmpProber(parent), m_kind(kind)
{
    qRegisterMetaType<velmora::EchoResult>();
    m_clock.start();
    // The upper bound is exclusive, so the identifier is 1..0xffff and never 0; on the raw socket
    // it is what tells this engine's replies from those of other pingers.
    m_identifier = static_cast<quint16>(QRandomGenerator::global()->bounded(1, 0x10000));
    m_nextSequence = static_cast<quint16>(QRandomGenerator::global()->bounded(0, 0x10000));
    m_timeoutTimer.setSingleShot(true);
    // A precise timer keeps time-outs close to their deadlines instead of letting them drift.
    m_timeoutTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &IcmpEngine::expire);
    // On failure m_unavailable holds the user message and no notifiers exist, so nothing is read
    // until recheckAvailability() succeeds.
    if (openSocket(kind))
        watchSocket();
}

QString IcmpEngine::recheckAvailability()
{
    // It retries only while no socket is open, so a working engine never gets a second pair of
    // notifiers.
    if (m_fd < 0 && openSocket(m_kind)) {
        m_unavailable.clear();
        watchSocket();
    }
    return m_unavailable;
}

void IcmpEngine::watchSocket()
{
    m_readNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &IcmpEngine::readAll);
    m_writeNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // The write notifier starts off because a writable socket would fire it constantly. sendOne()
    // enables it only when a send would block, and the handler below turns it off again before
    // resuming the queue.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        m_writeNotifier->setEnabled(false);
        flushQueue();
    });
}

IcmpEngine::~IcmpEngine()
{
    // Lookups still running are aborted so that none of their callbacks arrives for an engine that
    // is gone.
    for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it) {
        if (it->lookupId >= 0)
            QHostInfo::abortHostLookup(it->lookupId);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

bool IcmpEngine::openSocket(SocketKind kind)
{
    int datagramError = 0;
    // The datagram socket is tried first unless raw is forced; raw is tried only when no datagram
    // socket was opened and raw is allowed.
    if (kind != SocketKind::RawOnly) {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_datagram = true;
            // ICMP errors for a datagram socket arrive only on its error queue.
            const int on = 1;
            ::setsockopt(m_fd, SOL_IP, IP_RECVERR, &on, sizeof on);
        } else {
            // errno is saved at once because later calls may overwrite it before the message is
            // built.
            datagramError = errno;
        }
    }
    int rawError = 0;
    if (m_fd < 0 && kind != SocketKind::DatagramOnly) {
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            // The raw socket sees every ICMP message of the host; let only replies and errors through.
            icmp_filter filter{};
            // In ICMP_FILTER a set bit blocks a type, so the complement lets only the six listed
            // types through.
            filter.data = ~((1U << icmp::TypeEchoReply) | (1U << icmp::TypeDestinationUnreachable) |
                            (1U << icmp::TypeSourceQuench) | (1U << icmp::TypeRedirect) |
                            (1U << icmp::TypeTimeExceeded) | (1U << icmp::TypeParameterProblem));
            ::setsockopt(m_fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
        } else {
            rawError = errno;
        }
    }
    if (m_fd < 0) {
        // When both attempts failed, the message names the datagram socket's error.
        const QString reason = datagramError ? errnoText(datagramError) : errnoText(rawError);
        m_unavailable = tr("Ping nelze odeslat: systém tomuto programu nepovoluje ICMP socket (%1).\n"
                           "Povolte nepřivilegovaný ping pro svou skupinu, např. „sudo sysctl -w "
                           "net.ipv4.ping_group_range=\"0 2147483647\"“ (trvale v /etc/sysctl.d/), "
                           "nebo dejte programu schopnost CAP_NET_RAW: „sudo setcap cap_net_raw+ep Velmora2“.")
                            .arg(reason);
        // m_fd stays -1, which send() and recheckAvailability() test for.
        return false;
    }
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &SocketBufferBytes, sizeof SocketBufferBytes);
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &SocketBufferBytes, sizeof SocketBufferBytes);
    return true;
}

quint64 IcmpEngine::send(const EchoRequest &request)
{
    // The pre-increment makes the first ticket 1, so no ticket is ever 0.
    const quint64 ticket = ++m_nextTicket;
    // operator[] creates the entry; every exit below leaves it in place until complete() or
    // cancel() removes it.
    Request &entry = m_requests[ticket];
    entry.ttl = request.ttl;
    entry.timeoutMs = request.timeoutMs;
    // Without a socket the request still gets a ticket and a queued failure, with no failure kind
    // set.
    if (m_fd < 0) {
        failLater(ticket);
        return ticket;
    }
    QHostAddress literal;
    // A literal address skips DNS. An IPv6 literal is reported as unresolved because only IPv4 is
    // sent.
    if (literal.setAddress(request.host.trimmed())) {
        // This call to resolved() may transmit at once, but replies and send errors arrive only
        // through notifiers or queued calls, never inside send().
        if (literal.protocol() == QAbstractSocket::IPv4Protocol)
            resolved(ticket, literal.toString(), literal.toIPv4Address());
        else
            failLater(ticket, SendFailure::Unresolved);
        return ticket;
    }
    if (request.host.trimmed().isEmpty()) {
        failLater(ticket, SendFailure::Unresolved);
        return ticket;
    }
    // The callback ignores tickets that were cancelled meanwhile and takes the first IPv4 address.
    // A host with none completes as unresolved from within the callback.
    entry.lookupId = QHostInfo::lookupHost(request.host.trimmed(), this, [this, ticket](const QHostInfo &info) {
        auto it = m_requests.find(ticket);
        if (it == m_requests.end())
            return;
        // The finished lookup is unmarked so that cancel() and the destructor do not abort it.
        it->lookupId = -1;
        const auto addresses = info.addresses();
        for (const QHostAddress &address : addresses) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                resolved(ticket, address.toString(), address.toIPv4Address());
                return;
            }
        }
        EchoResult unresolved;
        unresolved.failure = SendFailure::Unresolved;
        complete(ticket, unresolved);
    });
    return ticket;
}

void IcmpEngine::cancel(quint64 ticket)
{
    auto it = m_requests.find(ticket);
    if (it == m_requests.end())
        return;
    if (it->lookupId >= 0)
        QHostInfo::abortHostLookup(it->lookupId);
    // Only sent requests appear in the sequence index and the deadline set.
    if (it->sent) {
        m_bySequence.remove(it->sequence);
        m_deadlines.erase({it->deadlineNs, ticket});
    }
    // A resolved request that is still waiting in the send queue is removed from it too.
    m_sendQueue.removeOne(ticket);
    m_requests.erase(it);
}

void IcmpEngine::resolved(quint64 ticket, const QString &target, quint32 address)
{
    Request &entry = m_requests[ticket];
    entry.target = target;
    entry.address = address;
    m_sendQueue.append(ticket);
    flushQueue();
}

void IcmpEngine::flushQueue()
{
    while (!m_sendQueue.isEmpty()) {
        // The limit of 65,535 sequences in use leaves at least one of the 65,536 numbers free, so
        // the search in sendOne() always ends.
        if (m_bySequence.size() >= 0xffff)
            return; // every sequence number is in use; a completion frees one and flushes again
        const quint64 ticket = m_sendQueue.first();
        auto it = m_requests.find(ticket);
        // An entry completed by a queued failure or a timeout may still sit in the queue; it is
        // dropped here.
        if (it == m_requests.end()) {
            m_sendQueue.removeFirst();
            continue;
        }
        // When the socket would block, the ticket stays at the head of the queue and the write
        // notifier resumes it later.
        if (!sendOne(ticket, *it))
            return;
        m_sendQueue.removeFirst();
    }
}

// False when the socket is full for now; the write notifier resumes the queue.
bool IcmpEngine::sendOne(quint64 ticket, Request &request)
{
    // The socket's TTL is changed only when it differs from the last one set. A failed setsockopt
    // leaves m_socketTtl as it was, so the next request tries again.
    if (request.ttl != m_socketTtl) {
        const int ttl = request.ttl;
        if (::setsockopt(m_fd, SOL_IP, IP_TTL, &ttl, sizeof ttl) == 0)
            m_socketTtl = ttl;
    }
    // The search starts at m_nextSequence and wraps from 0xffff to 0 through quint16 overflow,
    // skipping numbers still in flight.
    quint16 sequence = m_nextSequence;
    while (m_bySequence.contains(sequence))
        ++sequence;
    const QByteArray packet = icmp::echoRequest(m_identifier, sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(request.address);
    const auto transmit = [&] {
        return ::sendto(m_fd, packet.constData(), static_cast<size_t>(packet.size()), 0,
                        reinterpret_cast<const sockaddr *>(&to), sizeof to);
    };
    ssize_t written = transmit();
    // An ICMP error for an earlier request leaves a pending socket error that fails the next send once and
    // is cleared by it; only a second failure belongs to this request.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS)
        written = transmit();
    // On a full socket the sequence number is not consumed, and the same ticket is retried once
    // the socket is writable.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
        m_writeNotifier->setEnabled(true);
        return false;
    }
    // The sequence number advances even when the send fails, so a refused packet's number is not
    // reused next.
    m_nextSequence = static_cast<quint16>(sequence + 1);
    if (written < 0) {
        // No route, blackholed or refused locally: the device did not answer, and a trace can say why.
        failLater(ticket, SendFailure::Refused, errnoText(errno));
        // The failed request stays unsent in the map until its queued failure completes it;
        // returning true lets the queue move on.
        return true;
    }
    request.sent = true;
    request.sequence = sequence;
    request.sentNs = m_clock.nsecsElapsed();
    // Example: a timeout of 5000 ms puts the deadline 5,000,000,000 ns after the send.
    request.deadlineNs = request.sentNs + qint64(request.timeoutMs) * 1000000;
    m_bySequence.insert(sequence, ticket);
    // The set is ordered by deadline and then by ticket, so begin() is always the earliest
    // deadline and equal deadlines stay distinct.
    m_deadlines.insert({request.deadlineNs, ticket});
    armTimer();
    return true;
}

void IcmpEngine::readAll()
{
    char buffer[2048];
    int pendingErrors = 0;
    for (;;) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t length =
            ::recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (length < 0) {
            // A pending socket error is reported once before the queued replies; read on after it.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || ++pendingErrors > 4)
                break;
            continue;
        }
        const QByteArray bytes(buffer, static_cast<int>(length));
        std::optional<icmp::EchoMatch> match;
        // This is the source as recvfrom reports it; on the raw socket readIpPacket() overwrites
        // it from the IP header.
        quint32 source = ntohl(from.sin_addr.s_addr);
        if (m_datagram) {
            // The datagram socket delivers the ICMP message without an IP header, and the
            // identifier is not checked on this path.
            match = icmp::readIcmpMessage(bytes);
        } else {
            match = icmp::readIpPacket(bytes, &source);
            // The raw socket sees every echo reply of the host, so a reply carrying another
            // identifier belongs to someone else.
            if (match && match->identifier != m_identifier)
                continue;
        }
        if (!match)
            continue;
        EchoResult result;
        result.replied = true;
        result.kind = icmp::replyKind(match->type);
        result.source = dottedAddress(source);
        // matched() drops replies whose sequence number is no longer in flight, such as late
        // replies after a timeout.
        matched(match->sequence, result, match->type);
    }
    // Errors for the datagram socket are drained only after the ordinary reads.
    if (m_datagram)
        readErrorQueue();
}

void IcmpEngine::readErrorQueue()
{
    for (;;) {
        char data[512];
        char control[512];
        sockaddr_in from{};
        iovec vector{data, sizeof data};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t length = ::recvmsg(m_fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
        if (length < 0)
            break;
        // Fewer than 8 bytes cannot hold the quoted sequence number.
        if (length < icmp::HeaderSize)
            continue;
        // The queue gives back the header of our own request, which carries the sequence number.
        const QByteArray request(data, static_cast<int>(length));
        // Bytes 6 and 7 hold the sequence number, big-endian, as echoRequest() writes it.
        const auto sequence =
            static_cast<quint16>(static_cast<quint8>(request.at(6)) << 8 | static_cast<quint8>(request.at(7)));
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level != SOL_IP || header->cmsg_type != IP_RECVERR)
                continue;
            sock_extended_err error{};
            std::memcpy(&error, CMSG_DATA(header), sizeof error);
            // An error that did not come from ICMP, such as one raised locally, ends the request
            // with no reply, if its sequence number is still in flight.
            if (error.ee_origin != SO_EE_ORIGIN_ICMP) {
                auto it = m_bySequence.constFind(sequence);
                if (it != m_bySequence.cend())
                    complete(*it, EchoResult{false, ReplyKind::None, {}, m_requests.value(*it).target, 0});
                continue;
            }
            sockaddr_in offender{};
            // The offender is the address of the host or router that sent the ICMP error, and it
            // becomes the result's source.
            std::memcpy(&offender, SO_EE_OFFENDER(reinterpret_cast<sock_extended_err *>(CMSG_DATA(header))),
                        sizeof offender);
            EchoResult result;
            result.replied = true;
            result.kind = icmp::replyKind(error.ee_type);
            result.source = dottedAddress(ntohl(offender.sin_addr.s_addr));
            // Example: an expired TTL yields a TimeExceeded result from the router that dropped
            // the packet, which is what a trace needs.
            matched(sequence, result, error.ee_type);
        }
    }
}

void IcmpEngine::matched(quint16 sequence, const EchoResult &partial, int type)
{
    // A redirect only names a better first router on the segment; the packet was forwarded all the same, so the
    // request keeps waiting for its echo reply or its time-out.
    if (type == icmp::TypeRedirect)
        return;
    auto found = m_bySequence.constFind(sequence);
    if (found == m_bySequence.cend())
        return;
    const quint64 ticket = *found;
    const Request &request = m_requests.value(ticket);
    EchoResult result = partial;
    result.target = request.target;
    // The round-trip time is truncated to whole milliseconds: 1,999,999 ns gives 1 ms.
    result.rttMs = static_cast<int>((m_clock.nsecsElapsed() - request.sentNs) / 1000000);
    complete(ticket, result);
}

void IcmpEngine::failLater(quint64 ticket, SendFailure failure, const QString &text)
{
    // The queued call runs only after control returns to the event loop. The ticket is looked up
    // again there, so a cancel in between suppresses the result.
    QMetaObject::invokeMethod(
        this,
        [this, ticket, failure, text] {
            auto it = m_requests.constFind(ticket);
            if (it != m_requests.cend())
                complete(ticket, EchoResult{false, ReplyKind::None, {}, it->target, 0, failure, text});
        },
        Qt::QueuedConnection);
}

void IcmpEngine::complete(quint64 ticket, EchoResult result)
{
    auto it = m_requests.find(ticket);
    if (it == m_requests.end())
        return;
    // Unsent requests were never added to the sequence index or the deadline set.
    if (it->sent) {
        m_bySequence.remove(it->sequence);
        m_deadlines.erase({it->deadlineNs, ticket});
    }
    // The request is gone before the signal, so a slot that calls cancel() or send() works against
    // consistent state.
    m_requests.erase(it);
    Q_EMIT replied(ticket, result);
    // The freed sequence number may let a request waiting because all numbers were in use go out
    // now.
    if (!m_sendQueue.isEmpty() && m_bySequence.size() < 0xffff)
        flushQueue();
}

void IcmpEngine::expire()
{
    const qint64 now = m_clock.nsecsElapsed();
    // Each complete() erases the entry at begin(), so the loop moves on to the next deadline.
    while (!m_deadlines.empty() && m_deadlines.begin()->first <= now) {
        const quint64 ticket = m_deadlines.begin()->second;
        // A timeout is reported as no reply with no failure kind, carrying only the target.
        complete(ticket, EchoResult{false, ReplyKind::None, {}, m_requests.value(ticket).target, 0});
    }
    armTimer();
}

void IcmpEngine::armTimer()
{
    if (m_deadlines.empty()) {
        m_timeoutTimer.stop();
        return;
    }
    const qint64 waitNs = m_deadlines.begin()->first - m_clock.nsecsElapsed();
    // Rounding up keeps the timer from firing before the deadline: 1,200,000 ns gives 2 ms, and a
    // deadline already past gives 0.
    const int waitMs = waitNs <= 0 ? 0 : static_cast<int>((waitNs + 999999) / 1000000);
    // The timer is restarted only when it is idle or would fire too late. A timer left running for
    // a deadline already removed just fires early, and expire() re-arms it.
    if (!m_timeoutTimer.isActive() || m_timeoutTimer.remainingTime() > waitMs)
        m_timeoutTimer.start(waitMs);
}

} // namespace velmora
