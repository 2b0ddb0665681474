// Readers of the IOS answers (neighbours, port status, inventory, MAC tables) against recorded outputs; one table
// of cases per command, kept side by side.
#include "automation/parsers/CdpNeighbours.h"
#include "automation/parsers/InventoryReport.h"
#include "automation/parsers/MacTable.h"
#include "automation/parsers/PortStatus.h"
#include "tests/devices/DeviceAnswers.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using velmora::test::fixtureLines;

namespace {

// Splits on the newline only, so a carriage return stays on its line and a trailing newline gives
// a final empty string.
QStringList linesOf(const char *text)
{
    return QString::fromUtf8(text).split(u'\n');
}

// Random printable and separator characters: no parser may read out of range on them.
QStringList noise(quint32 seed, int count)
{
    // A fixed seed makes each run produce the same lines, so a failing seed can be replayed.
    QRandomGenerator random(seed);
    // The alphabet mixes separators with letters from the tag words the parsers look for, so
    // random lines sometimes look like partial tags.
    const QString alphabet = QStringLiteral(" :,.()\"#-/0123456789abcDEFIPnterfacPortIDTypeDuplexStatusVlanSN");
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        QString line;
        // Lengths run from 0 to 59, so empty lines are part of the noise as well.
        const int length = random.bounded(0, 60);
        for (int k = 0; k < length; ++k)
            line += alphabet.at(random.bounded(alphabet.size()));
        lines.append(line);
    }
    return lines;
}

} // namespace

// Each `_data` slot fills a table that QTest runs through the slot of the same name without the
// suffix, once per row.
class DeviceParsersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The CDP, port status, inventory and MAC slots each pair a recorded-file table with a table
    // of hand-written rule cases.
    void cdpFixtures_data();
    void cdpFixtures();
    void cdpRules_data();
    void cdpRules();
    void portStatusFixtures_data();
    void portStatusFixtures();
    void portStatusRules_data();
    void portStatusRules();
    void portInfoAndWidth();
    void inventoryFixtures_data();
    void inventoryFixtures();
    void inventoryRunningDescription();
    void inventoryReportAndCsv();
    void inventoryCsvUnwritable();
    void macFixtures_data();
    void macFixtures();
    void macRowsHubAndFilter();
    void macLineRules_data();
    void macLineRules();
    void parsersSurviveNoise();
};

void DeviceParsersTest::cdpFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("linkLine");
    QTest::addColumn<QString>("type");
    // Adds each case twice, once as stored and once with CRLF line ends, so both line endings must
    // give the same result.
    const auto add = [](const char *file, int count, int index, const char *line, const char *type) {
        for (bool crlf : {false, true}) {
            // The CRLF row gets a "|crlf" suffix on the file value and " CRLF" on the row name;
            // cdpFixtures strips the suffix again before opening the file.
            QTest::addRow("%s%s", file, crlf ? " CRLF" : "")
                << QString::fromLatin1(file) + (crlf ? QStringLiteral("|crlf") : QString()) << count << index
                << QString::fromUtf8(line) << QString::fromLatin1(type);
        }
    };
    // The type column holds the value the parser is expected to give; the test compares the text
    // and assigns no meaning to it.
    add("c2960-c3825-vmware-vios.txt", 4, 0,
        "GigabitEthernet1/0/16-----------desktop-switch(10.1.1.2) - GigabitEthernet0/1", "20");
    // An address block without an address reads the line after it as it stands.
    add("c2960-c3825-vmware-vios.txt", 4, 3,
        "GigabitEthernet0/3-----------vIOS-L2-1(Platform: Cisco ,  Capabilities: Router Switch IGMP) - "
        "GigabitEthernet0/3",
        "20");
    add("c3560x-power-tlv-trailing-spaces.txt", 1, 0,
        "GigabitEthernet0/3-----------switchxxxxx(1.1.1.1) - GigabitEthernet0/8", "20");
    add("cat4500-cat6500-aps-phone-linux.txt", 9, 5,
        "GigabitEthernet1/0/41-----------CCNNN-AP-NNNNNN1.subdomain.domain(10.12.218.109) - GigabitEthernet0", "30");
    add("cat4500-cat6500-aps-phone-linux.txt", 9, 6,
        "TenGigabitEthernet1/0/41-----------CCNNN-AP-NNNNNN2(10.12.135.29) - GigabitEthernet0", "30");
    add("cat4500-cat6500-aps-phone-linux.txt", 9, 8,
        "GigabitEthernet1/0/5-----------SEP9CAAEFA930D7(Platform: Poly VVX D230,  Capabilities: Host Phone) - Port1",
        "120");
    add("sg300-mikrotik-compact.txt", 2, 1, "GigabitEthernet1/0/3-----------Router02(10.0.0.8) - ether1", "20");
    // The device ID itself holds parentheses, and the address in the last pair is the one that
    // must show in the link line.
    add("n9k-vios-with-prompt.txt", 3, 0, "GigabitEthernet0/0-----------R6(9P57K4EJ8CA)(172.16.1.203) - mgmt0", "120");
}

