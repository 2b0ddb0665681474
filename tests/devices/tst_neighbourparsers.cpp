// Readers of neighbour and version answers of seven platforms against recorded outputs; the table of platforms is
// one list, kept in one file so that a platform cannot be left out.
#include "automation/parsers/CdpNeighbours.h"
#include "automation/parsers/DeviceVersion.h"
#include "automation/parsers/InterfaceNames.h"
#include "automation/parsers/NeighbourParsers.h"
#include "tests/devices/DeviceAnswers.h"

#include <QTest>

using namespace velmora;

namespace {

// Reads a file under neighbours/ in the test data. A file that cannot be opened gives an empty
// array, which fixtures() catches with its emptiness check.
QByteArray neighbourFixture(const QString &name)
{
    QFile file(test::testData(QStringLiteral("neighbours/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fixture's lines as the runner hands them over; with crlf, every line ends in CR LF and keeps its CR, as a
// reader that splits at LF alone would see it (the harder case for the parsers).
QStringList fixtureLines(const QString &name, bool crlf)
{
    QByteArray bytes = neighbourFixture(name);
    // Without crlf, the bytes go through test::answerLines, the same splitter the lab test uses.
    if (!crlf)
        return test::answerLines(bytes);
    bytes.replace("\n", "\r\n");
    // After every LF becomes CR LF, splitting at LF alone leaves a CR on each line. For example,
    // "a\nb\n" becomes "a\r", "b\r" and a trailing empty piece, which is dropped. A file without a
    // final LF has no empty piece, so its last line is kept, without a CR.
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// local|name|port|ipv4s|ipv6s|capabilities, lists joined by commas.
QString row(const NeighbourRecord &r)
{
    // No canonical form is applied. The expected rows therefore fix the exact interface spelling
    // and capability order each reader returns, e.g. Gi1/0/1 from IOS LLDP but Ethernet1/1 from
    // NX-OS CDP.
    return QStringList{r.localInterface, r.systemName,          r.remotePort,
                       r.ipv4.join(u','), r.ipv6.join(u','), r.capabilities.join(u',')}
        .join(u'|');
}

// The parser's record order is kept, and fixtures() compares this list exactly, so order matters
// there.
QStringList rows(const NeighbourRecords &records)
{
    QStringList result;
    for (const NeighbourRecord &r : records)
        result.append(row(r));
    return result;
}

} // namespace

class NeighbourParsersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void descriptionsAndChassis_data();
    void descriptionsAndChassis();
    void cdpWindowReadsOtherPlatforms_data();
    void cdpWindowReadsOtherPlatforms();
    void junosDetailForm();
    void versions_data();
    void versions();
    void promptsAndShowHostname_data();
    void promptsAndShowHostname();
    void interfaceNames_data();
    void interfaceNames();
    void interfaceForms_data();
    void interfaceForms();
};

// There is one row per recorded answer file, and the file path doubles as the row tag. The
// platform travels as an int and is turned back with Platform(platform). cdp picks the protocol,
// and expected lists row() strings in the order the reader must return them.
void NeighbourParsersTest::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("platform");
    QTest::addColumn<bool>("cdp");
    QTest::addColumn<QStringList>("expected");
    const auto add = [](const char *file, Platform p, bool cdp, const QStringList &expected) {
        QTest::newRow(file) << QString::fromLatin1(file) << int(p) << cdp << expected;
    };
    // These are capability lists repeated across the NX-OS CDP rows; each is appended after the
    // last '|'.
    const QString nx = QStringLiteral("Router,Switch,Supports-STP-Dispute");
    const QString nxIgmp = QStringLiteral("Router,Switch,IGMP Filtering,Supports-STP-Dispute");

    // An empty first field is a record with no local interface. In the last row the system name is
    // empty as well, yet the record is still produced.
    add("ios/lldp-neighbors-detail/ios-ap-and-dragonfly-ipv6-mgmt-no-local-intf.txt", Platform::Ios, false,
        {u"|system1|0|172.31.176.154||Bridge"_qs,
         u"|system2|0004.7a2a.bbbb|10.132.14.52|7DFF:7DFF:7DFF:7DFF:7DFF:7DFD|Station"_qs,
         u"|system3|0004.7a2a.cccc|10.132.14.53|7DFF:7DFF:7DFF:7DFF:7DFF:7DFE|Station"_qs,
         u"||port-001.ploobdfad|10.176.0.245||Bridge,Station"_qs});
    // Four links to one neighbour stay four records, in the reader's order: Gi2/0/15 comes before
    // Gi1/0/16, so the records are not sorted by interface.
    add("ios/lldp-neighbors-detail/ios-c3750e-four-parallel-links-same-chassis.txt", Platform::Ios, false,
        {u"Gi2/0/15|R5|Gi1/0/4|10.9.1.1||Bridge,Router"_qs, u"Gi1/0/16|R5|Gi1/0/2|10.9.1.1||Bridge,Router"_qs,
         u"Gi1/0/17|R5|Gi1/0/3|10.9.1.1||Bridge,Router"_qs, u"Gi1/0/15|R5|Gi1/0/1|10.9.1.1||Bridge,Router"_qs});
    add("ios/lldp-neighbors-detail/ios-c9k-fqdn-and-nec-phone-no-mgmt.txt", Platform::Ios, false,
        {u"Gi1/1/2|sdalab-bldg1-as01.devices.example.com|Gi1/0/16|172.16.1.1||Bridge,Router"_qs,
         u"Gi1/0/1|NEC IP Phone|0060.abbc.abbc|||Bridge,Telephone"_qs});
    // A neighbour that advertises nothing still gives a record, with name, addresses and
    // capabilities empty.
    add("ios/lldp-neighbors-detail/ios-everything-not-advertised-med.txt", Platform::Ios, false,
        {u"Gi1/0/19||6400.33ff.4444|||"_qs});
    add("ios/lldp-neighbors-detail/ios-iol-service-instance-line.txt", Platform::Ios, false,
        {u"Et0/0|SW-MGMT.cisco.com|Et0/1|192.168.128.102||Bridge,Router"_qs});
    add("ios/lldp-neighbors-detail/ios-juniper-no-sysname-hp1820-aruba-ap-poe.txt", Platform::Ios, false,
        {u"Gi1/0/2||502|||Bridge,Router"_qs, u"Gi1/0/1|HpSwitch|94f1.2879.5555|192.168.1.81||Bridge"_qs,
         u"Gi1/0/9|44:48:c1:c4:dd:dd|4448.c1c4.dddd|192.168.1.40||WLAN"_qs});
    // The last row carries only a remote port, so a nearly blank entry still yields a record
    // rather than being skipped.
    add("ios/lldp-neighbors-detail/ios-n7700-core-pair-no-local-intf-blank-entry.txt", Platform::Ios, false,
        {u"|USSC-CAMPUS-CORE-GW2|Eth1/6|11.11.11.11||Bridge,Router"_qs,
         u"|USSC-CAMPUS-CORE-GW1.acme123.com|Eth1/6|33.33.33.3||Bridge,Router"_qs,
         u"|DMZ-SW1|Gi2/0/24|55.55.55.55||Bridge"_qs, u"||g2|||"_qs});

    // Several IPv4 addresses for one neighbour are joined by commas in the order the reader
    // collects them. Repeated lines to one neighbour on different local ports, such as
    // Ethernet1/43 to Ethernet1/48, each stay a record.
    add("nxos/cdp-neighbors-detail/nxos-c3750-n9k-wrapped-version-interface-macs.txt", Platform::Nxos, true,
        {u"mgmt0|ctsstagegdcnwswx01.mgmt.cihs.gov.on.ca|FastEthernet1/0/6|192.168.1.1||Switch"_qs,
         u"Ethernet1/1|NewAgg1|Ethernet1/7|10.4.1.1,192.168.1.30||"_qs + nx,
         u"Ethernet1/2|NewAgg2|Ethernet1/7|10.10.11.2,192.168.1.40||"_qs + nx,
         u"Ethernet1/3|Core1|Ethernet1/3|10.194.1.130,192.168.1.10||"_qs + nx,
         u"Ethernet1/4|Core2|Ethernet1/3|10.194.1.131,192.168.1.20||"_qs + nx,
         u"Ethernet1/5|OldAcc1|Ethernet2/3|10.10.10.1,192.168.1.90||Switch,IGMP Filtering,Supports-STP-Dispute"_qs,
         u"Ethernet1/6|OldAcc2|Ethernet2/3|10.10.10.2,192.168.1.100||Switch,IGMP Filtering,Supports-STP-Dispute"_qs,
         u"Ethernet1/7|Host2|Ethernet1/5|192.168.1.120||"_qs + nx,
         u"Ethernet1/43|OldAgg2|Ethernet1/43|10.20.128.19,192.168.1.60||"_qs + nxIgmp,
         u"Ethernet1/44|OldAgg2|Ethernet1/44|10.20.128.19,192.168.1.60||"_qs + nxIgmp,
         u"Ethernet1/45|OldAgg2|Ethernet1/45|10.20.128.19,192.168.1.60||"_qs + nxIgmp,
         u"Ethernet1/46|OldAgg2|Ethernet1/46|10.20.128.19,192.168.1.60||"_qs + nxIgmp,
         u"Ethernet1/47|OldAgg2|Ethernet1/47|10.20.128.19,192.168.1.60||"_qs + nxIgmp,
         u"Ethernet1/48|OldAgg2|Ethernet1/48|10.194.254.242,192.168.1.60||"_qs + nx});
    add("nxos/cdp-neighbors-detail/nxos-c3750e-mgmt0-prompt-empty-sysname-indented.txt", Platform::Nxos, true,
        {u"mgmt0|savbu-qa-dist-120|GigabitEthernet1/0/13|192.168.0.82||Switch,IGMP Filtering"_qs});
    add("nxos/cdp-neighbors-detail/nxos-c3850-no-version-no-mgmt-indented.txt", Platform::Nxos, true,
        {u"Ethernet9/9|PYATS-3850X-2SW-1-01.pyatscenter.com|TenGigabitEthernet2/1/1|172.16.4.110||"
         u"Router,Switch,IGMP Filtering"_qs});
    // A neighbour that advertises no address gets empty IPv4 and IPv6 fields.
    add("nxos/cdp-neighbors-detail/nxos-mikrotik-no-address-mac-lines.txt", Platform::Nxos, true,
        {u"Ethernet1/1|MKT1|ether1|||Router"_qs});
    add("nxos/cdp-neighbors-detail/nxos-n9k-interface-filter-dc-uuid.txt", Platform::Nxos, true,
        {u"Ethernet1/3|Reg181-GX2-TOR1|Ethernet4/1|20.58.219.5,172.23.78.85||"_qs + nx});
    add("nxos/cdp-neighbors-detail/nxos-n9k-leaf-spine-mgmt0-five-entries.txt", Platform::Nxos, true,
        {u"mgmt0|PERIMETER|FastEthernet1/0/32|10.1.100.1||Router,Switch,IGMP Filtering"_qs,
         u"Ethernet1/1|dc-lf03|Ethernet1/1|10.1.100.226||"_qs + nxIgmp,
         u"Ethernet1/3|dc-lf03|Ethernet1/3|10.1.100.226||"_qs + nxIgmp,
         u"Ethernet1/49|dc-sp01|Ethernet1/52|10.1.1.1,10.1.100.222||"_qs + nxIgmp,
         u"Ethernet1/50|dc-sp02|Ethernet1/52|10.1.1.9,10.1.100.223||"_qs + nxIgmp});

    // NX-OS LLDP rows expect short local names (Eth1/1), while the NX-OS CDP rows above expect
    // Ethernet1/1, so each reader's spelling is pinned on its own.
    add("nxos/lldp-neighbors-detail/nxos-asr9k-csr-no-header-ipv6-mgmt.txt", Platform::Nxos, false,
        {u"Eth1/1|ROUTER_Y|Te0/1/0/4/0|||Router"_qs,
         u"Eth1/5|R1_xe.cisco.com|Te0/1/0/5/0|172.16.1.73|2001:10:12:90::1|Router"_qs,
         u"Eth1/6|R1_xe.cisco.com|Gi7|172.16.1.73|2001:10:12:90::1|Router"_qs});
    add("nxos/lldp-neighbors-detail/nxos-csr-xrv-indented-port-descr-null.txt", Platform::Nxos, false,
        {u"Eth1/1|R1_csr1000v.openstacklocal|Gi3|10.1.3.1||Router"_qs,
         u"Eth1/2|R2_xrv9000|Gi0/0/0/1|10.2.3.2||Router"_qs});
    add("nxos/lldp-neighbors-detail/nxos-n5k-mgmt0-indented-echoed-command.txt", Platform::Nxos, false,
        {u"mgmt0|System1|mgmt:0|10.0.0.7||Bridge"_qs});
    add("nxos/lldp-neighbors-detail/nxos-n9k-four-neighbours-mgmt0-fqdn.txt", Platform::Nxos, false,
        {u"mgmt0|Switch.cisco.com|Fa1/0/9|10.30.140.1||Bridge,Router"_qs,
         u"Eth1/1|n9k2.company.com|Ethernet1/1|10.30.140.21||Bridge,Router"_qs,
         u"Eth1/2|n9k2.company.com|Ethernet1/2|10.30.140.21||Bridge,Router"_qs,
         u"Eth2/2|N3K.cisconxapi.com|Ethernet1/49|10.30.140.30||Bridge,Router"_qs});

    // These are capability lists shared by the IOS-XR CDP rows.
    const QString r = u"Router"_qs;
    const QString rs = u"Router,Switch"_qs;
    const QString rsi = u"Router,Switch,IGMP"_qs;
    // All 24 blocks give records, including the last two, which differ only in remote port. By
    // contrast, the CDP window test below expects 22 neighbours from this file, because repeats of
    // a name and address count once there.
    add("iosxr/cdp-neighbors-detail/iosxr-asr9k-crs-mgmteth-fortygig-many.txt", Platform::IosXr, true,
        {u"MgmtEth0/RSP0/CPU0/0|nyc-dc-dcm005.ntc.com|GigabitEthernet1/9|10.100.1.54||"_qs + rsi,
         u"MgmtEth0/RSP1/CPU0/0|nyc-dc-dcm006.ntc.com|GigabitEthernet1/9|10.100.1.55||"_qs + rsi,
         u"FortyGigE0/0/1/0|nyc-dc-c90.ntc.com|FortyGigE0/0/0/2|10.100.100.141||"_qs + rsi,
         u"FortyGigE0/0/1/1|nyc-dc-d02|Ethernet6/1|10.100.100.162||"_qs + rs,
         u"FortyGigE0/0/0/0|nyc-dc-c97|FortyGigE0/0/0/0|10.100.100.19||"_qs + r,
         u"FortyGigE0/0/0/1|nyc-dc-c91.ntc.com|FortyGigE0/0/0/2|10.100.100.125||"_qs + r,
         u"FortyGigE0/1/0/0|nyc-dc-c97|FortyGigE0/1/0/0|10.100.100.113||"_qs + r,
         u"FortyGigE0/1/0/1|nyc-dc-d03|Ethernet6/1|10.100.100.190||"_qs + rs,
         u"FortyGigE0/1/1/0|nyc-dc-c90.ntc.com|FortyGigE0/4/0/2|10.100.100.145||"_qs + r,
         u"FortyGigE0/1/1/1|nyc-dc-z50a|Ethernet4/3|10.100.100.116||"_qs + rs,
         u"FortyGigE0/2/1/0|nyc-dc-d04|Ethernet6/1|10.100.100.194||"_qs + rs,
         u"FortyGigE0/2/1/1|nyc-dc-c91.ntc.com|FortyGigE0/4/0/2|10.100.100.129||"_qs + r,
         u"FortyGigE0/2/0/0|nyc-dc-d01|Ethernet6/1|10.100.100.158||"_qs + rs,
         u"FortyGigE0/2/0/1|nyc-dc-z50b|Ethernet4/3|10.100.100.111||"_qs + rs,
         u"TenGigE0/3/0/0|nyc-dc-dcc001.ntc.com|TenGigabitEthernet6/1|10.100.100.174||"_qs + rsi,
         u"TenGigE0/3/0/1|nyc-dc-d57|TenGigE0/2/0/0|10.100.100.115||"_qs + r,
         u"TenGigE0/3/0/2|nyc-dc-d40b|Ethernet4/1|10.100.100.114||"_qs + rs,
         u"TenGigE0/3/0/3|nyc-dc-d80|Ethernet2/1|10.100.100.117||"_qs + rsi,
         u"TenGigE0/4/0/0|nyc-dc-dcc002.ntc.com|TenGigabitEthernet6/1|10.100.100.178||"_qs + rsi,
         u"TenGigE0/4/0/1|nyc-dc-d57|TenGigE1/2/0/0|10.100.100.115||"_qs + r,
         u"TenGigE0/4/0/2|nyc-dc-d40a|Ethernet4/1|10.100.100.113||"_qs + rs,
         u"TenGigE0/4/0/3|nyc-dc-d81|Ethernet1/1|10.100.100.118||"_qs + rsi,
         u"FortyGigE0/6/0/0|nyc-dc-c97|FortyGigE0/6/0/0|192.168.169.21||"_qs + r,
         u"FortyGigE0/6/0/0|nyc-dc-c97|FortyGigE0/7/0/0|192.168.169.21||"_qs + r});
    add("iosxr/cdp-neighbors-detail/iosxr-n9kv-neighbour-prompt.txt", Platform::IosXr, true,
        {u"GigabitEthernet0/0/0/5|R3_nx|Ethernet1/4|172.16.1.53||Router,Switch,IGMP"_qs});

    add("iosxr/lldp-neighbors-detail/iosxr-c8000-fourhundredgig-ipv6-mgmt.txt", Platform::IosXr, false,
        {u"FourHundredGigE0/0/0/0|router-400.router.com|Fou1/0/22|172.1.1.79|2407:abcd:0:aaaa::0000|Bridge,Router"_qs,
         u"FourHundredGigE0/0/0/28|router2.com|FourHundredGigE0/0/0/28|172.1.1.64|2407:abcd::aaab::0000|Router"_qs,
         u"FourHundredGigE0/0/0/29|router66.router.com|FourHundredGigE0/0/0/29|172.1.1.66|2407:abcd:0:aaac::0000|"
         u"Router"_qs,
         u"HundredGigE0/0/0/30|otter-buffy|Eth1/4|172.1.1.158||Bridge,Router"_qs,
         u"HundredGigE0/0/0/31|onyx.mgmt.com|Eth2/4|172.1.1.158||Bridge,Router"_qs});
    add("iosxr/lldp-neighbors-detail/iosxr-csr-n9k-tabs-unindented-ipv4.txt", Platform::IosXr, false,
        {u"GigabitEthernet0/0/0/0|Ge_nie1000v.openstacklocal|Gi2|10.1.2.1||Router"_qs,
         u"GigabitEthernet0/0/0/1|G1_n9ie|Ethernet1/2|||Bridge,Router"_qs});
    add("iosxr/lldp-neighbors-detail/iosxr-ex4200-echoed-command-no-mgmt.txt", Platform::IosXr, false,
        {u"TenGigE0/0/0/28/0|switch1|xe-0/1/2|||Bridge,Router"_qs});
    add("iosxr/lldp-neighbors-detail/iosxr-ncs540-one-interface-prompt-no-eol.txt", Platform::IosXr, false,
        {u"GigabitEthernet0/0/0/0|ncs540|GigabitEthernet0/0/0/0|10.104.99.222||Router"_qs});
    add("iosxr/lldp-neighbors-detail/iosxr-ncs5500-port-descr-trailing-space.txt", Platform::IosXr, false,
        {u"TenGigE0/0/0/41|genie1-ggN1.ie-genie1|TenGigE0/0/0/0/0|10.10.10.2||Router"_qs,
         u"HundredGigE0/0/1/1|system2|HundredGigE0/0/0/2|10.10.10.10||Router"_qs,
         u"HundredGigE0/0/1/0|system1|HundredGigE0/0/0/2|10.10.10.11||Router"_qs});

    // spine is spliced between the local and remote port of the rows that share that neighbour.
    const QString spine = u"|spine2.company.com|"_qs;
    // One local port can carry several neighbours (Ethernet8, Ethernet33), and one neighbour can
    // appear on several ports. Each pairing is its own record.
    add("eos/lldp-neighbors-detail/eos-veos-cvx-aci-mx-many-ports-mixed-indent.txt", Platform::Eos, false,
        {u"Ethernet1"_qs + spine + u"Ethernet1|||Bridge,Router"_qs,
         u"Ethernet2"_qs + spine + u"Ethernet2|||Bridge,Router"_qs,
         u"Ethernet3"_qs + spine + u"Ethernet3|||Bridge,Router"_qs,
         u"Ethernet4"_qs + spine + u"Ethernet4|||Bridge,Router"_qs,
         u"Management1|vmx1|fxp0|10.0.0.31||Bridge,Router"_qs,
         u"Management1"_qs + spine + u"Management1|||Bridge,Router"_qs,
         u"Ethernet8|cvx|Management1|172.16.2.141||Bridge"_qs,
         u"Ethernet8|cvx-client-1|Ethernet1|172.16.2.142||Bridge"_qs,
         u"Ethernet8|cvx-client-1|Management1|172.16.2.142||Bridge"_qs,
         u"Ethernet9|Leaf1.cliqr.com|Eth1/23|||Bridge,Router"_qs,
         u"Ethernet10|Leaf1.cliqr.com|Eth1/24|||Bridge,Router"_qs,
         u"Ethernet23|MX|527|||Bridge,Router"_qs,
         u"Ethernet33|cvx-client-2|Management1|172.16.2.143||Bridge"_qs,
         u"Ethernet33|cvx-client-2|Ethernet1|172.16.2.143||Bridge"_qs,
         u"Ethernet33|aci-compute|0050.56ac.4cd9|172.16.2.222|fe80::250:56ff:feac:4cd9|Router,Station"_qs,
         u"Ethernet33|aci-control|0050.56ac.4e29|172.16.2.221|fe80::250:56ff:feac:4e29|Router,Station"_qs,
         u"Ethernet49/1|R4-Arista-L3-SDNLAB-SW1|Ethernet49/1|2.2.2.2||Bridge,Router"_qs,
         u"Ethernet51/1|R4-Arista-L3-SDNLAB-SW2|Ethernet49/1|172.16.1.3||Bridge,Router"_qs,
         u"Ethernet52/1|R4-Arista-L3-SDNLAB-SW2|Ethernet50/1|172.16.1.3||Bridge,Router"_qs,
         u"Management1|test-host.domain.com|Management1|172.16.208.5||Bridge"_qs});

    // In this Junos form the rows carry no addresses and no capabilities.
    add("junos/lldp-neighbors/junos-vmx-two-neighbours-no-parent.txt", Platform::Junos, false,
        {u"ge-0/0/1|vmx2|ge-0/0/1|||"_qs, u"ge-0/0/0|vmx3|ge-0/0/0|||"_qs});

    // ProCurve local ports are bare numbers. Neighbours known only by a port id give a record with
    // an empty name.
    add("procurve/lldp-info-remote-device-detail/procurve-aruba2540-aps-blank-mac-port-ids.txt", Platform::Procurve,
        false,
        {u"1|65432p-swi006-abcd-srvroom-4asd|1|192.168.130.100||Bridge"_qs, u"3||3c:e1:a1:22:18:f0|||"_qs,
         u"7|AH-cust-AP21|mgt0|192.168.100.55||Bridge,WLAN"_qs, u"25||d8:cb:8a:6d:30:3c|||"_qs,
         u"29||48:4d:7e:e6:6c:42|||"_qs, u"36|NAP203|1|192.168.100.50||Bridge,WLAN,Router"_qs,
         u"37||b0:0c:d1:35:9a:98|||"_qs, u"42||d8:cb:8a:89:46:44|||"_qs});
    add("procurve/lldp-info-remote-device-detail/procurve-aruba2540-three-switches-no-eol.txt", Platform::Procurve,
        false,
        {u"1|65432p-swi007|1|192.168.100.67||Bridge"_qs, u"2|65432p-swi008|1|172.16.253.18||Bridge"_qs,
         u"52|65432p-swi001|52|172.16.253.11||Bridge"_qs});

    add("aoscx/lldp-neighbor-info-detail/aoscx-aps-and-agg-chassis-name-form-prompt.txt", Platform::Aoscx, false,
        {u"1/1/1|ap-9999-335-fe|70:3a:0e:cd:41:fe|10.252.99.12||WLAN"_qs,
         u"1/1/2|ap-9999-535-fe|00:4e:35:c5:d2:2e|10.252.99.11||WLAN"_qs,
         u"1/1/52|rtr-agg-0620-a|1/1/1|10.252.15.17||Bridge,Router"_qs,
         u"2/1/1|ap-9999-335-fe|70:3a:0e:cd:41:ff|10.252.99.12||WLAN"_qs,
         u"2/1/2|ap-9999-535-fe|00:4e:35:c5:d2:2f|10.252.99.11||WLAN"_qs,
         u"2/1/52|rtr-agg-0620-b|1/1/1|10.252.15.18||Bridge,Router"_qs});
    // The port id field is taken as printed even when it is masked text rather than a real
    // address.
    add("aoscx/lldp-neighbor-info-detail/aoscx-system-name-form-sanitised-macs.txt", Platform::Aoscx, false,
        {u"1/1/10|SYSNAME_TEXT|xx:xx:xx:xx:xx:xx|123.123.123.123||WLAN"_qs,
         u"1/1/11|AP3-4-3|xx:xx:xx:xx:xx:xx|123.123.123.123||WLAN"_qs,
         u"1/1/12|SYSNAME_TEXT|106|123.123.123.123||Bridge"_qs});
}

// Every fixture reads to the records a person reads from it, the same with CR LF line ends as with LF.
void NeighbourParsersTest::fixtures()
{
    QFETCH(QString, file);
    QFETCH(int, platform);
    QFETCH(bool, cdp);
    QFETCH(QStringList, expected);
    // The cdp flag picks the protocol passed to parseNeighbours.
    const NeighbourProtocol protocol = cdp ? NeighbourProtocol::Cdp : NeighbourProtocol::Lldp;
    const QStringList lf = fixtureLines(file, false);
    // An empty list means the fixture could not be read. The test fails here rather than comparing
    // nothing against the expected rows.
    QVERIFY(!lf.isEmpty());
    const NeighbourRecords records = parseNeighbours(Platform(platform), protocol, lf);
    // The LF reading must match the expected rows exactly, order included.
    QCOMPARE(rows(records), expected);
    // The CR LF reading is compared with the LF records as whole NeighbourRecords, not just row()
    // strings. A stray CR therefore must not change anything the reader yields.
    QCOMPARE(parseNeighbours(Platform(platform), protocol, fixtureLines(file, true)), records);
}

// Each row names a fixture, an index into that reading's records, and the chassis id and
// description expected on that record. An empty string expects an empty field.
void NeighbourParsersTest::descriptionsAndChassis_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("platform");
    QTest::addColumn<bool>("cdp");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chassis");
    QTest::addColumn<QString>("description");
    const auto add = [](const char *name, const char *file, Platform p, bool cdp, int index, const char *chassis,
                        const char *description) {
        QTest::newRow(name) << QString::fromLatin1(file) << int(p) << cdp << index << QString::fromUtf8(chassis)
                            << QString::fromUtf8(description);
    };
    // The description's first line, whether it starts on the tag's line or under it.
    add("ios, under the tag", "ios/lldp-neighbors-detail/ios-ap-and-dragonfly-ipv6-mgmt-no-local-intf.txt",
        Platform::Ios, false, 0, "707d.a99b.aaaa", "Cisco AP Software, ap3g3-k9w8 Version: 8.10.162.0");
    // The chassis id keeps its inner runs of spaces exactly as the answer prints them.
    add("ios, chassis with spaces", "ios/lldp-neighbors-detail/ios-ap-and-dragonfly-ipv6-mgmt-no-local-intf.txt",
        Platform::Ios, false, 3,
        "S7-1200                   6DS7 212-1BH40-0XB0  S V-LCCC5820        10 V  4  3  1",
        "Siemens, SIMATIC S7, CPU-1200, 6ES7 211-1CC40-0XB0, HW: 10, FW: V.4.3.1, S V-LDCE8620");
    add("ios, nothing advertised", "ios/lldp-neighbors-detail/ios-everything-not-advertised-med.txt", Platform::Ios,
        false, 0, "6400.33ff.4444", "");
    add("nxos lldp, on the tag's line", "nxos/lldp-neighbors-detail/nxos-asr9k-csr-no-header-ipv6-mgmt.txt",
        Platform::Nxos, false, 0, "4321.abcd.1234", "Cisco IOS XR Software, Version 5.3.4[Default]");
    add("xr lldp, leading space", "iosxr/lldp-neighbors-detail/iosxr-ncs5500-port-descr-trailing-space.txt",
        Platform::IosXr, false, 1, "008a.96ff.2f8c", "7.0.1, NCS-5500");
    // CDP records are expected to have an empty chassis id. The description field holds the
    // neighbour's platform text.
    add("nxos cdp platform", "nxos/cdp-neighbors-detail/nxos-c3750-n9k-wrapped-version-interface-macs.txt",
        Platform::Nxos, true, 0, "", "cisco WS-C3750-48TS");
    add("xr cdp platform", "iosxr/cdp-neighbors-detail/iosxr-asr9k-crs-mgmteth-fortygig-many.txt", Platform::IosXr,
        true, 4, "", "cisco ASR9K Series");
    add("eos quoted", "eos/lldp-neighbors-detail/eos-veos-cvx-aci-mx-many-ports-mixed-indent.txt", Platform::Eos,
        false, 11, "3c8a.b089.9898",
        "Juniper Networks, Inc. mx5-t internet router, kernel JUNOS 14.2R5.8, Build date: 2015-11-25 01:57:41 UTC "
        "Copyright (c) 1996-2015 Juniper Networks, Inc.");
    add("junos table chassis", "junos/lldp-neighbors/junos-vmx-two-neighbours-no-parent.txt", Platform::Junos, false,
        1, "2c:6b:f5:a2:08:c0", "");
    add("procurve padded", "procurve/lldp-info-remote-device-detail/procurve-aruba2540-aps-blank-mac-port-ids.txt",
        Platform::Procurve, false, 5, "603197-7aa548", "ZLD 6.00(###.8)B1 (cannon)");
    add("aoscx chassis-description", "aoscx/lldp-neighbor-info-detail/aoscx-aps-and-agg-chassis-name-form-prompt.txt",
        Platform::Aoscx, false, 2, "90:20:c2:bf:ae:00", "Aruba JL635A  GL.10.05.0021");
    add("aoscx system-description", "aoscx/lldp-neighbor-info-detail/aoscx-system-name-form-sanitised-macs.txt",
        Platform::Aoscx, false, 1, "xx:xx:xx:xx:xx:xx", "ArubaOS (MODEL: 315), Version Aruba AP");
}

void NeighbourParsersTest::descriptionsAndChassis()
{
    QFETCH(QString, file);
    QFETCH(int, platform);
    QFETCH(bool, cdp);
    QFETCH(int, index);
    const NeighbourRecords records = parseNeighbours(
        Platform(platform), cdp ? NeighbourProtocol::Cdp : NeighbourProtocol::Lldp, fixtureLines(file, false));
    // The index is checked against the record count first, so a short reading fails the test
    // instead of indexing past the end.
    QVERIFY(index < records.size());
    QTEST(records.at(index).chassisId, "chassis");
    // The expected description is compared with the record's platform field.
    QTEST(records.at(index).platform, "description");
}

void NeighbourParsersTest::cdpWindowReadsOtherPlatforms_data()
{
    QTest::addColumn<QString>("file");
    // From the rows, a link line is the local port, a run of dashes, name(address), " - " and the
    // remote port. With no address the parentheses stay empty.
    QTest::addColumn<QStringList>("linkLines");
    QTest::addColumn<QStringList>("types");
    // A repeat of a name and address already listed (a parallel link) gives no second line, as on IOS.
    QTest::newRow("nxos") << "nxos/cdp-neighbors-detail/nxos-n9k-leaf-spine-mgmt0-five-entries.txt"
                          << QStringList{u"mgmt0-----------PERIMETER(10.1.100.1) - FastEthernet1/0/32"_qs,
                                         u"Ethernet1/1-----------dc-lf03(10.1.100.226) - Ethernet1/1"_qs,
                                         u"Ethernet1/49-----------dc-sp01(10.1.1.1) - Ethernet1/52"_qs,
                                         u"Ethernet1/50-----------dc-sp02(10.1.1.9) - Ethernet1/52"_qs}
                          << QStringList{u"20"_qs, u"20"_qs, u"20"_qs, u"20"_qs};
    // No address: the neighbour gets none rather than the previous block's.
    QTest::newRow("nxos without address")
        << "nxos/cdp-neighbors-detail/nxos-mikrotik-no-address-mac-lines.txt"
        << QStringList{u"Ethernet1/1-----------MKT1() - ether1"_qs} << QStringList{u"20"_qs};
    // The indentation and prompt lines in this answer must add no link line and no neighbour.
    QTest::newRow("nxos indented with prompt")
        << "nxos/cdp-neighbors-detail/nxos-c3750e-mgmt0-prompt-empty-sysname-indented.txt"
        << QStringList{u"mgmt0-----------savbu-qa-dist-120(192.168.0.82) - GigabitEthernet1/0/13"_qs}
        << QStringList{u"20"_qs};
    QTest::newRow("iosxr")
        << "iosxr/cdp-neighbors-detail/iosxr-n9kv-neighbour-prompt.txt"
        << QStringList{u"GigabitEthernet0/0/0/5-----------R3_nx(172.16.1.53) - Ethernet1/4"_qs}
        << QStringList{u"20"_qs};
}

// The CDP window's reader hands NX-OS and IOS-XR answers to their platform's reader.
void NeighbourParsersTest::cdpWindowReadsOtherPlatforms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, types);
    // Both line endings must give the same link lines and the same types.
    for (bool crlf : {false, true}) {
        // parseCdpNeighbours is given no platform, so it must tell the NX-OS and IOS-XR forms
        // apart from the lines alone.
        const CdpReading reading = parseCdpNeighbours(fixtureLines(file, crlf));
        QTEST(reading.linkLines, "linkLines");
        QStringList gotTypes;
        for (const CdpNeighbour &n : reading.neighbours)
            gotTypes.append(n.type);
        QCOMPARE(gotTypes, types);
    }
    // The larger IOS-XR file is checked once, on the iosxr row, for its count only: 24 blocks
    // minus two repeated name and address pairs gives 22.
    if (QTest::currentDataTag() == QByteArray("iosxr")) {
        // 24 blocks; nyc-dc-d57 and nyc-dc-c97 each come twice with the same address.
        const QString many = u"iosxr/cdp-neighbors-detail/iosxr-asr9k-crs-mgmteth-fortygig-many.txt"_qs;
        QCOMPARE(parseCdpNeighbours(fixtureLines(many, false)).neighbours.size(), 22);
    }
}

