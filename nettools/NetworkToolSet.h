#pragma once

#include "nettools/PingController.h"

#include <QObject>
#include <QString>

namespace velmora {

class IcmpProber;
class PingSweep;
class SshLauncher;
class TraceRoute;

// The network tools of one window over one shared ICMP prober: the ping sweep and its controller, the route
// traces and the SSH terminal launcher. Without a given prober the set opens its own ICMP engine.
class NetworkToolSet : public QObject
{
public:
    // prober may be null; a given prober is not owned and must outlive the set.
    NetworkToolSet(IcmpProber *prober, const QString &programDir, PingController::ElementSource elements,
                   QObject *parent = nullptr);

    IcmpProber *prober() const { return m_prober; }
    PingSweep *pingSweep() const { return m_sweep; }
    PingController *pingController() const { return m_controller; }
    TraceRoute *traceRoute() const { return m_trace; }
    SshLauncher *sshLauncher() const { return m_ssh; }

private:
    IcmpProber *m_prober;
    PingSweep *m_sweep;
    PingController *m_controller;
    TraceRoute *m_trace;
    SshLauncher *m_ssh;
};

} // namespace velmora
