/*
 * Builds the tools in dependency order: the prober first, which is an own IcmpEngine parented to
 * the set when none is given, then the sweep and trace over it, the controller over the sweep, and
 * the SSH launcher.
 */
#include "nettools/NetworkToolSet.h"

#include "nettools/IcmpEngine.h"
#include "nettools/PingSweep.h"
#include "nettools/SshLaunch.h"
#include "nettools/TraceRoute.h"

namespace velmora {

NetworkToolSet::NetworkToolSet(IcmpProber *prober, const QString &programDir, PingController::ElementSource elements,
                               QObject *parent)
    : QObject(parent), m_prober(prober ? prober : new IcmpEngine(this)), m_sweep(new PingSweep(m_prober, this)),
      m_controller(new PingController(m_sweep, std::move(elements), this)), m_trace(new TraceRoute(m_prober, this)),
      m_ssh(new SshLauncher(programDir, this))
{
}

} // namespace velmora
