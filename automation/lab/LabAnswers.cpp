// The answers of lab devices, in the layouts the real platforms print (blocks, tables, padding, "not
// advertised" fields, banners and totals), so that the readers meet in tests what they meet on a network.
#include "automation/lab/NeighbourLab.h"

#include "automation/parsers/DeviceVersion.h"
#include "automation/parsers/InterfaceNames.h"
#include "automation/parsers/NeighbourParsers.h"

namespace velmora::lab {

namespace {

// One neighbour of the device being written, seen from that device.
struct Peer
{
    QString local;   // own interface, long form
    QString bundle;  // own bundle of that interface
    QString remote;  // the neighbour's interface, long form
    // The neighbour device, pointing into the topology's device list, so a Peer is only usable
    // while that LabTopology lives and its list is unchanged.
    const LabDevice *device = nullptr;
    // The neighbour's position in the device list; the MAC and serial helpers turn it into the
    // same chassis id and serial number that the neighbour's own version answer shows.
    int index = 0;
};

// Collects every link that touches device, oriented so that local and bundle are this device's
// side; peers keep the order of topology.links, and two links to the same neighbour give two
// peers. A device with no links gives an empty list.
QList<Peer> peersOf(const LabTopology &t, int device)
{
    QList<Peer> peers;
    for (const LabLink &l : t.links) {
        // A link names its ends by device index; whichever end matches decides which interface and
        // bundle count as own.
        if (l.a == device)
            peers.append({l.aInterface, l.aBundle, l.bInterface, &t.devices.at(l.b), l.b});
        else if (l.b == device)
            peers.append({l.bInterface, l.bBundle, l.aInterface, &t.devices.at(l.a), l.a});
    }
    return peers;
}

// Keeps the low 16 bits as four lowercase hex digits, zero padded: 26 gives "001a", and 65562 also
// gives "001a" because the higher bits are masked off.
QString hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xffff, 4, 16, QLatin1Char('0'));
}

// The chassis MAC of device i in the dotted, colon and ProCurve forms.
QString macDotted(int i)
{
    // The upper and lower 16 bits of the index fill the last two groups, so device 26 gives
    // 5254.0000.001a.
    return QStringLiteral("5254.%1.%2").arg(hex4(i >> 16), hex4(i));
}
QString macColons(int i)
{
    // The same twelve hex digits cut into six pairs, so device 26 gives 52:54:00:00:00:1a.
    const QString h = QStringLiteral("5254") + hex4(i >> 16) + hex4(i);
    QStringList bytes;
    for (int k = 0; k < 12; k += 2)
        bytes << h.mid(k, 2);
    return bytes.join(u':');
}
QString macProcurve(int i)
{
    const QString h = QStringLiteral("5254") + hex4(i >> 16) + hex4(i);
    // The same twelve digits split after the sixth, so device 26 gives 525400-00001a.
    return h.left(6) + u'-' + h.mid(6);
}

// The platform string a CDP neighbour advertises; every platform other than NX-OS and IOS-XR falls
// back to the Catalyst string, though the CDP answers only ever list Cisco neighbours.
QString cdpPlatform(Platform p)
{
    switch (p) {
    case Platform::Nxos:
        return QStringLiteral("N9K-C93180YC-FX");
    case Platform::IosXr:
        return QStringLiteral("cisco ASR9K Series");
    default:
        return QStringLiteral("cisco WS-C3850-48P");
    }
}

