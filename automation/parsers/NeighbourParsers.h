#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QStringList>

// Readers of neighbour tables, one per platform and command: lines of the device's answer in, one record per
// neighbour entry out, in the order the device printed them (parallel links stay separate records). Prompts,
// echoed commands, banners and totals are skipped; CR at line ends does not matter.
namespace velmora {

// Cisco IOS / IOS-XE "show lldp neighbors detail".
NeighbourRecords parseIosLldp(const QStringList &lines);
// Cisco NX-OS "show cdp neighbors detail" and "show lldp neighbors detail".
NeighbourRecords parseNxosCdp(const QStringList &lines);
NeighbourRecords parseNxosLldp(const QStringList &lines);
// Cisco IOS-XR "show cdp neighbors detail" and "show lldp neighbors detail".
NeighbourRecords parseXrCdp(const QStringList &lines);
NeighbourRecords parseXrLldp(const QStringList &lines);
// Arista EOS "show lldp neighbors detail".
NeighbourRecords parseEosLldp(const QStringList &lines);
// Juniper Junos "show lldp neighbors": the summary table, or the detail form of one interface.
NeighbourRecords parseJunosLldp(const QStringList &lines);
// HPE ProCurve / ArubaOS-Switch "show lldp info remote-device" in its detail form.
NeighbourRecords parseProcurveLldp(const QStringList &lines);
// Aruba AOS-CX "show lldp neighbor-info detail".
NeighbourRecords parseAoscxLldp(const QStringList &lines);

enum class NeighbourProtocol { Cdp, Lldp };

// The command that asks a platform for its neighbours (empty when the platform does not speak the protocol).
QString neighbourCommand(Platform platform, NeighbourProtocol protocol);
// Junos "show lldp neighbors interface <name>": the detail form of one interface, which carries the neighbour's
// management address that the summary table leaves out. Empty for a name that is not a plain interface name, so
// that nothing a device printed can add words of its own to the command.
QString junosLldpDetailCommand(const QString &interface);
// The reader for a platform's answer to that command; no records for an unknown pair.
NeighbourRecords parseNeighbours(Platform platform, NeighbourProtocol protocol, const QStringList &lines);

// The platform whose "show cdp neighbors detail" form an answer has: NX-OS ("Device ID:name", "Interface
// address(es):"), IOS-XR ("SysName :", the port on a line of its own) or otherwise IOS.
Platform cdpAnswerPlatform(const QStringList &lines);

} // namespace velmora