void DeviceParsersTest::cdpFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    QFETCH(int, index);
    // The suffix is the only sign of the variant; section() takes the text before the first '|' to
    // get the real file name.
    const bool crlf = file.endsWith(QLatin1String("|crlf"));
    const CdpReading reading =
        parseCdpNeighbours(fixtureLines(u"cdp-neighbors-detail/"_qs + file.section(u'|', 0, 0), crlf));
    // Neighbours and link lines must be equal in count, so each neighbour has exactly one link
    // line at the same index.
    QCOMPARE(reading.neighbours.size(), count);
    QCOMPARE(reading.linkLines.size(), count);
    QTEST(reading.linkLines.at(index), "linkLine");
    QTEST(reading.neighbours.at(index).type, "type");
}

void DeviceParsersTest::cdpRules_data()
{
    QTest::addColumn<QString>("answer");
    // Each record joins the five fields with '|'; an empty field shows as two bars side by side.
    QTest::addColumn<QStringList>("records"); // local|deviceId|ip|remote|type

    QTest::newRow("block of the Part") << "Device ID: SW2.lab.local\nEntry address(es):\n  IP address: 10.0.0.2\n"
                                          "Platform: cisco WS-C2960,  Capabilities: Switch IGMP\n"
                                          "Interface: GigabitEthernet0/1,  Port ID (outgoing port): GigabitEthernet0/24"
                                       << QStringList{
                                              u"GigabitEthernet0/1|SW2.lab.local|10.0.0.2|GigabitEthernet0/24|20"_qs};
    // The remote port "Port 1" is expected as "Port1": spaces inside values are removed.
    QTest::newRow("types: phone, access point, router switch")
        << "Device ID: P1\nCapabilities: Host Phone Two-port Mac Relay\nInterface: Fa0/1,  Port ID (outgoing port): "
           "Port 1\nDevice ID: AP1\nCapabilities: Trans-Bridge Source-Route-Bridge IGMP\nInterface: Fa0/2,  Port ID "
           "(outgoing port): Gi0\nDevice ID: R1\nCapabilities: Router Switch IGMP\nInterface: Fa0/3,  Port ID "
           "(outgoing port): Gi0/0"
        << QStringList{u"Fa0/1|P1||Port1|120"_qs, u"Fa0/2|AP1||Gi0|30"_qs, u"Fa0/3|R1||Gi0/0|20"_qs};
    // A second block with the same device ID adds no record; only the first link is kept.
    QTest::newRow("parallel links to one device are one record")
        << "Device ID: SW2\nEntry address(es):\n  IP address: 10.0.0.2\nInterface: Gi0/1,  Port ID (outgoing port): "
           "Gi0/1\nDevice ID: SW2\nEntry address(es):\n  IP address: 10.0.0.2\nInterface: Gi0/2,  Port ID (outgoing "
           "port): Gi0/2"
        << QStringList{u"Gi0/1|SW2|10.0.0.2|Gi0/1|20"_qs};
    QTest::newRow("a name that ends another one is no repeat")
        << "Device ID: ASW2\nEntry address(es):\n  IP address: 10.0.0.2\nInterface: Gi0/1,  Port ID (outgoing port): "
           "Gi0/1\nDevice ID: SW2\nInterface: Gi0/2,  Port ID (outgoing port): Gi0/2"
        << QStringList{u"Gi0/1|ASW2|10.0.0.2|Gi0/1|20"_qs, u"Gi0/2|SW2|10.0.0.2|Gi0/2|20"_qs};
    QTest::newRow("interface names with a colon are read whole")
        << "Device ID: R9\nEntry address(es):\n  IP address: 10.9.9.9\nCapabilities: Router\n"
           "Interface: Serial0/0/0:1,  Port ID (outgoing port): Serial0/1:0"
        << QStringList{u"Serial0/0/0:1|R9|10.9.9.9|Serial0/1:0|20"_qs};
    // The lower-case "device id" tag is not read as a tag, and the line shows up whole, spaces
    // removed, as the device ID; the upper-case INTERFACE tag is still read.
    QTest::newRow("lower-case tags") << "device id: X\nINTERFACE: Gi0/5,  Port ID (outgoing port): Gi0/6"
                                     << QStringList{u"Gi0/5|deviceid:X||Gi0/6|20"_qs};
    // The second address block has no address line, so the Interface line after it becomes the
    // address as it stands. Y's block ends with the address tag and has no port line, so it gives
    // no record.
    QTest::newRow("address block as the last line")
        << "Device ID: X\nEntry address(es):\n  IP address: 1.1.1.1\nEntry address(es):\n"
           "Interface: Gi0/5,  Port ID (outgoing port): Gi0/6\nDevice ID: Y\nEntry address(es):"
        << QStringList{u"Gi0/5|X|Interface: Gi0/5,  Port ID (outgoing port): Gi0/6|Gi0/6|20"_qs};
    QTest::newRow("comma before the port tag, any spacing and case")
        << "Device ID: A\nInterface: Ethernet1/1, Port ID (outgoing port): Ethernet1/7\n"
           "Device ID: B\nInterface: Gi0/2 ,PORT ID (OUTGOING PORT): Gi0/3"
        << QStringList{u"Ethernet1/1|A||Ethernet1/7|20"_qs, u"Gi0/2|B||Gi0/3|20"_qs};
    // Without a comma between the two tags, the remote port comes out empty, yet the record is
    // still made.
    QTest::newRow("port line without a separator")
        << "Device ID: Y\nInterface: Gi0/7 Port ID (outgoing port):" << QStringList{u"Gi0/7|Y|||20"_qs};
    // A block without an Interface/Port ID line gives no record, even when it has a name and an
    // address.
    QTest::newRow("no port line, no record")
        << "Device ID: Z\nEntry address(es):\n  IP address: 1.2.3.4" << QStringList{};
}

