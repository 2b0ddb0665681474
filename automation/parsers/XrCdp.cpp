// IOS-XR "show cdp neighbors detail".
#include "automation/parsers/CiscoCdpBlocks.h"
#include "automation/parsers/NeighbourParsers.h"

namespace velmora {

NeighbourRecords parseXrCdp(const QStringList &lines)
{
    return parsers::readCiscoCdpBlocks(lines);
}

} // namespace velmora
