#pragma once

#include "nettools/EchoResult.h"

#include <QObject>

namespace velmora {

// The seam between the network tools and the ICMP echo facility: the real engine sends packets, tests put a
// fake behind the same interface for addresses they may not contact.
class IcmpProber : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Queues one request and returns its ticket (never 0). The result always arrives later through replied(),
    // never from inside send(), so callers can record the ticket first.
    virtual quint64 send(const EchoRequest &request) = 0;
    // Forgets a request; no result is delivered for it afterwards.
    virtual void cancel(quint64 ticket) = 0;
    // Empty when requests can be sent; otherwise a message for the user that says why not and how to allow it.
    virtual QString unavailableReason() const = 0;
    // Called by every command before it sends: a prober that could not send tries again (the administrator may
    // have allowed it since), so no restart is needed. Returns unavailableReason() afterwards.
    virtual QString recheckAvailability() { return unavailableReason(); }

Q_SIGNALS:
    void replied(quint64 ticket, const velmora::EchoResult &result);
};

} // namespace velmora