void DeviceParsersTest::cdpRules()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, records);
    // Runs each case with LF and then CRLF endings; both must give the same records.
    for (bool crlf : {false, true}) {
        QString text = answer;
        if (crlf)
            text.replace(u"\n"_qs, u"\r\n"_qs);
        // The answer is handed over as UTF-8 bytes, so the split into lines is done by
        // answerLines.
        const CdpReading reading = parseCdpNeighbours(test::answerLines(text.toUtf8()));
        QStringList got;
        for (const CdpNeighbour &n : reading.neighbours)
            got.append(QStringList{n.localInterface, n.deviceId, n.ip, n.remotePort, n.type}.join(u'|'));
        QCOMPARE(got, records);
    }
}

void DeviceParsersTest::portStatusFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    // Only the listed ports are checked by name; the count column covers the rest.
    QTest::addColumn<QStringList>("someEntries"); // name|status|mode
    QTest::addColumn<QString>("trunks");
    // The trunks text is a comma list with a comma at both ends; a lone "," means no trunk port.
    QTest::newRow("c3750") << "c3750-mixed-statuses.txt" << 22
                           << QStringList{u"Gi1/0/1|notconnect|access"_qs,    u"Gi1/0/15|notconnect|access"_qs,
                                          u"Gi1/0/16|err-disabled|access"_qs, u"Gi1/0/17|disabled|access"_qs,
                                          u"Gi1/0/22|notconnect|access"_qs,   u"Gi1/0/23|connected|access"_qs,
                                          u"Fa1/6|notconnect|access"_qs,      u"Po1|connected|trunk"_qs}
                           << ",Po1,";
    QTest::newRow("cat6500 vss") << "cat6500-vss-no-xcvr.txt" << 20
                                 << QStringList{u"Gi1/10|connected|trunk"_qs, u"Te2/1/21|disabled|access"_qs,
                                                u"Gi1/1/0/1|connected|access"_qs}
                                 << ",Gi1/10,Gi1/45,Gi2/24,Gi3/5,Gi3/6,Te1/1/2,Po10,";
    QTest::newRow("pvlan") << "twe-pvlan-prom.txt" << 6 << QStringList{u"Twe1/0/4|connected|access"_qs} << ",";
    QTest::newRow("router") << "router-etherswitch-fa1.txt" << 16 << QStringList{u"Fa1/0|connected|trunk"_qs}
                            << ",Fa1/0,";
    QTest::newRow("module") << "c9500-module3-appgig.txt" << 7 << QStringList{u"Ap3/0/2|connected|access"_qs} << ",";
}