void NeighbourParsersTest::junosDetailForm()
{
    // This detailed Junos answer is built inline. It has local and neighbour sections,
    // capabilities with Supported and Enabled lines, two Management Info blocks and a closing
    // {master:0} line.
    const QStringList lines = test::answerLines(
        "LLDP Neighbor Information:\nLocal Information:\nIndex: 3 Time to live: 120 Time mark: Wed Dec 16 10:01:02 "
        "2026 Age: 12 secs\nLocal Interface    : xe-0/0/1\nParent Interface   : ae0\nLocal Port ID      : 513\n"
        "Ageout Count       : 0\n\nNeighbour Information:\nChassis type       : Mac address\nChassis ID         : "
        "2c:6b:f5:a1:c2:c0\nPort type          : Locally assigned\nPort ID            : 527\nPort description   : "
        "ge-1/1/1\nSystem name        : mx1\n\nSystem Description : Juniper Networks, Inc. mx5-t internet router\n\n"
        "System capabilities\n        Supported: Bridge Router\n        Enabled  : Router\n\nManagement Info\n"
        "        Type              : IPv4\n        Address           : 10.0.0.9\n        Port ID           : 1\n"
        "        Subtype           : 1\n        Interface Subtype : ifIndex(2)\n        OID               : "
        "1.3.6.1.2.1.31.1.1.1.1.1.\n\nManagement Info\n        Type              : IPv6\n        Address           : "
        "2001:db8::9\n\n{master:0}\n");
    const NeighbourRecords records = parseJunosLldp(lines);
    // The remote port is ge-1/1/1, the port description, not the locally assigned port id 527.
    // Capabilities are Router only, from the Enabled line rather than Supported. The two
    // management blocks fill the IPv4 and IPv6 fields.
    QCOMPARE(rows(records), QStringList{u"xe-0/0/1|mx1|ge-1/1/1|10.0.0.9|2001:db8::9|Router"_qs});
    // The chassis id is not part of row(), so it is checked separately.
    QCOMPARE(records.first().chassisId, u"2c:6b:f5:a1:c2:c0"_qs);
}