// The system description a neighbour advertises in both CDP and LLDP answers; Unknown gives an
// empty string.
QString description(Platform p)
{
    switch (p) {
    case Platform::Ios:
        return QStringLiteral("Cisco IOS Software [Fuji], Catalyst L3 Switch Software (CAT3K_CAA-UNIVERSALK9-M), "
                              "Version 16.9.4, RELEASE SOFTWARE (fc2)");
    case Platform::Nxos:
        return QStringLiteral("Cisco Nexus Operating System (NX-OS) Software 9.3(8)");
    case Platform::IosXr:
        return QStringLiteral("7.3.2, ASR9K");
    case Platform::Eos:
        return QStringLiteral("Arista Networks EOS version 4.31.6M running on an Arista Networks DCS-7050SX-64");
    case Platform::Junos:
        return QStringLiteral("Juniper Networks, Inc. ex4300-48t Ethernet Switch, kernel JUNOS 21.4R3.15");
    case Platform::Procurve:
        return QStringLiteral("Aruba JL357A 2540-48G-PoE+-4SFP+ Switch, revision YC.16.10.0012");
    case Platform::Aoscx:
        return QStringLiteral("Aruba JL665A 6300F 48G CL4 PoE 4SFP56 Sw FL.10.11.1021");
    case Platform::Unknown:
        break;
    }
    return {};
}

// The port id a neighbour sends: Cisco IOS its short name, the others the name as they print it.
QString portIdOf(const Peer &p)
{
    // Used by the LLDP answers only: an IOS neighbour's port id is the short form from
    // shortInterfaceName, any other platform's is the long name from the topology. The CDP answers
    // print the long name directly.
    return p.device->platform == Platform::Ios ? shortInterfaceName(p.remote, Platform::Ios) : p.remote;
}

// Pads text to width-1 and adds one space, so a column is at least width characters but text is
// never cut and always keeps one separating space; padded("ge-0/0/1", 19) is the 8 characters, 10
// spaces of padding and the final space.
QString padded(const QString &text, int width)
{
    return text.leftJustified(width - 1) + u' ';
}