void DeviceParsersTest::portStatusFixtures()
{
    QFETCH(QString, file);
    QFETCH(QStringList, someEntries);
    for (bool crlf : {false, true}) {
        const QList<PortEntry> ports = parsePortStatus(fixtureLines(u"interfaces-status/"_qs + file, crlf));
        QTEST(int(ports.size()), "count");
        for (const QString &expected : someEntries) {
            const QStringList parts = expected.split(u'|');
            // Finds the first port with the name; a missing port fails with the expected entry as
            // the message.
            const auto found =
                std::find_if(ports.begin(), ports.end(), [&](const PortEntry &p) { return p.name == parts.at(0); });
            QVERIFY2(found != ports.end(), qPrintable(expected));
            QCOMPARE(found->status + u'|' + found->mode, parts.at(1) + u'|' + parts.at(2));
        }
        // trunkPortsText must list exactly the ports the parser marked as trunk, in the format of
        // the trunks column.
        QTEST(trunkPortsText(ports), "trunks");
    }
}

void DeviceParsersTest::portStatusRules_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("entries");
    const char *header = "Port      Name               Status       Vlan       Duplex  Speed Type\n";
    // With a header, status and mode are read from their columns, not from words in the Name
    // column; Gi0/4 with status "inactive" gives no entry.
    QTest::newRow("status words in the description decide nothing")
        << QString::fromLatin1(header) +
               u"Gi0/1     connected to core  notconnect   1            auto   auto 10/100BaseTX\n"
               "Gi0/2     disabled by ops    connected    trunk      a-full a-1000 10/100BaseTX\n"
               "Gi0/3     trunk spare        connected    20         a-full a-1000 10/100BaseTX\n"
               "Gi0/4     err-disabled once  inactive     1            auto   auto 10/100BaseTX"_qs
        << QStringList{u"Gi0/1|notconnect|access"_qs, u"Gi0/2|connected|trunk"_qs, u"Gi0/3|connected|access"_qs};
    // Without a header, the whole line is searched. "xdisabled" is expected as status "unknown",
    // while the line with a leading space, the empty line and "monitoring" give no entry.
    QTest::newRow("without a header, the whole line")
        << u"SW1#sh int status\nGi0/1 x connected trunk\nGi0/2 err-disabled 1\nGi0/3 disabled 1\n"
           "Gi0/4 xdisabled\n Gi0/5 connected\n\nGi0/6 monitoring"_qs
        << QStringList{u"Gi0/1|connected|trunk"_qs, u"Gi0/2|err-disabled|access"_qs, u"Gi0/3|disabled|access"_qs,
                       u"Gi0/4|unknown|access"_qs};
    // Lines that end before the Status column give no entry; Gi0/3 reaches the column and is kept.
    QTest::newRow("lines shorter than the columns")
        << QString::fromLatin1(header) + u"Gi0/1\nGi0/2     x\nGi0/3                        connected"_qs
        << QStringList{u"Gi0/3|connected|access"_qs};
}

void DeviceParsersTest::portStatusRules()
{
    QFETCH(QString, answer);
    QStringList got;
    // Splits on '\n' only, so these cases run with LF endings only.
    for (const PortEntry &p : parsePortStatus(answer.split(u'\n')))
        got.append(p.name + u'|' + p.status + u'|' + p.mode);
    QTEST(got, "entries");
}

