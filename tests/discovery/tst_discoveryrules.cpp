/*
 * Checks discovery helpers with inputs built inline: range parsing and scope filtering, name keys
 * and merging in DiscoveryResult, link kinds from interface names, link building from reports,
 * refusal recognition and layoutNewElements' placement. Each table-driven loop passes the case's
 * text to QVERIFY2, so a failure names the input that broke the rule. No slot shares state with
 * another.
 */
#include "automation/discovery/BundleHints.h"
#include "automation/discovery/DiscoveryLayout.h"
#include "automation/discovery/DiscoveryResult.h"
#include "automation/discovery/DiscoveryScope.h"
#include "automation/discovery/NeighbourCommands.h"
#include "model/MapRecords.h"

#include <QTest>

using namespace velmora;
using namespace velmora::discovery;

// The rules of a network walk that need no network: scope, names, link kinds and how reports become links.
class DiscoveryRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scope();
    void identity();
    void linkKinds();
    void reportsBecomeLinks();
    void commandRefusals();
    void layoutKeepsApart();
};

void DiscoveryRulesTest::scope()
{
    QCOMPARE(parseIpv4Range(u"10.1.2.3/16"_qs)->text(), u"10.1.0.0/16"_qs);
    QCOMPARE(parseIpv4Range(u" 10.1.2.3 "_qs)->text(), u"10.1.2.3/32"_qs);
    // Rejects too few or too many octets, an octet over 255, a prefix over 32, an empty or
    // non-numeric prefix, IPv6, names, and a numeric form like 1e1.
    for (const char *wrong : {"10.1.2", "10.1.2.256", "10.1.2.3/33", "10.1.2.3/", "10.1.2.3/x", "::1/64", "a.b.c.d",
                              "10.1.2.3.4", "1e1.1.1.1"})
        QVERIFY2(!parseIpv4Range(QString::fromLatin1(wrong)), wrong);
    QCOMPARE(sixteenAround({u"10.1.2.3"_qs, u"10.1.9.9"_qs, u"192.168.5.1"_qs, u"sw1"_qs}),
             (QList<Ipv4Range>{*parseIpv4Range(u"10.1.0.0/16"_qs), *parseIpv4Range(u"192.168.0.0/16"_qs)}));

    const DiscoveryScope s({*parseIpv4Range(u"10.1.0.0/16"_qs), *parseIpv4Range(u"172.16.4.0/22"_qs)},
                           {u"*-phone*"_qs, u"SEP*"_qs, u" "_qs});
    const struct
    {
        const char *address;
        bool allowed;
    } addresses[] = {{"10.1.255.255", true}, {"10.2.0.1", false}, {"172.16.7.1", true}, {"172.16.8.1", false},
                     {"2001:db8::1", false}, {"", false}, {"sw1.lab", false}};
    for (const auto &a : addresses)
        QVERIFY2(s.allows(QString::fromLatin1(a.address)) == a.allowed, a.address);
    QVERIFY(!DiscoveryScope({}, {}).allows(u"10.1.0.1"_qs)); // no ranges: nothing is contacted
    const struct
    {
        const char *name;
        bool excluded;
    } names[] = {{"ip-phone-12", true}, {"floor2-Phone3.lab.local", true}, {"sep00aabbccdd", true},
                 {"SEP00AABBCCDD.voice.local", true}, {"sw-sep1", false}, {"core1", false}, {"", false}};
    for (const auto &n : names)
        QVERIFY2(s.excludes(QString::fromLatin1(n.name)) == n.excluded, n.name);
}

void DiscoveryRulesTest::identity()
{
    // The key lowercases a host name and cuts off its domain, but leaves an address whole.
    QCOMPARE(deviceNameKey(u"SW1.lab.Local"_qs), u"sw1"_qs);
    QCOMPARE(deviceNameKey(u"10.0.0.1"_qs), u"10.0.0.1"_qs);

    DiscoveryResult r;
    DiscoveredDevice a;
    a.hostname = u"Core1.lab.local"_qs;
    a.address = u"10.0.0.1"_qs;
    const int core = r.add(a);
    QCOMPARE(r.find(u"core1"_qs, {}), core);
    // A name with a different domain still finds core1, through the shared key.
    QCOMPARE(r.find(u"CORE1.other"_qs, {}), core);
    QCOMPARE(r.find(QString(), {u"10.0.0.1"_qs}), core);
    // Returns -1 when neither the name key nor any address matches.
    QCOMPARE(r.find(u"core2"_qs, {u"10.0.0.2"_qs}), -1);

    // A seed asked by its address turns out to be core1 seen earlier under another address.
    DiscoveredDevice seed;
    seed.address = u"10.9.0.1"_qs;
    const int other = r.add(seed);
    // Reported before the merge, this connection joins core to itself once other resolves to core.
    r.report(other, u"Gi0/1"_qs, core, u"Gi0/2"_qs, {});
    r.merge(core, other);
    QCOMPARE(r.resolve(other), core);
    // The merged device keeps the seed's address, so later lookups by that address land on core.
    QCOMPARE(r.find(QString(), {u"10.9.0.1"_qs}), core);
    QVERIFY(r.links().isEmpty()); // a device's link to itself is no link
}

