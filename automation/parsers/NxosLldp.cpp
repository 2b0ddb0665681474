// NX-OS "show lldp neighbors detail".
#include "automation/parsers/CiscoLldpBlocks.h"
#include "automation/parsers/NeighbourParsers.h"

namespace velmora {

NeighbourRecords parseNxosLldp(const QStringList &lines)
{
    return parsers::readCiscoLldpBlocks(lines);
}

} // namespace velmora