void DeviceParsersTest::portInfoAndWidth()
{
    const QStringList lines = fixtureLines(u"interfaces-status/router-etherswitch-fa1.txt"_qs);
    // The third argument is what comes back when no line matches; here the Fa1/1 line is expected
    // at index 2 of the file.
    QCOMPARE(portInfoLine(lines, u"Fa1/1"_qs, u"none"_qs), lines.at(2));
    // Fa1/1 followed by a space is not in the line of Fa1/10.
    QVERIFY(portInfoLine(lines, u"Fa1/1"_qs, u"none"_qs).startsWith(u"Fa1/1 "_qs));
    // An unknown port returns the fallback text unchanged.
    QCOMPARE(portInfoLine(lines, u"Gi9/9"_qs, u"none"_qs), u"none"_qs);
    // The widths are checked against the fixed values the function gives; they are not worked out
    // here.
    QCOMPARE(portStatusWindowWidth(3), 92);
    QCOMPARE(portStatusWindowWidth(50), 915);
}

void DeviceParsersTest::inventoryFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("row"); // model, serial, description
    // The columns are the row count, the index of the row checked, and that row's model, serial
    // and description.
    QTest::newRow("c3850 stack") << "c3850-stack-of-5.txt" << 21 << 0
                                 << QStringList{u"WS-C3850-24P-E"_qs, u"FCW1932D0LB"_qs, u"c38xxStack"_qs};
    // A blank PID gives an empty model, and the row is still counted.
    QTest::newRow("blank PID") << "c3640-blank-pid.txt" << 4 << 0
                               << QStringList{QString(), u"FF1045C5"_qs, u"3640chassis"_qs};
    // Values come without their spaces: a PID with spaces is expected as one word.
    QTest::newRow("PID with spaces, empty SN")
        << "isr4451-ssd-pid-with-spaces.txt" << 14 << 7
        << QStringList{u"SamsungSSD860EVO250GB"_qs, u"S3Y9NX0M604745D"_qs, u"harddisk"_qs};
    QTest::newRow("empty SN") << "isr4451-ssd-pid-with-spaces.txt" << 14 << 2
                              << QStringList{u"ACS-4450-FANASSY"_qs, QString(), u"CiscoISR4450"_qs};
}

void DeviceParsersTest::inventoryFixtures()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QStringList, row);
    for (bool crlf : {false, true}) {
        QString description;
        const QList<InventoryRow> rows =
            parseInventory(fixtureLines(u"inventory/"_qs + file, crlf), u"sw"_qs, u"10.0.0.1"_qs, &description);
        QTEST(int(rows.size()), "count");
        const InventoryRow &r = rows.at(index);
        QCOMPARE((QStringList{r.model, r.serial, r.description}), row);
        // Host name and IP are copied from the arguments onto each row.
        QCOMPARE(r.hostname + r.ip, u"sw10.0.0.1"_qs);
    }
}

void DeviceParsersTest::inventoryRunningDescription()
{
    QString description;
    const QStringList lines = linesOf("PID: A , VID: 1, SN: 1\n"
                                      "PID: B , VID: 1, SN: 2\n"
                                      "NAME: \"x\", DESCR: \"Two Words\"\n"
                                      "NAME: \"pidgin\", DESCR: \"has pid\"");
    const QList<InventoryRow> rows = parseInventory(lines, u"h"_qs, u"i"_qs, &description);
    QCOMPARE(rows.size(), 3);
    // The first row of a run has no description yet, because no DESCR was read before it.
    QCOMPARE(rows.at(0).description, QString()); // first row of a run
    QCOMPARE(rows.at(1).description, u"x"_qs);   // no DESCR since the previous row
    // The expected count of three shows the NAME/DESCR lines can give a row beyond the two PID
    // lines.
    QCOMPARE(rows.at(2).description, u"haspid"_qs);
    // The running value goes on into the next switch's answer.
    parseInventory(linesOf("NAME: \"n\", DESCR: \"Left Over\""), u"h"_qs, u"i"_qs, &description);
    // The next call starts with the value the last call left behind, spaces removed.
    QCOMPARE(parseInventory(linesOf("PID: C , VID: , SN: 3"), u"h2"_qs, u"i2"_qs, &description).at(0).description,
             u"LeftOver"_qs);
}