// The answer to the platform's version command. The serial-like numbers add a per-platform base to
// the device index, so device 7 shows FOC100007 on IOS and JPE300007 on EOS; Unknown gives an
// empty answer.
QString versionAnswer(const LabDevice &d, int i)
{
    const QString h = d.hostname;
    switch (d.platform) {
    case Platform::Ios:
        return QStringLiteral(
                   "Cisco IOS Software [Fuji], Catalyst L3 Switch Software (CAT3K_CAA-UNIVERSALK9-M), Version 16.9.4, "
                   "RELEASE SOFTWARE (fc2)\nTechnical Support: http://www.cisco.com/techsupport\nCopyright (c) "
                   "1986-2019 by Cisco Systems, Inc.\n\nROM: IOS-XE ROMMON\n\n%1 uptime is 3 weeks, 2 days, 4 hours\n"
                   "Uptime for this control processor is 3 weeks, 2 days, 4 hours\nSystem image file is "
                   "\"flash:packages.conf\"\n\ncisco WS-C3850-48P (MIPS) processor with 4194304K bytes of memory.\n"
                   "Processor board ID FOC%2\n\nConfiguration register is 0x102\n")
            .arg(h, QString::number(100000 + i));
    case Platform::Nxos:
        return QStringLiteral("Cisco Nexus Operating System (NX-OS) Software\nTAC support: http://www.cisco.com/tac\n"
                              "\nSoftware\n  BIOS: version 07.69\n  NXOS: version 9.3(8)\n\nHardware\n  cisco "
                              "Nexus9000 C93180YC-FX Chassis\n  Processor Board ID FDO%2\n\n  Device name: %1\n  "
                              "bootflash:   53298520 kB\nKernel uptime is 12 day(s), 3 hour(s), 4 minute(s), 5 "
                              "second(s)\n")
            .arg(h, QString::number(200000 + i));
    case Platform::IosXr:
        return QStringLiteral("Cisco IOS XR Software, Version 7.3.2\nCopyright (c) 2013-2021 by Cisco Systems, Inc."
                              "\n\nROM: System Bootstrap, Version 2.04\n\n%1 uptime is 5 weeks, 1 day, 2 hours\n"
                              "System image file is \"bootflash:disk0/asr9k-os-mbi-7.3.2/0x100305/mbiasr9k-rsp3.vm\""
                              "\n\ncisco ASR9K Series (Intel 686 F6M14S4) processor with 12582912K bytes of memory.\n")
            .arg(h);
    case Platform::Eos:
        return QStringLiteral("Arista DCS-7050SX-64\nHardware version:    01.11\nSerial number:       JPE%1\n"
                              "System MAC address:  %2\n\nSoftware image version: 4.31.6M\nArchitecture:           "
                              "i686\nInternal build version: 4.31.6M-39953990.4316M\n\nUptime:                 2 "
                              "weeks, 1 day, 3 hours and 4 minutes\nTotal memory:           3978148 kB\n")
            .arg(QString::number(300000 + i), macDotted(i));
    case Platform::Junos:
        return QStringLiteral("Hostname: %1\nModel: ex4300-48t\nJunos: 21.4R3.15\nJUNOS OS Kernel 64-bit  "
                              "[20230412.c0ff1e2_builder_stable_12]\nJUNOS OS libs [20230412.c0ff1e2_builder_stable_12]"
                              "\nJUNOS Web Management [21.4R3.15]\n\n{master:0}\n")
            .arg(h);
    case Platform::Procurve:
        // The hostname is padded to 41 characters, leaving trailing spaces on the System Name
        // line; the base MAC uses the hyphenated form.
        return QStringLiteral("\n Status and Counters - General System Information\n\n  System Name        : %1\n"
                              "  System Contact     : \n  System Location    : \n\n  MAC Age Time (sec) : 300\n\n"
                              "  Software revision  : YC.16.10.0012        Base MAC Addr      : %2\n"
                              "  ROM Version        : YC.16.01.0002        Serial Number      : SG%3\n")
            .arg(h.leftJustified(41), macProcurve(i), QString::number(400000 + i));
    case Platform::Aoscx:
        return QStringLiteral("Hostname           : %1\nSystem Description : FL.10.11.1021\nSystem Contact     :\n"
                              "System Location    :\n\nVendor             : Aruba\nProduct Name       : JL665A 6300F "
                              "48G CL4 PoE 4SFP56 Sw\nChassis Serial Nbr : SG%2\nBase MAC Address   : %3\n"
                              "ArubaOS-CX Version : FL.10.11.1021\n\nTime Zone          : UTC\n")
            .arg(h, QString::number(500000 + i), macProcurve(i));
    case Platform::Unknown:
        break;
    }
    return {};
}

// One dashed block per Cisco neighbour. Addresses print only for the families the neighbour has,
// so a neighbour with neither leaves the "Entry address(es):" heading with nothing under it.
QString iosCdp(const QList<Peer> &peers)
{
    QString out;
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        out += QStringLiteral("-------------------------\nDevice ID: %1\nEntry address(es): \n").arg(d.hostname);
        if (!d.ipv4.isEmpty())
            out += QStringLiteral("  IP address: %1\n").arg(d.ipv4);
        if (!d.ipv6.isEmpty())
            out += QStringLiteral("  IPv6 address: %1  (global unicast)\n").arg(d.ipv6);
        out += QStringLiteral("Platform: %1,  Capabilities: Router Switch IGMP \nInterface: %2,  Port ID (outgoing "
                              "port): %3\nHoldtime : 151 sec\n\nVersion :\n%4\n\nadvertisement version: 2\n"
                              "Duplex: full\n\n")
                   .arg(cdpPlatform(d.platform), p.local, p.remote, description(d.platform));
    }
    return out;
}

