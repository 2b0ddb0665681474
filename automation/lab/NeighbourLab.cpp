/*
 * Builds lab topologies and the neighbour records a reader should recover from each lab device's
 * answers. A topology comes either from text, where readTopology turns "device" and "link" lines
 * into devices and index-based links, or from mixedTopology, which rotates through the platforms
 * and wires a seeded random tree plus extra links. Links refer to devices by position in the
 * device list, so a device must exist before a link can name it. expectedNeighbours walks the same
 * links as the answer writers and applies the same rules about which neighbours and addresses each
 * platform shows.
 */
#include "automation/lab/NeighbourLab.h"

#include "automation/parsers/ParserText.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace velmora::lab {

namespace {

bool isCisco(Platform p)
{
    return p == Platform::Ios || p == Platform::Nxos || p == Platform::IosXr;
}

// The n-th front port of a platform, in its own long form (n from 1).
QString portName(Platform platform, int n)
{
    // IOS puts 48 ports on each stack member: n=48 gives GigabitEthernet1/0/48, n=49 gives
    // GigabitEthernet2/0/1. IOS-XR and Junos count from 0, so n=1 gives TenGigE0/0/0/0 and
    // ge-0/0/0.
    switch (platform) {
    case Platform::Ios:
        return QStringLiteral("GigabitEthernet%1/0/%2").arg(1 + (n - 1) / 48).arg(1 + (n - 1) % 48);
    case Platform::Nxos:
        return QStringLiteral("Ethernet1/%1").arg(n);
    case Platform::IosXr:
        return QStringLiteral("TenGigE0/0/0/%1").arg(n - 1);
    case Platform::Eos:
        return QStringLiteral("Ethernet%1").arg(n);
    case Platform::Junos:
        return QStringLiteral("ge-0/0/%1").arg(n - 1);
    case Platform::Procurve:
        return QString::number(n);
    case Platform::Aoscx:
        return QStringLiteral("1/1/%1").arg(n);
    case Platform::Unknown:
        break;
    }
    return QString::number(n);
}

// Bundle names count from 1 except on Junos, where n=1 gives ae0; Unknown gives an empty name,
// which the answers read as no bundle.
QString bundleName(Platform platform, int n)
{
    switch (platform) {
    case Platform::Ios:
        return QStringLiteral("Port-channel%1").arg(n);
    case Platform::Nxos:
        return QStringLiteral("port-channel%1").arg(n);
    case Platform::IosXr:
        return QStringLiteral("Bundle-Ether%1").arg(n);
    case Platform::Eos:
        return QStringLiteral("Port-Channel%1").arg(n);
    case Platform::Junos:
        return QStringLiteral("ae%1").arg(n - 1);
    case Platform::Procurve:
        return QStringLiteral("Trk%1").arg(n);
    case Platform::Aoscx:
        return QStringLiteral("lag%1").arg(n);
    case Platform::Unknown:
        break;
    }
    return {};
}

} // namespace

// Linear search returning the first device with that hostname, or -1; readTopology refuses
// duplicate hostnames, so within a parsed topology the first is the only one.
int LabTopology::indexOf(const QString &hostname) const
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).hostname == hostname)
            return i;
    }
    return -1;
}

// Parses into a fresh topology and writes *topology only when every line passes; at the first bad
// line it writes a message with the 1-based line number to *error and returns false, leaving
// *topology unchanged.
bool readTopology(const QString &text, LabTopology *topology, QString *error)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    LabTopology result;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Everything after '#' is a comment; blank and comment-only lines are skipped.
        const QString line = lines.at(n).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(spaces);
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (words.first() == u"device") {
            if (words.size() < 4 || words.size() > 5)
                return fail(QStringLiteral("device <hostname> <platform> <ipv4 or -> [ipv6=<address>]"));
            LabDevice d;
            d.hostname = words.at(1);
            d.platform = platformFromKey(words.at(2));
            if (d.platform == Platform::Unknown)
                return fail(QStringLiteral("unknown platform %1").arg(words.at(2)));
            // Hostnames must be unique because links find their devices by name.
            if (result.indexOf(d.hostname) >= 0)
                return fail(QStringLiteral("device %1 twice").arg(d.hostname));
            // "-" means no IPv4; the IPv6 word only needs the ipv6= prefix and a colon somewhere,
            // as in ipv6=2001:db8::1.
            if (words.at(3) != u"-") {
                if (!parsers::looksLikeIpv4(words.at(3)))
                    return fail(QStringLiteral("not an IPv4 address: %1").arg(words.at(3)));
                d.ipv4 = words.at(3);
            }
            if (words.size() == 5) {
                if (!words.at(4).startsWith(QLatin1String("ipv6=")) || !words.at(4).contains(u':'))
                    return fail(QStringLiteral("expected ipv6=<address>: %1").arg(words.at(4)));
                d.ipv6 = words.at(4).sliced(5);
            }
            result.devices.append(d);
        } else if (words.first() == u"link") {
            if (words.size() < 5 || words.size() > 6)
                return fail(QStringLiteral("link <hostname> <interface> <hostname> <interface> [bundle=<a>/<b>]"));
            LabLink l;
            // A link can only name devices declared on earlier lines; its interface names are
            // taken as written, without checks.
            l.a = result.indexOf(words.at(1));
            l.b = result.indexOf(words.at(3));
            if (l.a < 0 || l.b < 0)
                return fail(QStringLiteral("unknown device in link"));
            if (l.a == l.b)
                return fail(QStringLiteral("link of a device to itself"));
            l.aInterface = words.at(2);
            l.bInterface = words.at(4);
            if (words.size() == 6) {
                // qMin keeps sliced inside the word when it is shorter than "bundle=", so the
                // prefix check below reports the error; "bundle=Po1/ae0" gives Po1 for the first
                // end and ae0 for the second.
                const QStringList bundles = words.at(5).sliced(qMin(qsizetype(7), words.at(5).size())).split(u'/');
                if (!words.at(5).startsWith(QLatin1String("bundle=")) || bundles.size() != 2)
                    return fail(QStringLiteral("expected bundle=<a>/<b>: %1").arg(words.at(5)));
                l.aBundle = bundles.at(0);
                l.bBundle = bundles.at(1);
            }
            result.links.append(l);
        } else {
            return fail(QStringLiteral("expected device or link"));
        }
    }
    *topology = result;
    return true;
}