void NeighbourParsersTest::versions_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("hostname");
    // An empty expected hostname means the version answer names no host. For EOS the lab test
    // takes the name from show hostname instead.
    const auto add = [](const char *file, Platform p, const char *host) {
        QTest::newRow(file) << QString::fromLatin1(file) << int(p) << QString::fromLatin1(host);
    };
    add("ios/version/ios-c9500-iosxe-16-9.txt", Platform::Ios, "AKBTESTW01");
    add("ios/version/ios-cat4948e-12-2-router1.txt", Platform::Ios, "router1");
    add("nxos/version/nxos-n5k-5596-top-cut.txt", Platform::Nxos, "IEDP02-N5K-SW01");
    add("nxos/version/nxos-n9k-c9396px-n9k1.txt", Platform::Nxos, "N9K1");
    add("iosxr/version/iosxr-crs-classic-router-uptime.txt", Platform::IosXr, "router");
    add("iosxr/version/iosxr-ncs5500-label-no-hostname.txt", Platform::IosXr, "");
    add("eos/version/eos-ceoslab-4-31.txt", Platform::Eos, "");
    add("eos/version/eos-veos-4-14-blank-serial.txt", Platform::Eos, "");
    add("junos/version/junos-ex4550-two-fpc.txt", Platform::Junos, "lab");
    add("junos/version/junos-nfx250-hostname-first-line.txt", Platform::Junos, "MyRouter");
    add("procurve/system/procurve-k15-single-chassis.txt", Platform::Procurve, "HP_Procurve-01");
    add("procurve/system/procurve-wc16-vsf-two-members.txt", Platform::Procurve, "lab-sw-01");
    add("aoscx/system/aoscx-6300f-fl10-11.txt", Platform::Aoscx, "6300");
    add("aoscx/system/aoscx-6300m-fl10-10.txt", Platform::Aoscx, "6300");
}