QString nxosCdp(const QList<Peer> &peers)
{
    QString out;
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // Only an NX-OS neighbour gets a serial appended to its Device ID, using the same 200000
        // base as its own version answer, so neighbour 4 prints "Device ID:name(FDO200004)" with
        // no space after the colon.
        const QString serial = d.platform == Platform::Nxos ? QStringLiteral("(FDO%1)").arg(200000 + p.index) : QString();
        QString addresses;
        if (!d.ipv4.isEmpty())
            addresses += QStringLiteral("    IPv4 Address: %1\n").arg(d.ipv4);
        if (!d.ipv6.isEmpty())
            addresses += QStringLiteral("    IPv6 Address: %1\n").arg(d.ipv6);
        // The number of addresses the neighbour has, 0 to 2, printed after "Interface
        // address(es):".
        const int count = int(!d.ipv4.isEmpty()) + int(!d.ipv6.isEmpty());
        // %4 appears twice, so the same address list is printed under both the interface and the
        // management address headings.
        out += QStringLiteral("----------------------------------------\nDevice ID:%1%2\nSystem Name: %1\n\n"
                              "Interface address(es): %3\n%4Platform: %5, Capabilities: Router Switch IGMP Filtering "
                              "Supports-STP-Dispute\nInterface: %6, Port ID (outgoing port): %7\nHoldtime: 137 sec\n\n"
                              "Version:\n%8\n\nAdvertisement Version: 2\n\nNative VLAN: 1\nDuplex: full\n\nMTU: 1500\n"
                              "Mgmt address(es):\n%4")
                   .arg(d.hostname, serial, QString::number(count), addresses, cdpPlatform(d.platform), p.local,
                        p.remote, description(d.platform));
    }
    return out;
}

QString xrCdp(const QList<Peer> &peers)
{
    QString out;
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // Unlike the IOS block, this one repeats the hostname on a SysName line and puts Interface
        // and Port ID on separate lines.
        out += QStringLiteral("-------------------------\nDevice ID: %1\nSysName : %1\nEntry address(es): \n")
                   .arg(d.hostname);
        if (!d.ipv4.isEmpty())
            out += QStringLiteral("  IPv4 address: %1\n").arg(d.ipv4);
        if (!d.ipv6.isEmpty())
            out += QStringLiteral("  IPv6 address: %1\n").arg(d.ipv6);
        out += QStringLiteral("Platform: %1,  Capabilities: Router Switch IGMP\nInterface: %2\nPort ID (outgoing "
                              "port): %3\nHoldtime : 134 sec\n\nVersion :\n%4\n\nadvertisement version: 2\n"
                              "Duplex: full\n\n")
                   .arg(cdpPlatform(d.platform), p.local, p.remote, description(d.platform));
    }
    return out;
}