void DeviceParsersTest::inventoryReportAndCsv()
{
    // Builds an element with only the fields the report reads: id, kind, host name and IP.
    const auto element = [](int id, int kind, const char *host, const char *ip) {
        Element e;
        e.id = id;
        e.prvek = kind;
        e.hostname = QString::fromUtf8(host);
        e.ip = QString::fromLatin1(ip);
        return e;
    };
    // Covers duplicate host names, a host name with a comma and quotes, an empty IP, a PC, and a
    // switch with no answer.
    const QList<Element> elements = {
        element(1, KindSwitch, "sw-b", "10.0.0.2"), element(2, KindRouter, "Core, \"R\"", ""),
        element(3, KindPc, "pc", "10.0.0.9"),       element(4, KindSwitch, "SW-A", "10.0.0.1"),
        element(5, KindSwitch, "sw-c", ""),         element(6, KindAccessPoint, "ap", "10.0.0.5"),
        element(7, KindSwitch, "sw-b", "10.0.0.3")};
    QHash<int, QStringList> answers;
    answers.insert(1, linesOf("NAME: \"1\", DESCR: \"Chassis One\"\nPID: M1 , VID: V1, SN: S1\n"
                              "NAME: \"2\", DESCR: \"Port\"\nPID: M2 , VID: V1, SN: S2"));
    // A switch whose answer has no inventory lines is still listed, with placeholder values.
    answers.insert(4, QStringList{u"Access denied"_qs});
    const QList<InventoryRow> rows = buildInventoryReport(elements, answers);
    QStringList hosts;
    for (const InventoryRow &r : rows)
        hosts.append(r.hostname + u'/' + r.model);
    // Equal host names keep table and device order; switch 7 answered nothing and gets a placeholder.
    QCOMPARE(hosts,
             (QStringList{u"ap/ "_qs, u"Core, \"R\"/ "_qs, u"SW-A/ "_qs, u"sw-b/M1"_qs, u"sw-b/M2"_qs, u"sw-b/ "_qs}));

    // The temporary folder is removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report"_qs);
    QVERIFY(writeInventoryCsv(path, rows));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The CSV uses CRLF line ends and a header row. Fields with a space, a comma or quotes are
    // quoted, with inner quotes doubled. An empty IP is written as an empty field.
    QCOMPARE(file.readAll(), QByteArray("hostname,model,IP,SN,Popis\r\n"
                                        "ap,\" \",10.0.0.5,\" \",\" \"\r\n"
                                        "\"Core, \"\"R\"\"\",\" \",,\" \",\" \"\r\n"
                                        "SW-A,\" \",10.0.0.1,\" \",\" \"\r\n"
                                        "sw-b,M1,10.0.0.2,S1,ChassisOne\r\n"
                                        "sw-b,M2,10.0.0.2,S2,Port\r\n"
                                        "sw-b,\" \",10.0.0.3,\" \",\" \"\r\n"));
}

void DeviceParsersTest::inventoryCsvUnwritable()
{
    QTemporaryDir dir;
    QString error;
    // A path under a folder that does not exist cannot be opened, so the write fails and must fill
    // the error text.
    QVERIFY(!writeInventoryCsv(dir.filePath(u"missing/report.csv"_qs), {}, &error));
    QVERIFY(!error.isEmpty());
}

void DeviceParsersTest::macFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("trunks");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("entry"); // vlan|mac|port
    QTest::newRow("c2960") << "c2960-with-total.txt"
                           << "," << 8 << 0 << "2|c869.cd54.1f71|Gi1/0/7";
    QTest::newRow("c2960 trunk left out") << "c2960-with-total.txt"
                                          << ",Gi1/0/4,Gi1/0/41," << 6 << 5 << "2|fcec.da80.0a3e|Gi1/0/22";
    QTest::newRow("c3750 static SVI") << "c3750-cpu-static-svi.txt"
                                      << ",Po1,Po6," << 6 << 5 << "99|30a3.30a3.a1cc|Vl99";
    QTest::newRow("cat6500 learn/age") << "cat6500-learn-age.txt"
                                       << "," << 9 << 0 << "666|30a3.30a3.a1c3|Te1/30";
    QTest::newRow("cat6500 flagged static") << "cat6500-learn-age.txt"
                                            << "," << 9 << 3 << "777|0000.30a3.0167|Router";
    QTest::newRow("cat6500 R and * flags") << "cat6500-r-s-flags.txt"
                                           << "," << 31 << 5 << "459|0000.0000.0e00|Router";
    QTest::newRow("cat6500 linecards") << "cat6500-dfc-linecards.txt"
                                       << ",Po140," << 0 << -1 << "";
    QTest::newRow("cat4500 protocols") << "cat4500-unicast-multicast.txt"
                                       << "," << 6 << 0 << "46|0000.0c07.ac04|TenGigabitEthernet5/1";
    QTest::newRow("c2950 address first") << "c2950-legacy-mac-address-table.txt"
                                         << "," << 9 << 1 << "2|0010.7b00.1540|FastEthernet0/5";
    QTest::newRow("c3850 multi-port") << "c3850-drop-multiport.txt"
                                      << "," << 8 << 7 << "10|aaaa.bbff.8888|Gi1/0/9";
}