void NeighbourParsersTest::versions()
{
    QFETCH(QString, file);
    QFETCH(int, platform);
    QFETCH(QString, hostname);
    // Both line endings must give the same platform and hostname, so a trailing CR must not reach
    // the hostname.
    for (bool crlf : {false, true}) {
        const DeviceVersion version = readDeviceVersion(fixtureLines(file, crlf));
        QCOMPARE(int(version.platform), platform);
        QCOMPARE(version.hostname, hostname);
    }
    // No lines at all give a default DeviceVersion, and an error line gives Platform::Unknown
    // rather than a guessed platform.
    QCOMPARE(readDeviceVersion({}), DeviceVersion());
    QCOMPARE(readDeviceVersion({u"% Invalid input detected at '^' marker."_qs}).platform, Platform::Unknown);
}

void NeighbourParsersTest::promptsAndShowHostname_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("hostname");
    // Each row needs a name before the prompt sign, with any user@ prefix, RP/.../CPU0: prefix or
    // (config) suffix removed. A bare echo, a banner, a key line and an empty line give an empty
    // string.
    QTest::newRow("aoscx echo") << "sw-0620-0001# show lldp neighbor-info detail " << "sw-0620-0001";
    QTest::newRow("iosxr") << "RP/0/RP0/CPU0:ncs5500#show lldp neighbors gigabitEthernet 0/0/0/0 detail" << "ncs5500";
    QTest::newRow("ios exec") << "router1>" << "router1";
    QTest::newRow("config mode") << "HP_Procurve-01(config)# " << "HP_Procurve-01";
    QTest::newRow("junos") << "admin@vmx1> show lldp neighbors" << "vmx1";
    QTest::newRow("bare echo") << "#show lldp neighbors detail" << "";
    QTest::newRow("junos banner") << "{master:0}" << "";
    QTest::newRow("key line") << "Hostname: lab" << "";
    QTest::newRow("empty") << "" << "";
}

