#pragma once

#include <QMetaType>
#include <QString>

namespace velmora {

// What came back for one ICMP echo request.
enum class ReplyKind {
    None, // nothing arrived within the time-out, or the request could not be sent
    EchoReply,
    TimeExceeded,
    DestinationUnreachable,
    Other,
};

struct EchoRequest
{
    QString host; // dotted IPv4 address or a host name
    int timeoutMs = 5000;
    int ttl = 128;
};

// Why a request never left this machine; None for one that was sent (answered or not).
enum class SendFailure {
    None,
    Unresolved, // the host name gave no IPv4 address
    Refused,    // the local stack refused to send it (no route, for example)
};

struct EchoResult
{
    bool replied = false; // some ICMP reply to this request arrived in time
    ReplyKind kind = ReplyKind::None;
    QString source; // sender of the reply, empty when nothing came back
    QString target; // the address actually probed (the host name resolved), empty when unresolved
    int rttMs = 0;  // whole milliseconds
    SendFailure failure = SendFailure::None;
    QString failureText = {}; // the system's own words for a refusal
};

// A device counts as reachable only when it answered itself with an echo reply; an error sent by a router on
// the way says the opposite.
bool answered(const EchoResult &result);

} // namespace velmora

Q_DECLARE_METATYPE(velmora::EchoResult)