// IOS and IOS-XR: dashed blocks with an indented address list and a multi-line system description.
QString ciscoLldp(const QList<Peer> &peers, Platform own)
{
    // Only the IOS-XR answer opens with a timestamp and the capability legend; the IOS answer
    // starts directly with the first block.
    const bool xr = own == Platform::IosXr;
    QString out = xr ? QStringLiteral("Wed Dec 16 09:12:01.115 UTC\nCapability codes:\n        (R) Router, (B) Bridge, "
                                      "(T) Telephone, (C) DOCSIS Cable Device\n        (W) WLAN Access Point, (P) "
                                      "Repeater, (S) Station, (O) Other\n\n")
                     : QString();
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // IOS names the local interface in short form under "Local Intf", IOS-XR in long form
        // under "Local Interface"; the chassis id is the neighbour's dotted MAC.
        out += QStringLiteral("------------------------------------------------\n%1: %2\nChassis id: %3\nPort id: %4\n"
                              "Port Description: %5\nSystem Name: %6\n\nSystem Description: \n%7\n\n"
                              "Time remaining: 101 seconds\n")
                   .arg(xr ? QStringLiteral("Local Interface") : QStringLiteral("Local Intf"),
                        xr ? p.local : shortInterfaceName(p.local, Platform::Ios), macDotted(p.index), portIdOf(p),
                        p.remote, d.hostname, description(d.platform));
        if (xr)
            out += QStringLiteral("Hold Time: 120 seconds\n");
        out += QStringLiteral("System Capabilities: B,R\nEnabled Capabilities: B,R\n");
        // With neither address the block says they are not advertised instead of printing an empty
        // list.
        if (d.ipv4.isEmpty() && d.ipv6.isEmpty()) {
            out += QStringLiteral("Management Addresses - not advertised\n");
        } else {
            out += QStringLiteral("Management Addresses:\n");
            if (!d.ipv4.isEmpty())
                out += xr ? QStringLiteral("  IPv4 address: %1\n").arg(d.ipv4) : QStringLiteral("    IP: %1\n").arg(d.ipv4);
            if (!d.ipv6.isEmpty())
                out += xr ? QStringLiteral("  IPv6 address: %1\n").arg(d.ipv6) : QStringLiteral("    IPV6: %1\n").arg(d.ipv6);
        }
        // IOS-XR blocks close with the neighbour's MAC in colon form, IOS blocks with
        // autonegotiation, media and VLAN lines.
        out += xr ? QStringLiteral("\nPeer MAC Address: %1\n\n\n").arg(macColons(p.index))
                  : QStringLiteral("Auto Negotiation - supported, enabled\nPhysical media capabilities:\n    "
                                   "1000baseT(FD)\n    100base-TX(FD)\nMedia Attachment Unit type: 30\nVlan ID: 1\n\n");
    }
    // The total is the number of peers; with no peers the answer is only the IOS-XR header, if
    // any, and "Total entries displayed: 0".
    out += QStringLiteral("\nTotal entries displayed: %1\n").arg(peers.size());
    return out;
}

QString nxosLldp(const QList<Peer> &peers)
{
    // The header carries the summary table's column titles but no rows; each neighbour then
    // follows as a detail block.
    QString out = QStringLiteral("Capability codes:\n  (R) Router, (B) Bridge, (T) Telephone, (C) DOCSIS Cable Device\n"
                                 "  (W) WLAN Access Point, (P) Repeater, (S) Station, (O) Other\nDevice ID            "
                                 "Local Intf      Hold-time  Capability  Port ID  \n\n");
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        const QString none = QStringLiteral("not advertised");
        // A missing address family prints as "not advertised" instead of being left out, so every
        // block has both Management Address lines.
        out += QStringLiteral("Chassis id: %1\nPort id: %2\nLocal Port id: %3\nPort Description: %4\nSystem Name: %5\n"
                              "System Description: %6\nTime remaining: 91 seconds\nSystem Capabilities: B, R\n"
                              "Enabled Capabilities: B, R\nManagement Address: %7\nManagement Address IPV6: %8\n"
                              "Vlan ID: 1\n\n\n")
                   .arg(macDotted(p.index), portIdOf(p), shortInterfaceName(p.local, Platform::Nxos), p.remote,
                        d.hostname, description(d.platform), d.ipv4.isEmpty() ? none : d.ipv4,
                        d.ipv6.isEmpty() ? none : d.ipv6);
    }
    out += QStringLiteral("Total entries displayed: %1\n").arg(peers.size());
    return out;
}