void NeighbourParsersTest::promptsAndShowHostname()
{
    QFETCH(QString, line);
    QTEST(hostnameFromPrompt(line), "hostname");
    // These do not depend on the row, so they run once per row. A Hostname: line gives its value.
    // Otherwise the first non-empty line is taken, with its trailing CR dropped. A prompt echo
    // gives nothing.
    QCOMPARE(hostnameFromShowHostname({u"Hostname: spine1"_qs, u"FQDN:     spine1.example.com"_qs}), u"spine1"_qs);
    QCOMPARE(hostnameFromShowHostname({u""_qs, u"leaf7\r"_qs}), u"leaf7"_qs);
    QCOMPARE(hostnameFromShowHostname({u"leaf7# show hostname"_qs}), QString());
}

void NeighbourParsersTest::interfaceNames_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // The row tag is built from both names and "=" or "!=", so every pair has a readable, distinct
    // tag.
    const auto add = [](const char *a, const char *b, bool same) {
        QTest::addRow("%s %s %s", a, same ? "=" : "!=", b) << QString::fromLatin1(a) << QString::fromLatin1(b) << same;
    };
    // Case, a space before the number and long versus short prefixes must not matter.
    add("GigabitEthernet1/0/1", "Gi1/0/1", true);
    add("Gig1/0/1", "Gi1/0/1", true);
    add("GigabitEthernet 1/0/1", "gi1/0/1", true);
    add("Ethernet1/1", "Eth1/1", true);
    add("Et1", "Ethernet1", true);
    add("Port-channel10", "Po10", true);
    add("port-channel10", "Port-Channel10", true);
    add("TenGigabitEthernet1/1/1", "Te1/1/1", true);
    add("TenGigE0/0/0/1", "Te0/0/0/1", true);
    add("FourHundredGigE0/0/0/0", "Fou0/0/0/0", true);
    add("HundredGigE0/0/0/2", "Hu0/0/0/2", true);
    add("Bundle-Ether10", "BE10", true);
    add("Management1", "Ma1", true);
    add("GE-0/0/1", "ge-0/0/1", true);
    // The full number path and the type must match: Gi1/0/1 is not Gi1/0/10, and Po1 is not
    // Port-channel11.
    add("Gi1/0/1", "Gi1/0/10", false);
    add("Gi1/0/1", "Te1/0/1", false);
    add("Eth1/1", "Eth1/1/1", false);
    add("ge-0/0/1", "xe-0/0/1", false);
    add("Po1", "Port-channel11", false);
    add("mgmt0", "Ma0", false);
}

