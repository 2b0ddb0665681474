// The reader of "sh int status" answers and the texts made from its ports.
#include "FuzzSupport.h"

#include "automation/parsers/PortStatus.h"
#include "automation/runner/RemoteLines.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = splitRemoteLines(fuzz::bytes(data, size));
    const QList<PortEntry> ports = parsePortStatus(lines);
    FUZZ_CHECK(ports.size() <= lines.size());
    trunkPortsText(ports);
    for (const PortEntry &port : ports) {
        FUZZ_CHECK(port.mode == QLatin1String("access") || port.mode == QLatin1String("trunk"));
        portInfoLine(lines, port.name, QStringLiteral("-"));
    }
    portStatusWindowWidth(int(ports.size()));
    return 0;
}
