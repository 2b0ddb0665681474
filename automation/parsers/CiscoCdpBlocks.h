#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QStringList>

namespace velmora::parsers {

// The "show cdp neighbors detail" blocks of NX-OS and IOS-XR. Each block starts at "Device ID"; NX-OS writes
// "Device ID:name", lists "Interface address(es):" and "Mgmt address(es):" with "IPv4 Address:" lines and puts
// the port on the interface line after one space; IOS-XR adds "SysName :" and writes "Port ID (outgoing port):"
// on a line of its own. The name is the system name, else the device ID without its serial number.
NeighbourRecords readCiscoCdpBlocks(const QStringList &lines);

} // namespace velmora::parsers