void DeviceParsersTest::macFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, trunks);
    QFETCH(int, index);
    for (bool crlf : {false, true}) {
        const QList<MacEntry> entries = parseMacTable(fixtureLines(u"mac-address-table/"_qs + file, crlf), trunks);
        QTEST(int(entries.size()), "count");
        // Skips the entry check for rows that expect none.
        if (index >= 0) {
            const MacEntry &e = entries.at(index);
            QTEST(QString(e.vlan + u'|' + e.mac + u'|' + e.port), "entry");
        }
    }
}

void DeviceParsersTest::macLineRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("trunks");
    QTest::addColumn<QString>("entry"); // vlan|mac|port, empty for no row
    // A VLAN of "---" or "-" gives no row, even when the address and port are valid.
    QTest::newRow("router entry with ---") << "R  ---  0000.0c9f.f001   static  Yes   -   Router" << "," << "";
    QTest::newRow("supervisor entry with -") << "*    -  0011.2233.4455   static  Yes  -   Router" << "," << "";
    QTest::newRow("flagged entry with a VLAN") << "*  777  0000.30a3.0167    static  No   -   Router" << ","
                                               << "777|0000.30a3.0167|Router";
    // A line with the address second needs a fourth word for the port; with three words it is
    // dropped.
    QTest::newRow("address second, three words") << "  10    0100.5e00.0001    STATIC" << "," << "";
    QTest::newRow("address second, four words") << "  10    0100.5e00.0001    STATIC  Gi0/4" << ","
                                                << "10|0100.5e00.0001|Gi0/4";
    // Trunk names are compared regardless of case, so GI0/1 matches Gi0/1 and is left out.
    QTest::newRow("trunk in other case") << "  10    0011.2233.4455    DYNAMIC     GI0/1" << ",Gi0/1," << "";
    // Gi0/10 is kept even though the trunk list holds gi0/1: names are compared whole, not as
    // prefixes.
    QTest::newRow("trunk name is no prefix") << "  10    0011.2233.4455    DYNAMIC     Gi0/10" << ",gi0/1,"
                                             << "10|0011.2233.4455|Gi0/10";
}

void DeviceParsersTest::macLineRules()
{
    QFETCH(QString, line);
    QFETCH(QString, trunks);
    QStringList got;
    for (const MacEntry &e : parseMacTable({line}, trunks))
        got.append(e.vlan + u'|' + e.mac + u'|' + e.port);
    QFETCH(QString, entry);
    // An empty expected entry means the line must give no row at all.
    QCOMPARE(got, entry.isEmpty() ? QStringList() : QStringList{entry});
}

