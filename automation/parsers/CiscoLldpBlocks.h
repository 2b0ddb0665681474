#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QStringList>

namespace velmora::parsers {

// The "Key: value" neighbour blocks that IOS, IOS-XE, NX-OS and IOS-XR print for "show lldp neighbors detail".
// They differ in the tags of the local interface ("Local Intf", "Local Port id", "Local Interface") and of the
// addresses (an indented list under "Management Addresses:", or "Management Address:" and "Management Address
// IPV6:" lines), in whether dashes separate the blocks, and in where the system description starts; one reader
// takes all of them. A block ends at a line of dashes, or when its local interface or chassis id comes again.
NeighbourRecords readCiscoLldpBlocks(const QStringList &lines);

} // namespace velmora::parsers
