// IOS-XR "show lldp neighbors detail".
#include "automation/parsers/CiscoLldpBlocks.h"
#include "automation/parsers/NeighbourParsers.h"

namespace velmora {

NeighbourRecords parseXrLldp(const QStringList &lines)
{
    return parsers::readCiscoLldpBlocks(lines);
}

} // namespace velmora