QString eosLldp(const QList<Peer> &peers)
{
    QString out;
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // One block per link, headed by the own interface in long form; the neighbour is named by
        // its dotted chassis MAC and quoted port id.
        out += QStringLiteral("Interface %1 detected 1 LLDP neighbors:\n\n  Neighbor %2/\"%3\", age 12 seconds\n"
                              "  Discovered 2 days, 1:11:08 ago; Last changed 2 days, 1:11:08 ago\n"
                              "  - Chassis ID type: MAC address (4)\n    Chassis ID     : %2\n"
                              "  - Port ID type: Interface name (5)\n    Port ID     : \"%3\"\n"
                              "  - Time To Live: 120 seconds\n  - Port Description: \"%4\"\n"
                              "  - System Name: \"%5\"\n  - System Description: \"%6\"\n"
                              "  - System Capabilities : Bridge, Router\n    Enabled Capabilities: Bridge, Router\n")
                   .arg(p.local, macDotted(p.index), portIdOf(p), p.remote, d.hostname, description(d.platform));
        // With no address the management field falls back to the neighbour's MAC under the
        // Ethernet subtype, so each block names at least one management address.
        if (d.ipv4.isEmpty() && d.ipv6.isEmpty())
            out += QStringLiteral("  - Management Address Subtype: Ethernet (6)\n    Management Address        : %1\n"
                                  "    Interface Number Subtype  : Unknown (1)\n    Interface Number          : 0\n"
                                  "    OID String                : \n")
                       .arg(macDotted(p.index));
        if (!d.ipv4.isEmpty())
            out += QStringLiteral("  - Management Address Subtype: IPv4 (1)\n    Management Address        : %1\n"
                                  "    Interface Number Subtype  : ifIndex (2)\n    Interface Number          : "
                                  "999001\n    OID String                : \n")
                       .arg(d.ipv4);
        if (!d.ipv6.isEmpty())
            out += QStringLiteral("  - Management Address Subtype: IPv6 (2)\n    Management Address        : %1\n"
                                  "    Interface Number Subtype  : ifIndex (2)\n    Interface Number          : "
                                  "999001\n    OID String                : \n")
                       .arg(d.ipv6);
        // A non-empty own bundle marks link aggregation as enabled with a nonzero port id; an
        // unbundled port shows it disabled with port id 0.
        out += QStringLiteral("  - IEEE802.1 Port VLAN ID: 1\n  - IEEE802.1/IEEE802.3 Link Aggregation\n"
                              "    Link Aggregation Status: %1\n    Port ID                : %2\n"
                              "  - IEEE802.3 Maximum Frame Size: 9236 bytes\n\n")
                   .arg(p.bundle.isEmpty() ? QStringLiteral("Capable, Disabled (0x01)")
                                           : QStringLiteral("Capable, Enabled (0x03)"),
                        p.bundle.isEmpty() ? QStringLiteral("0") : QStringLiteral("1000010"));
    }
    return out;
}

QString junosLldp(const QList<Peer> &peers)
{
    // A fixed-width summary table: padded keeps each column at least its width and always one
    // space apart, even when a name is too long. It carries no management addresses.
    QString out = QStringLiteral("Local Interface    Parent Interface    Chassis Id          Port info          "
                                 "System Name\n");
    for (const Peer &p : peers) {
        // Parent Interface shows "-" when the local port belongs to no bundle.
        out += padded(p.local, 19) + padded(p.bundle.isEmpty() ? QStringLiteral("-") : p.bundle, 20) +
               padded(macColons(p.index), 20) + padded(portIdOf(p), 19) + p.device->hostname + u'\n';
    }
    out += QStringLiteral("\n{master:0}\n");
    return out;
}