// The same count and seed always give the same topology.
LabTopology mixedTopology(int count, quint32 seed)
{
    static const Platform platforms[] = {Platform::Ios,   Platform::Nxos,     Platform::IosXr, Platform::Eos,
                                         Platform::Junos, Platform::Procurve, Platform::Aoscx};
    QRandomGenerator random(seed);
    LabTopology t;
    QList<int> usedPorts(count, 0);
    QList<int> usedBundles(count, 0);
    for (int i = 0; i < count; ++i) {
        LabDevice d;
        // Platforms rotate in list order, so device 0 is IOS, 1 NX-OS and 7 IOS again; the
        // hostname ends in the 1-based index padded to three digits.
        d.platform = platforms[i % std::size(platforms)];
        d.hostname = QStringLiteral("%1-%2").arg(platformKey(d.platform)).arg(i + 1, 3, 10, QLatin1Char('0'));
        const QString v4 = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256 + 1);
        const QString v6 = QStringLiteral("2001:db8::%1").arg(i + 1, 0, 16);
        if (i % 11 == 5) {
            // no management address
        } else if (i % 7 == 3) {
            d.ipv6 = v6;
        } else {
            d.ipv4 = v4;
            if (i % 5 == 0)
                d.ipv6 = v6;
        }
        t.devices.append(d);
    }
    // Per-device counters hand out the next port and bundle number, so no port is used twice; a
    // bundled connection makes two links that share the same pair of bundle names.
    const auto connect = [&](int a, int b, bool bundle) {
        const int members = bundle ? 2 : 1;
        QString aBundle;
        QString bBundle;
        if (bundle) {
            aBundle = bundleName(t.devices.at(a).platform, ++usedBundles[a]);
            bBundle = bundleName(t.devices.at(b).platform, ++usedBundles[b]);
        }
        for (int m = 0; m < members; ++m) {
            LabLink l;
            l.a = a;
            l.b = b;
            l.aInterface = portName(t.devices.at(a).platform, ++usedPorts[a]);
            l.bInterface = portName(t.devices.at(b).platform, ++usedPorts[b]);
            l.aBundle = aBundle;
            l.bBundle = bBundle;
            t.links.append(l);
        }
    };
    // Each device from 1 on links to a random earlier one, so the topology is connected; devices
    // with i%9==4, such as 4 and 13, join through a two-member bundle.
    for (int i = 1; i < count; ++i)
        connect(int(random.bounded(i)), i, i % 9 == 4);
    // Adds count/4 single links between random pairs; a draw of the same device twice is skipped,
    // and a repeat of an existing pair makes a parallel link.
    for (int extra = 0; extra < count / 4; ++extra) {
        const int a = int(random.bounded(count));
        const int b = int(random.bounded(count));
        if (a != b)
            connect(a, b, false);
    }
    return t;
}

// One record per link to a neighbour, in link order, as the answers print them; with cdp set only
// Cisco neighbours count.
NeighbourRecords expectedNeighbours(const LabTopology &topology, int device, bool cdp)
{
    const Platform own = topology.devices.at(device).platform;
    NeighbourRecords records;
    for (const LabLink &l : topology.links) {
        if (l.a != device && l.b != device)
            continue;
        const bool atA = l.a == device;
        const LabDevice &other = topology.devices.at(atA ? l.b : l.a);
        if (cdp && !isCisco(other.platform))
            continue;
        NeighbourRecord r;
        r.localInterface = atA ? l.aInterface : l.bInterface;
        r.remotePort = atA ? l.bInterface : l.aInterface;
        r.systemName = other.hostname;
        // A Junos device's records carry no addresses, as its LLDP summary table shows none;
        // AOS-CX keeps IPv6 only when the neighbour has no IPv4, because its answer prints one
        // address.
        if (own != Platform::Junos) {
            if (!other.ipv4.isEmpty())
                r.ipv4.append(other.ipv4);
            if (!other.ipv6.isEmpty() && !(own == Platform::Aoscx && !other.ipv4.isEmpty()))
                r.ipv6.append(other.ipv6);
        }
        records.append(r);
    }
    return records;
}

} // namespace velmora::lab