void NeighbourParsersTest::interfaceNames()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    // Each pair is checked both ways round, so sameInterface must give the same answer in either
    // order.
    QTEST(sameInterface(a, b), "same");
    QTEST(sameInterface(b, a), "same");
}

void NeighbourParsersTest::interfaceForms_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("longForm");
    const auto add = [](const char *name, Platform p, const char *s, const char *l) {
        // The row tag includes platformKey(p), so the same name could be listed for two platforms
        // without a tag clash.
        QTest::addRow("%s on %s", name, qPrintable(platformKey(p)))
            << QString::fromLatin1(name) << int(p) << QString::fromLatin1(s) << QString::fromLatin1(l);
    };
    // Forms depend on the platform: Ethernet49/1 shortens to Et49/1 on EOS, but NX-OS uses Eth1/1.
    // FourHundredGigE shortens to FH on IOS-XR, while sameInterface also accepts Fou. Junos,
    // ProCurve and AOS-CX names come back unchanged in both forms.
    add("GigabitEthernet1/0/1", Platform::Ios, "Gi1/0/1", "GigabitEthernet1/0/1");
    add("Gig1/0/1", Platform::Ios, "Gi1/0/1", "GigabitEthernet1/0/1");
    add("Port-channel1", Platform::Ios, "Po1", "Port-channel1");
    add("Eth1/1", Platform::Nxos, "Eth1/1", "Ethernet1/1");
    add("port-channel10", Platform::Nxos, "Po10", "port-channel10");
    add("mgmt0", Platform::Nxos, "mgmt0", "mgmt0");
    add("Te0/0/0/1", Platform::IosXr, "Te0/0/0/1", "TenGigE0/0/0/1");
    add("FourHundredGigE0/0/0/0", Platform::IosXr, "FH0/0/0/0", "FourHundredGigE0/0/0/0");
    add("Bundle-Ether10", Platform::IosXr, "BE10", "Bundle-Ether10");
    add("Ethernet49/1", Platform::Eos, "Et49/1", "Ethernet49/1");
    add("Ma1", Platform::Eos, "Ma1", "Management1");
    add("ge-0/0/1", Platform::Junos, "ge-0/0/1", "ge-0/0/1");
    add("25", Platform::Procurve, "25", "25");
    add("1/1/1", Platform::Aoscx, "1/1/1", "1/1/1");
}

void NeighbourParsersTest::interfaceForms()
{
    QFETCH(QString, name);
    QFETCH(int, platform);
    // Both forms are derived from the same input, which may itself be given short (Te0/0/0/1) or
    // long (GigabitEthernet1/0/1).
    QTEST(shortInterfaceName(name, Platform(platform)), "shortForm");
    QTEST(longInterfaceName(name, Platform(platform)), "longForm");
}

QTEST_GUILESS_MAIN(NeighbourParsersTest)
#include "tst_neighbourparsers.moc"