void DiscoveryRulesTest::linkKinds()
{
    const struct
    {
        const char *a;
        const char *b;
        const char *aBundle;
        int kind;
    } cases[] = {
        {"Gi1/0/1", "Gi0/1", "", LinkCopper},          {"Te1/1/1", "Gi0/1", "", LinkFibre},
        {"TenGigE0/0/0/1", "Et1", "", LinkFibre},      {"xe-0/0/1", "ge-0/0/1", "", LinkFibre},
        {"Twe1/0/1", "Gi1/0/1", "", LinkFibre},        {"Tw1/0/1", "Gi1/0/1", "", LinkCopper},
        {"Po1", "Gi0/1", "", LinkEtherChannel},        {"ae0", "Gi0/1", "", LinkEtherChannel},
        {"Trk1", "25", "", LinkEtherChannel},          {"lag2", "1/1/1", "", LinkEtherChannel},
        {"Te1/1/1", "Et49", "*", LinkEtherChannel},    {"Ethernet1/1", "Eth1/2", "", LinkCopper},
    };
    // With aBundle "*", the Te1/1/1 to Et49 case counts as EtherChannel, although Te1/1/1 to Gi0/1
    // alone gives fibre. Without it the names decide: Twe is fibre while Tw is copper.
    for (const auto &c : cases)
        QVERIFY2(linkKindFor(QString::fromLatin1(c.a), QString::fromLatin1(c.b), QString::fromLatin1(c.aBundle), {}) ==
                     c.kind,
                 c.a);
    const QStringList junos{u"Local Interface    Parent Interface    Chassis Id          Port info          System Name"_qs,
                            u"xe-0/0/0           ae0                 52:54:00:00:00:01   Te1/1/1            dist1"_qs,
                            u"ge-0/0/1           -                   52:54:00:00:00:02   Gi0/1              acc1"_qs};
    // The header line and the ge row with "-" as parent yield nothing, so only xe-0/0/0 maps to
    // its parent ae0.
    QCOMPARE(bundleMembers(Platform::Junos, junos), (QHash<QString, QString>{{u"xe-0/0/0"_qs, u"ae0"_qs}}));
}

// Both ends' reports of one connection make one confirmed link, in any name form; parallel links between the
// same two devices stay apart; a report from one end only is kept as one-sided.
void DiscoveryRulesTest::reportsBecomeLinks()
{
    DiscoveryResult r;
    DiscoveredDevice d;
    d.platform = Platform::Ios;
    d.hostname = u"a"_qs;
    const int a = r.add(d);
    d.hostname = u"b"_qs;
    const int b = r.add(d);
    d.hostname = u"c"_qs;
    d.platform = Platform::Unknown;
    const int c = r.add(d);
    // Long and short forms of one interface are one end, so the first two reports describe the
    // same connection. The expected links store the short names.
    r.report(a, u"GigabitEthernet1/0/1"_qs, b, u"Gi1/0/24"_qs, {});
    r.report(a, u"Gi1/0/1"_qs, b, u"GigabitEthernet1/0/24"_qs, {}); // the same end over LLDP
    r.report(a, u"Gi1/0/2"_qs, b, u"Gi1/0/23"_qs, {});
    // b's reports confirm a's. c reports nothing itself, so the a–c link stays unconfirmed.
    r.report(b, u"Gi1/0/24"_qs, a, u"Gi1/0/1"_qs, {});
    r.report(b, u"Gi1/0/23"_qs, a, u"Gi1/0/2"_qs, {});
    r.report(b, u"Gi1/0/23"_qs, a, u"Gi1/0/2"_qs, {}); // told twice
    r.report(a, u"GigabitEthernet1/0/3"_qs, c, u"GigabitEthernet0/1"_qs, {});
    r.finish();
    // Links are read after finish() and are expected in the order they were first reported.
    QCOMPARE(r.links().size(), 3);
    QStringList links;
    for (const DiscoveredLink &l : r.links())
        links.append(QStringLiteral("%1 %2 %3 %4 %5").arg(l.a).arg(l.aInterface).arg(l.b).arg(l.bInterface).arg(l.confirmed));
    QCOMPARE(links, (QStringList{QStringLiteral("%1 Gi1/0/1 %2 Gi1/0/24 1").arg(a).arg(b),
                                 QStringLiteral("%1 Gi1/0/2 %2 Gi1/0/23 1").arg(a).arg(b),
                                 QStringLiteral("%1 Gi1/0/3 %2 Gi0/1 0").arg(a).arg(c)}));
}

