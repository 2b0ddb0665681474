/*
 * Checks the lab network generator two ways. First, readTopology must turn a small description
 * text into devices and links, and reject each malformed text with a numbered-line message.
 * Second, for a 200-device generated network, every device's answers must read back through the
 * real version, LLDP and CDP readers to the hostname, platform and neighbours the topology
 * predicts. Both sides of each neighbour comparison pass through canonicalRow and a sort, so
 * interface spelling and record order do not matter. Odd-indexed devices get CR LF line ends, so
 * both line forms are covered.
 */
#include "automation/lab/NeighbourLab.h"
#include "automation/parsers/CdpNeighbours.h"
#include "automation/parsers/DeviceVersion.h"
#include "automation/parsers/InterfaceNames.h"
#include "automation/parsers/NeighbourParsers.h"
#include "tests/devices/DeviceAnswers.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace velmora;

namespace {

// The same row with both interface names in their comparable form.
QString canonicalRow(const NeighbourRecord &r)
{
    // Both interface fields go through canonicalInterfaceName so a long name and its abbreviation
    // compare equal. Capabilities and chassis id are left out, so only interfaces, system name and
    // addresses are compared.
    return QStringList{canonicalInterfaceName(r.localInterface), r.systemName, canonicalInterfaceName(r.remotePort),
                       r.ipv4.join(u','), r.ipv6.join(u',')}
        .join(u'|');
}

// Sorting makes the comparison independent of the order in which the parser or the generator emits
// records. Duplicates are kept, so a record read twice still makes the two lists differ.
QStringList sortedCanonicalRows(const NeighbourRecords &records)
{
    QStringList result;
    for (const NeighbourRecord &r : records)
        result.append(canonicalRow(r));
    result.sort();
    return result;
}

} // namespace

// The lab network generator: its description text, and answers that read back to the network it was given.
class NeighbourLabTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labTopologyText();
    void labRoundTrip();
};

void NeighbourLabTest::labTopologyText()
{
    lab::LabTopology t;
    QString error;
    // The text covers a full-line comment, a trailing comment, '-' for no IPv4 address, the ipv6=
    // option and a bundle=<a>/<b> option. On failure readTopology returns false and fills error,
    // which QVERIFY2 prints.
    QVERIFY2(lab::readTopology(u"# two devices\n"
                               "device core1 ios 10.0.0.1 ipv6=2001:db8::1\n"
                               "device leaf1 nxos -   # no management address\n"
                               "device v6 eos - ipv6=2001:db8::3\n"
                               "link core1 GigabitEthernet1/0/1 leaf1 Ethernet1/1 bundle=Port-channel1/port-channel1\n"
                               "link core1 GigabitEthernet1/0/2 v6 Ethernet1\n"_qs,
                               &t, &error),
             qPrintable(error));
    QCOMPARE(t.devices.size(), 3);
    QCOMPARE(t.devices.at(0).ipv6, u"2001:db8::1"_qs);
    QVERIFY(t.devices.at(1).ipv4.isEmpty());
    QCOMPARE(t.links.size(), 2);
    // bundle=Port-channel1/port-channel1 splits at the slash, and the part after it becomes the b
    // side's bundle, kept in its lower-case spelling.
    QCOMPARE(t.links.at(0).bBundle, u"port-channel1"_qs);

    const struct
    {
        const char *text;
        const char *error;
    } wrong[] = {
        {"device a ios", "line 1: device <hostname> <platform> <ipv4 or -> [ipv6=<address>]"},
        {"device a cisco 10.0.0.1", "line 1: unknown platform cisco"},
        {"device a ios 10.0.0", "line 1: not an IPv4 address: 10.0.0"},
        {"device a ios -\ndevice a eos -", "line 2: device a twice"},
        {"device a ios -\nlink a Gi1 b Gi2", "line 2: unknown device in link"},
        {"device a ios -\ndevice b ios -\nlink a Gi1 b Gi2 lag=1", "line 3: expected bundle=<a>/<b>: lag=1"},
        {"router a", "line 1: expected device or link"},
    };
    for (const auto &w : wrong) {
        lab::LabTopology untouched = t;
        QVERIFY2(!lab::readTopology(QString::fromLatin1(w.text), &untouched, &error), w.text);
        QCOMPARE(error, QString::fromLatin1(w.error));
        QCOMPARE(untouched.devices.size(), 3);
    }
}