// "show lldp neighbors interface X": the detail of one link, the only Junos form that names the management address.
QString junosLldpDetail(const Peer &p, int slot)
{
    // slot is the peer's position in the list and sets the Index to slot+1 and the numeric local
    // and remote port ids to 500+slot and 600+slot; the second peer shows Index 2, Local Port ID
    // 501 and Port ID 601.
    const LabDevice &d = *p.device;
    QString out = QStringLiteral("LLDP Neighbor Information:\nLocal Information:\nIndex: %1 Time to live: 120 Time mark: "
                                 "Wed Dec 16 10:01:02 2026 Age: 12 secs\nLocal Interface    : %2\nParent Interface   : "
                                 "%3\nLocal Port ID      : %4\nAgeout Count       : 0\n\nNeighbour Information:\n"
                                 "Chassis type       : Mac address\nChassis ID         : %5\nPort type          : "
                                 "Locally assigned\nPort ID            : %6\nPort description   : %7\n"
                                 "System name        : %8\n\nSystem Description : %9\n\n")
                      .arg(QString::number(slot + 1), p.local, p.bundle.isEmpty() ? QStringLiteral("-") : p.bundle,
                           QString::number(500 + slot), macColons(p.index), QString::number(600 + slot), p.remote,
                           d.hostname, description(d.platform));
    out += QStringLiteral("System capabilities\n        Supported: Bridge Router\n        Enabled  : Bridge Router\n\n");
    // Appends one Management Info block per address family the neighbour has; a neighbour with
    // neither gets none, and the answer goes straight to the prompt line.
    const auto management = [&](const char *type, const QString &address) {
        out += QStringLiteral("Management Info\n        Type              : %1\n        Address           : %2\n"
                              "        Port ID           : 1\n        Subtype           : 1\n        Interface "
                              "Subtype : ifIndex(2)\n        OID               : 1.3.6.1.2.1.31.1.1.1.1.1.\n\n")
                   .arg(QLatin1String(type), address);
    };
    if (!d.ipv4.isEmpty())
        management("IPv4", d.ipv4);
    if (!d.ipv6.isEmpty())
        management("IPv6", d.ipv6);
    out += QStringLiteral("{master:0}\n");
    return out;
}

QString procurveLldp(const QList<Peer> &peers)
{
    QString out = QStringLiteral("\n LLDP Remote Device Information Detail\n\n");
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // leftJustified pads but never cuts, so the port id, hostname and port description widths
        // are minimums; only the system description is cut, to its first 60 characters.
        out += QStringLiteral("  Local Port   : %1\n  ChassisType  : mac-address         \n  ChassisId    : %2  "
                              "          \n  PortType     : interface-name                                            "
                              "\n  PortId       : %3\n  SysName      : %4\n  System Descr : %5\n  PortDescr    : %6\n"
                              "  Pvid         : 1                        \n\n  System Capabilities Supported  : "
                              "bridge, router\n  System Capabilities Enabled    : bridge, router\n\n  Remote "
                              "Management Address\n")
                   .arg(p.local, macProcurve(p.index), portIdOf(p).leftJustified(58), d.hostname.leftJustified(32),
                        description(d.platform).left(60), p.remote.leftJustified(60));
        // Each address family present adds a Type and Address pair; a neighbour with neither
        // leaves the heading with no entries.
        if (!d.ipv4.isEmpty())
            out += QStringLiteral("     Type    : ipv4\n     Address : %1\n").arg(d.ipv4);
        if (!d.ipv6.isEmpty())
            out += QStringLiteral("     Type    : ipv6\n     Address : %1\n").arg(d.ipv6);
        out += QStringLiteral("\n------------------------------------------------------------------------------\n");
    }
    return out;
}

QString aoscxLldp(const QList<Peer> &peers)
{
    // A line of 80 dashes opens each neighbour block.
    const QString rule(80, u'-');
    // The header total is the number of peers, so two links to the same neighbour count as two
    // entries.
    QString out = QStringLiteral("LLDP Neighbor Information\n=========================\n\nTotal Neighbor Entries      "
                                 "    : %1\nTotal Neighbor Entries Deleted  : 0\nTotal Neighbor Entries Dropped  : 0\n"
                                 "Total Neighbor Entries Aged-Out : 0\n")
                      .arg(peers.size());
    for (const Peer &p : peers) {
        const LabDevice &d = *p.device;
        // One address per neighbour, the IPv4 one when there is one.
        const QString address = d.ipv4.isEmpty() ? d.ipv6 : d.ipv4;
        // When the neighbour has neither family the Management-Address field is printed empty.
        out += QStringLiteral("%1\nPort                           : %2\nNeighbor Entries               : 1\n"
                              "Neighbor Entries Deleted       : 0\nNeighbor Entries Dropped       : 0\n"
                              "Neighbor Entries Aged-Out      : 0\nNeighbor Chassis-Name          : %3\n"
                              "Neighbor Chassis-Description   : %4\nNeighbor Chassis-ID            : %5\n"
                              "Neighbor Management-Address    : %6\nChassis Capabilities Available : Bridge, Router\n"
                              "Chassis Capabilities Enabled   : Bridge, Router\nNeighbor Port-ID               : %7\n"
                              "Neighbor Port-Desc             : %8\nNeighbor Port VLAN ID          : 1\n"
                              "TTL                            : 120\n")
                   .arg(rule, p.local, d.hostname, description(d.platform), macColons(p.index), address, portIdOf(p),
                        p.remote);
    }
    return out;
}