void DiscoveryRulesTest::commandRefusals()
{
    for (const char *refusal : {"% Invalid input detected at '^' marker.", "Invalid command: show cdp",
                                "error: unknown command: show", "syntax error, expecting <command>."})
        QVERIFY2(isCommandRefusal({QStringLiteral("sw1# show x"), QString::fromLatin1(refusal)}), refusal);
    // A table with zero entries is an answer, not a refusal.
    QVERIFY(!isCommandRefusal({QStringLiteral("Total entries displayed: 0")}));
    // A known platform's empty answer is understood; an unknown device's needs neighbours to count.
    const NeighbourQuery eos{u"show lldp neighbors detail"_qs, NeighbourProtocol::Lldp, Platform::Eos, {}};
    QVERIFY(readNeighbourAnswer(eos, {}).understood);
    const NeighbourQuery unknown{u"show lldp neighbors detail"_qs, NeighbourProtocol::Lldp, Platform::Unknown, {}};
    QVERIFY(!readNeighbourAnswer(unknown, {}).understood);
}

// A tree of 120 new devices with cross links beside a map that has elements already: no two new boxes
// (picture and captions) overlap, none covers an old element, and every device lies below the one it was
// reached through.
void DiscoveryRulesTest::layoutKeepsApart()
{
    LayoutInput in;
    QHash<int, int> parent;
    for (int i = 1; i <= 120; ++i) {
        in.nodes.append(i);
        // Each node's parent comes before it, because up lies in 1..i-1. For example, i=3 gives 1
        // + 23757 % 2 = 2 and i=2 gives 1 + 15838 % 1 = 1. The edges therefore form a tree rooted
        // at 1, with rank as depth.
        const int up = i == 1 ? 0 : 1 + (i * 7919) % (i - 1);
        in.rank.insert(i, i == 1 ? 0 : in.rank.value(up) + 1);
        if (up) {
            parent.insert(i, up);
            in.edges.append({up, i});
            in.edges.append({i, up}); // the other end's report
        }
        // Every tenth node also links to node i/2, for example 20 to 10, adding cycles to the
        // tree.
        if (i % 10 == 0)
            in.edges.append({i, i / 2}); // a loop
    }
    // Existing elements the new ones must avoid, including one to the left of the origin.
    in.taken = {QRect(0, 0, 70, 70), QRect(300, 500, 70, 70), QRect(-200, 100, 70, 70)};
    const QHash<int, QPoint> at = layoutNewElements(in);
    QCOMPARE(at.size(), 120);
    // A node's box is LayoutBoxWidth wide, centred on its 70-pixel picture, and LayoutBoxHeight
    // tall from the picture's top.
    const auto box = [](const QPoint &p) {
        return QRect(p.x() - (LayoutBoxWidth - 70) / 2, p.y(), LayoutBoxWidth, LayoutBoxHeight);
    };
    for (int a = 1; a <= 120; ++a) {
        for (const QRect &old : std::as_const(in.taken))
            QVERIFY2(!QRect(at.value(a), QSize(70, 70)).adjusted(0, 0, 0, 30).intersects(old), qPrintable(QString::number(a)));
        for (int b = a + 1; b <= 120; ++b)
            QVERIFY2(!box(at.value(a)).intersects(box(at.value(b))), qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
        // Larger y is further down the map, so each child must sit below its parent.
        if (parent.contains(a))
            QVERIFY(at.value(a).y() > at.value(parent.value(a)).y());
    }
}

QTEST_GUILESS_MAIN(DiscoveryRulesTest)
#include "tst_discoveryrules.moc"