// Every device of a 200-device network of all platforms: its answers read back to what the topology says,
// whether the lines end in LF or CR LF.
void NeighbourLabTest::labRoundTrip()
{
    // Platforms are counted, and bundles, address-less devices and IPv6-only devices are watched
    // for along the way. The checks after the loop require all of them, so the round trip is known
    // to have covered those cases.
    const lab::LabTopology t = lab::mixedTopology(200, 7);
    QCOMPARE(t.devices.size(), 200);
    QHash<Platform, int> seen;
    const QRegularExpression dottedQuad(u"^\\d+\\.\\d+\\.\\d+\\.\\d+$"_qs);
    bool sawBundle = false;
    for (const lab::LabLink &l : t.links)
        sawBundle |= !l.aBundle.isEmpty();
    bool sawNoAddress = false;
    bool sawIpv6Only = false;
    for (int i = 0; i < t.devices.size(); ++i) {
        const lab::LabDevice &d = t.devices.at(i);
        ++seen[d.platform];
        sawNoAddress |= d.ipv4.isEmpty() && d.ipv6.isEmpty();
        sawIpv6Only |= d.ipv4.isEmpty() && !d.ipv6.isEmpty();
        // For odd i, every LF is turned into CR LF before splitting. Half of the 200 devices are
        // therefore read with each line ending.
        const bool crlf = i % 2 == 1;
        QHash<QString, QStringList> answers;
        for (const lab::LabAnswer &a : lab::deviceAnswers(t, i)) {
            QByteArray text = a.text;
            if (crlf)
                text.replace("\n", "\r\n");
            // Answers are keyed by command text, the same strings versionCommand, neighbourCommand
            // and "show hostname" look up below.
            answers.insert(a.command, test::answerLines(text));
        }
        const QString where = d.hostname;

        DeviceVersion version = readDeviceVersion(answers.value(versionCommand(d.platform)));
        QCOMPARE(version.platform, d.platform);
        // On EOS the version answer must yield no hostname; the name then comes from the separate
        // show hostname answer.
        if (d.platform == Platform::Eos) {
            QVERIFY2(version.hostname.isEmpty(), qPrintable(where));
            version.hostname = hostnameFromShowHostname(answers.value(u"show hostname"_qs));
        }
        QCOMPARE(version.hostname, d.hostname);

        const QString lldpCommand = neighbourCommand(d.platform, NeighbourProtocol::Lldp);
        QVERIFY2(answers.contains(lldpCommand), qPrintable(where));
        // expectedNeighbours with false gives the LLDP neighbours the topology predicts for device
        // i; with true, further down, it gives the CDP ones.
        QCOMPARE(sortedCanonicalRows(parseNeighbours(d.platform, NeighbourProtocol::Lldp, answers.value(lldpCommand))),
                 sortedCanonicalRows(lab::expectedNeighbours(t, i, false)));

        const QString cdpCommand = neighbourCommand(d.platform, NeighbourProtocol::Cdp);
        // A platform without a CDP command is finished after the LLDP check.
        if (cdpCommand.isEmpty())
            continue;
        const NeighbourRecords expectedCdp = lab::expectedNeighbours(t, i, true);
        // On IOS the CDP answer is checked only through the CDP window reader below, not through
        // parseNeighbours.
        if (d.platform != Platform::Ios) {
            QCOMPARE(sortedCanonicalRows(parseNeighbours(d.platform, NeighbourProtocol::Cdp, answers.value(cdpCommand))),
                     sortedCanonicalRows(expectedCdp));
        }
        // The CDP window reads every Cisco form; it keeps one line per name and address.
        QStringList expectedLines;
        QSet<QString> keys;
        for (const NeighbourRecord &r : expectedCdp) {
            // The window line's address is the first IPv4 address, or else the first IPv6 one.
            // value(0) gives an empty string for a neighbour with neither.
            const QString ip = r.ipv4.isEmpty() ? r.ipv6.value(0) : r.ipv4.first();
            if (d.platform == Platform::Ios && r.ipv4.isEmpty())
                continue; // IOS reads the line under "Entry address(es):" as it stands
            // The key name(address) follows the reader's rule of one line per name and address. Of
            // two parallel links to one neighbour, only the first record in expectedCdp gives a
            // line.
            const QString key = r.systemName + u'(' + ip + u')';
            if (keys.contains(key))
                continue;
            keys.insert(key);
            expectedLines.append(canonicalInterfaceName(r.localInterface) + u'|' + r.systemName + u'|' + ip + u'|' +
                                 canonicalInterfaceName(r.remotePort));
        }
        QStringList gotLines;
        for (const CdpNeighbour &n : parseCdpNeighbours(answers.value(cdpCommand)).neighbours) {
            // On IOS, neighbours whose address is not a dotted quad are dropped. This matches the
            // expected side, which skips records without IPv4.
            if (d.platform == Platform::Ios && !dottedQuad.match(n.ip).hasMatch())
                continue;
            gotLines.append(canonicalInterfaceName(n.localInterface) + u'|' + n.deviceId + u'|' + n.ip + u'|' +
                            canonicalInterfaceName(n.remotePort));
        }
        expectedLines.sort();
        gotLines.sort();
        // A failure message names the device and shows the lines read, then "---", then the lines
        // expected.
        QVERIFY2(gotLines == expectedLines, qPrintable(where + u":\n"_qs + gotLines.join(u'\n') + u"\n---\n"_qs +
                                                       expectedLines.join(u'\n')));
    }
    // All seven platforms must appear among the 200 devices, along with at least one bundled link,
    // one device with no address and one IPv6-only device.
    QCOMPARE(seen.size(), 7);
    QVERIFY(sawBundle);
    QVERIFY(sawNoAddress);
    QVERIFY(sawIpv6Only);
}

QTEST_GUILESS_MAIN(NeighbourLabTest)
#include "tst_neighbourlab.moc"