void DeviceParsersTest::macRowsHubAndFilter()
{
    const QStringList table = linesOf("Vlan    Mac Address       Type        Ports\n"
                                      "  10    0011.2233.4455    DYNAMIC     Gi0/5\n"
                                      "  10    0011.2233.0001    DYNAMIC     Gi0/1\n"
                                      "  10    0011.2233.0010    DYNAMIC     Gi0/10\n"
                                      "  10    aaaa.0000.0001    DYNAMIC     Gi0/7\n"
                                      "  10    aaaa.0000.0002    STATIC      Gi0/7\n"
                                      "  10    aaaa.0000.0003    DYNAMIC     Gi0/7\n"
                                      " All    0100.0ccc.cccc    STATIC      CPU");
    // Gi0/1 is a trunk and drops out here, so only six table lines can reach the rows.
    const QList<MacEntry> entries = parseMacTable(table, u",Gi0/1,"_qs);
    Element sw;
    sw.hostname = u"SW1"_qs;
    sw.ip = u"10.0.0.1"_qs;
    const QList<MacRow> rows = macRowsOfSwitch(sw, entries, false);
    // The five rows are Gi0/5, Gi0/10 and the three on Gi0/7; the CPU line with VLAN "All" adds no
    // row.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows.at(0), (MacRow{u"SW1"_qs, u"10.0.0.1"_qs, u"10"_qs, u"Gi0/5"_qs, u"0011.2233.4455"_qs}));
    // Rows keep the order of the table, so Gi0/10 follows Gi0/5.
    QCOMPARE(rows.at(1).port, u"Gi0/10"_qs);

    // Three addresses on Gi0/7: the first one stands above each further one.
    QStringList hub;
    // In hub mode only ports with more than one address are listed, and each further address is
    // preceded by a copy of the port's first address.
    for (const MacRow &r : macRowsOfSwitch(sw, entries, true))
        hub.append(r.port + u' ' + r.mac);
    QCOMPARE(hub, (QStringList{u"Gi0/7 aaaa.0000.0001"_qs, u"Gi0/7 aaaa.0000.0002"_qs, u"Gi0/7 aaaa.0000.0001"_qs,
                               u"Gi0/7 aaaa.0000.0003"_qs}));
    // The first two entries sit on two different ports, each with one address, so hub mode gives
    // nothing.
    QVERIFY(macRowsOfSwitch(sw, entries.mid(0, 2), true).isEmpty());

    // "2233" matches the addresses on Gi0/5 and Gi0/10.
    QCOMPARE(filterMacRows(rows, u"2233"_qs).size(), 2);
    // The match ignores case: the upper-case filter finds all three aaaa addresses.
    QCOMPARE(filterMacRows(rows, u"AAAA.0000"_qs).size(), 3);
    // A colon form is not turned into the dotted form, so it matches nothing.
    QVERIFY(filterMacRows(rows, u"00:11:22"_qs).isEmpty());
    // An empty filter returns every row unchanged.
    QCOMPARE(filterMacRows(rows, QString()), rows);

    QList<MacRow> mixed = {{u"b"_qs, u"1"_qs, {}, {}, {}},
                           {u"A"_qs, u"2"_qs, {}, {}, {}},
                           {u"B"_qs, u"3"_qs, {}, {}, {}},
                           {u"a"_qs, u"4"_qs, {}, {}, {}}};
    // The sort ignores case and keeps input order for equal names: A(2) before a(4) and b(1)
    // before B(3).
    sortMacRows(mixed);
    QStringList order;
    for (const MacRow &r : mixed)
        order.append(r.ip);
    QCOMPARE(order, (QStringList{u"2"_qs, u"4"_qs, u"1"_qs, u"3"_qs}));
}

void DeviceParsersTest::parsersSurviveNoise()
{
    // 200 seeds of 40 lines each; the results are ignored, since only running without a crash is
    // tested.
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QStringList lines = noise(seed, 40);
        parseCdpNeighbours(lines);
        parsePortStatus(lines);
        QString description;
        parseInventory(lines, u"h"_qs, u"i"_qs, &description);
        parseMacTable(lines, u","_qs);
    }
    // Tag lines at the very end and lines of nothing but tags.
    const QStringList edges = {u"Device ID"_qs,
                               u"Interface:Port ID (outgoing port):"_qs,
                               u"Port ID (outgoing port):Interface:"_qs,
                               u"Capabilities:"_qs,
                               u"DESCR"_qs,
                               u"PID"_qs,
                               u"Port Duplex Type Status"_qs,
                               u"x connected"_qs,
                               u"0011.2233.4455 DYNAMIC"_qs,
                               u"Entry address(es):"_qs};
    const CdpReading reading = parseCdpNeighbours(edges);
    // Exactly one neighbour is expected from these lines.
    QCOMPARE(reading.neighbours.size(), 1);
    parsePortStatus(edges);
    QString description;
    parseInventory(edges, u"h"_qs, u"i"_qs, &description);
    // None of these lines is a valid MAC line, so no entry may come out.
    QVERIFY(parseMacTable(edges, u","_qs).isEmpty());
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// sits in this .cpp file.
QTEST_GUILESS_MAIN(DeviceParsersTest)
#include "tst_deviceparsers.moc"
