#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QString>

namespace velmora {

// The same interface under its long and short names: "GigabitEthernet1/0/1", "Gi1/0/1" and "Gig1/0/1" give
// "gigabitethernet1/0/1"; "Eth1/1" and "Ethernet1/1" give "ethernet1/1"; "Po1" and "Port-channel1" give
// "port-channel1". Spaces are dropped and letters made small; names of unknown kinds (Junos "ge-0/0/0", a port
// number "25") are kept otherwise as they are. Only for comparing names.
QString canonicalInterfaceName(const QString &name);

// Whether two names mean the same interface.
bool sameInterface(const QString &a, const QString &b);

// The name in the short form the platform itself prints in its tables: "Gi1/0/1" on IOS, "Eth1/1" on NX-OS,
// "Hu0/0/0/1" on IOS-XR, "Et1" on EOS. Platforms without short forms, and names of unknown kinds, keep the
// name as given.
QString shortInterfaceName(const QString &name, Platform platform);

// The platform's own long form ("GigabitEthernet1/0/1", "Ethernet1/1", "TenGigE0/0/0/1", "Port-Channel1").
QString longInterfaceName(const QString &name, Platform platform);

} // namespace velmora