// Chooses the LLDP layout by the answering device's own platform; IOS and IOS-XR share one writer,
// told apart by own. Unknown gives an empty answer.
QString lldpAnswer(const QList<Peer> &peers, Platform own)
{
    switch (own) {
    case Platform::Ios:
    case Platform::IosXr:
        return ciscoLldp(peers, own);
    case Platform::Nxos:
        return nxosLldp(peers);
    case Platform::Eos:
        return eosLldp(peers);
    case Platform::Junos:
        return junosLldp(peers);
    case Platform::Procurve:
        return procurveLldp(peers);
    case Platform::Aoscx:
        return aoscxLldp(peers);
    case Platform::Unknown:
        break;
    }
    return {};
}

} // namespace

// Builds each command and its answer for one device, as UTF-8 bytes: the version answer first,
// then "show hostname" for EOS, then CDP for the three Cisco platforms, then LLDP, then for Junos
// one detail answer per link. Only CDP is filtered to Cisco neighbours; LLDP lists all of them.
QList<LabAnswer> deviceAnswers(const LabTopology &topology, int device)
{
    // at() requires device to be a valid index into topology.devices.
    const LabDevice &d = topology.devices.at(device);
    const QList<Peer> peers = peersOf(topology, device);
    QList<LabAnswer> answers;
    answers.append({versionCommand(d.platform), versionAnswer(d, device).toUtf8()});
    // Only EOS also answers "show hostname", printing the hostname as both Hostname and FQDN.
    if (d.platform == Platform::Eos)
        answers.append({QStringLiteral("show hostname"),
                        QStringLiteral("Hostname: %1\nFQDN:     %1\n").arg(d.hostname).toUtf8()});
    // CDP answers list only neighbours on IOS, NX-OS or IOS-XR, the same filter expectedNeighbours
    // applies when cdp is set.
    QList<Peer> cisco;
    for (const Peer &p : peers) {
        const Platform other = p.device->platform;
        if (other == Platform::Ios || other == Platform::Nxos || other == Platform::IosXr)
            cisco.append(p);
    }
    // Non-Cisco platforms get no CDP answer at all, not an empty one.
    if (d.platform == Platform::Ios)
        answers.append({neighbourCommand(d.platform, NeighbourProtocol::Cdp), iosCdp(cisco).toUtf8()});
    else if (d.platform == Platform::Nxos)
        answers.append({neighbourCommand(d.platform, NeighbourProtocol::Cdp), nxosCdp(cisco).toUtf8()});
    else if (d.platform == Platform::IosXr)
        answers.append({neighbourCommand(d.platform, NeighbourProtocol::Cdp), xrCdp(cisco).toUtf8()});
    // Every platform gets an LLDP answer, even with no peers, where the layouts shrink to their
    // headers, totals or nothing.
    answers.append({neighbourCommand(d.platform, NeighbourProtocol::Lldp), lldpAnswer(peers, d.platform).toUtf8()});
    if (d.platform == Platform::Junos) {
        // The detail command is keyed by the local interface, so two peers on the same local
        // interface would give the same command twice.
        for (int slot = 0; slot < peers.size(); ++slot)
            answers.append({junosLldpDetailCommand(peers.at(slot).local), junosLldpDetail(peers.at(slot), slot).toUtf8()});
    }
    return answers;
}

} // namespace velmora::lab
