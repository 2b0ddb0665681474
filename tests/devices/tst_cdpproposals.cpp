/*
 * Checks the CDP proposal logic with no device involved. `parseCdpNeighbours` turns "sh cdp neigh
 * detail" lines into neighbours. `cdpProposals` compares those neighbours with the map for a
 * target given as address and hostname, and yields display lines for adding an element, changing a
 * hostname or fixing interface names. `acceptCdpProposals` applies the chosen proposals, writes
 * `UndoJournal` entries, and `undoNewest` takes those entries back one by one. The helpers turn
 * neighbours, links and proposals into strings, so a failing `QCOMPARE` names what differs.
 */
#include "automation/CdpPlacement.h"
#include "automation/CdpProposals.h"
#include "dialogs/ElementLinkSummary.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "tests/devices/DeviceAnswers.h"
#include "tests/support/MapFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using test::device;
using test::link;

namespace {

// Argument order matches `CdpNeighbour`'s: local interface, device id, address, remote port, type,
// with the type defaulting to "20".
CdpNeighbour neighbour(const char *local, const char *id, const char *ip, const char *remote, const char *type = "20")
{
    return {QString::fromUtf8(local), QString::fromUtf8(id), QString::fromUtf8(ip), QString::fromUtf8(remote),
            QString::fromUtf8(type)};
}

// The row comes first so that `largeAnswerOnLargeMap` can drop it with `section(' ', 1)` and keep
// "owner->target tType local|remote".
QStringList linkTexts(const QList<Link> &links)
{
    QStringList out;
    for (const Link &l : links)
        out << u"%1 %2->%3 t%4 %5|%6"_qs.arg(l.row).arg(l.id).arg(l.idCile).arg(l.typ).arg(l.intloc, l.intrem);
    return out;
}

// A generated "sh cdp neigh detail" answer, one block per neighbour, as a large device prints it.
QStringList answerOf(const QList<CdpNeighbour> &neighbours)
{
    // Each block has the layout `parseCdpNeighbours` reads: separator, Device ID, "Entry
    // address(es):" with the IP on the next line, platform, Interface/Port ID, holdtime and a
    // blank line. `largeAnswerOnLargeMap` needs the parse to return exactly the input list.
    QStringList lines;
    for (const CdpNeighbour &n : neighbours) {
        lines << u"-------------------------"_qs << u"Device ID: "_qs + n.deviceId << u"Entry address(es): "_qs
              << u"  IP address: "_qs + n.ip << u"Platform: cisco WS-C2960,  Capabilities: Switch IGMP "_qs
              << u"Interface: %1,  Port ID (outgoing port): %2"_qs.arg(n.localInterface, n.remotePort)
              << u"Holdtime : 155 sec"_qs << QString();
    }
    return lines;
}

// Only the display text of each proposal, in order, which is what the window lists for ticking.
QStringList texts(const QList<CdpProposal> &proposals)
{
    QStringList out;
    for (const CdpProposal &p : proposals)
        out.append(p.text);
    return out;
}

} // namespace

class CdpProposalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposalsFromRealAnswer();
    void hostnameProposalSuppressesInterfaceCheck();
    void interfaceMismatchBothDirections();
    void acceptAddsJournalsAndLinks();
    void acceptCorrections();
    void acceptWithoutTargetOnMap();
    void correctionsAreUndoneExactly();
    void addedNeighboursSurroundTarget();
    void addedNeighbourIpIsIpv4Only();
    void largeAnswerOnLargeMap();
    void linkSummaryHasNoCap();

private:
    QTemporaryDir m_dir;
    // `init` replaces the tables and journal before every test, so no test sees another's
    // elements, links or undo steps.
    std::unique_ptr<MapTables> m_tables;
    std::unique_ptr<UndoJournal> m_journal;
};

void CdpProposalsTest::init()
{
    m_tables = std::make_unique<MapTables>();
    m_journal = std::make_unique<UndoJournal>();
    // Every test writes into these tables, so a failed create stops the test here.
    QVERIFY(m_tables->create(m_dir.filePath(u"Data"_qs)));
}

void CdpProposalsTest::proposalsFromRealAnswer()
{
    // The switch in front of the neighbours of the fixture, and one neighbour already on the map.
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"10.1.1.9"_qs)));
    // The expected list below has no add line for desktop-switch: a neighbour already on the map
    // is not proposed again.
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"desktop-switch"_qs, u"10.1.1.2"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 2, LinkCopper, u"Gi0/9"_qs, u"GigabitEthernet0/1"_qs)));
    const CdpReading reading =
        parseCdpNeighbours(test::fixtureLines(u"cdp-neighbors-detail/c2960-c3825-vmware-vios.txt"_qs, true));
    // The target matches element 1 by both address and hostname, so the map's links of access1 are
    // the ones checked.
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, reading.neighbours, {u"10.1.1.9"_qs, u"access1"_qs});
    // The vIOS line shows that a block without an IP address puts the line after "Entry
    // address(es):" into the proposal text in place of the address.
    QCOMPARE(
        texts(proposals),
        (QStringList{u"ce-router 10.1.1.1 přidat prvek včetně propojů"_qs,
                     u"server 10.1.1.232 přidat prvek včetně propojů"_qs,
                     u"vIOS-L2-1 Platform: Cisco ,  Capabilities: Router Switch IGMP přidat prvek včetně propojů"_qs,
                     u"access1 opravit názvy všech propojů"_qs}));
    QCOMPARE(proposals.last().kind, CdpProposal::FixInterfaceNames);
}

void CdpProposalsTest::hostnameProposalSuppressesInterfaceCheck()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"SW2"_qs, u"10.0.0.2"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 2, LinkCopper, u"Gi0/9"_qs, u"Gi0/9"_qs)));
    const QList<CdpNeighbour> ns = {neighbour("Gi0/1", "SW2.lab.local", "10.0.0.2", "Gi0/24")};
    QCOMPARE(texts(cdpProposals(*m_tables, ns, {u"10.0.0.1"_qs, u"SW1"_qs})),
             QStringList{u"SW2.lab.local 10.0.0.2 změnit hostname"_qs});
}

// Link 1->2 stores SW1's side first (Gi0/1|Gi0/24). Link 3->1 is owned by SW3, so it stores SW3's
// side first (Gi0/5|Gi0/2). That second link matches neighbour "Gi0/2 … Gi0/5" only when it is
// compared with its ends swapped.
void CdpProposalsTest::interfaceMismatchBothDirections()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"SW2"_qs, u"10.0.0.2"_qs)));
    QVERIFY(m_tables->appendElement(device(3, u"PictC"_qs, KindSwitch, u"SW3"_qs, u"10.0.0.3"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 2, LinkCopper, u"Gi0/1"_qs, u"Gi0/24"_qs)));
    QVERIFY(m_tables->appendLink(link(3, 1, LinkCopper, u"Gi0/5"_qs, u"Gi0/2"_qs)));
    QList<CdpNeighbour> ns = {neighbour("Gi0/1", "SW2", "10.0.0.2", "Gi0/24"),
                              neighbour("Gi0/2", "SW3", "10.0.0.3", "Gi0/5")};
    const CdpTarget target{u"10.0.0.1"_qs, u"SW1"_qs};
    // Both links agree with the answer in their own direction, so nothing is proposed.
    QVERIFY(cdpProposals(*m_tables, ns, target).isEmpty());
    ns[1].remotePort = u"Gi0/6"_qs; // the link owned by SW3 points at the queried switch
    QCOMPARE(texts(cdpProposals(*m_tables, ns, target)), QStringList{u"SW1 opravit názvy všech propojů"_qs});
    ns[1].remotePort = u"Gi0/5"_qs;
    ns[0].localInterface = u"Gi0/3"_qs;
    // Two mismatches and an extra SW2 neighbour with other ports still give the single fix line.
    ns.append(neighbour("Gi0/4", "SW2", "10.0.0.2", "Gi0/23")); // one line however many mismatches
    QCOMPARE(cdpProposals(*m_tables, ns, target).size(), 1);
}

// Two unknown neighbours give two add proposals; only the first is accepted.
void CdpProposalsTest::acceptAddsJournalsAndLinks()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    const QList<CdpNeighbour> ns = {neighbour("Gi0/5", "SEP001122", "10.0.0.50", "Port1", "120"),
                                    neighbour("Gi0/6", "AP1", "10.0.0.51", "Gi0", "30")};
    const CdpTarget target{u"10.0.0.1"_qs, u"SW1"_qs};
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, ns, target);
    QCOMPARE(proposals.size(), 2);
    // Only the ticked phone is added.
    const CdpAcceptance outcome = acceptCdpProposals(*m_tables, *m_journal, ns, target, {proposals.at(0)});
    QVERIFY(outcome.changed);
    QCOMPARE(outcome.addedIds.size(), 1);
    const auto phone = m_tables->elementById(outcome.addedIds.first());
    QVERIFY(phone);
    QCOMPARE(phone->prvek, int(KindPhone));
    // The added element carries `presnapoloha` set and `show` cleared.
    QVERIFY(phone->presnapoloha && !phone->show);
    QCOMPARE(phone->hostname + u' ' + phone->ip, u"SEP001122 10.0.0.50"_qs);
    // The generated picture name starts with "Pict" and is 20 characters long.
    QVERIFY(phone->jmeno.startsWith(u"Pict"_qs) && phone->jmeno.size() == 20);
    QCOMPARE(phone->propojeIndex, 1);
    // The new link is owned by the phone and points at target id 1. It is written from the phone's
    // side: its remote port Port1 first, then the target's Gi0/5.
    const QList<Link> links = m_tables->linksOwnedBy(phone->id);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().idCile, 1);
    QCOMPARE(links.first().typ, int(LinkCopper));
    QCOMPARE(links.first().intloc + u'|' + links.first().intrem, u"Port1|Gi0/5"_qs);
    // Adding one element writes exactly one `UndoAddElement` entry, whose second parameter is the
    // new element id.
    QCOMPARE(m_journal->count(), 1);
    QCOMPARE(m_journal->entries().first().kind, QString(UndoAddElement));
    QCOMPARE(m_journal->entries().first().param(1), QString::number(phone->id));
    // Seen from the target, the summary line is "local interface -> hostname-remote port" ending
    // in CRLF.
    QCOMPARE(elementLinkSummary(*m_tables, u"PictA"_qs), u"Gi0/5 -> SEP001122-Port1\r\n"_qs);

    // An empty selection reports no change.
    QVERIFY(!acceptCdpProposals(*m_tables, *m_journal, ns, target, {}).changed);
}

// The proposals are built by hand, so accepting does not depend on `cdpProposals`. There is no
// link to SW2, so only its hostname can change.
void CdpProposalsTest::acceptCorrections()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"sw2"_qs, u"10.0.0.2"_qs)));
    QVERIFY(m_tables->appendElement(device(3, u"PictC"_qs, KindSwitch, u"SW3"_qs, u"10.0.0.3"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 3, LinkFibre, u"x"_qs, u"y"_qs)));
    QVERIFY(m_tables->appendLink(link(3, 1, LinkCopper, u"p"_qs, u"q"_qs)));
    const QList<CdpNeighbour> ns = {neighbour("Gi0/1", "SW2", "10.0.0.2", "Gi0/24"),
                                    neighbour("Gi0/3", "SW3", "10.0.0.3", "Gi0/7")};
    const CdpTarget target{u"10.0.0.1"_qs, u"SW1"_qs};
    const QList<CdpProposal> fixes = {{CdpProposal::FixHostname, u"SW2"_qs, u"10.0.0.2"_qs, {}},
                                      {CdpProposal::FixInterfaceNames, {}, {}, {}}};
    const CdpAcceptance outcome = acceptCdpProposals(*m_tables, *m_journal, ns, target, fixes);
    QVERIFY(outcome.changed);
    QCOMPARE(m_tables->elementById(2)->hostname, u"SW2"_qs);
    const QList<Link> links = m_tables->links();
    // Link 1->3 is owned by the target and takes the reported Gi0/3|Gi0/7 while keeping its fibre
    // type. Link 3->1 belongs to SW3 and gets the same names swapped, Gi0/7|Gi0/3.
    QCOMPARE(links.at(0).intloc + u'|' + links.at(0).intrem, u"Gi0/3|Gi0/7"_qs);
    QCOMPARE(links.at(0).typ, int(LinkFibre));
    QCOMPARE(links.at(1).intloc + u'|' + links.at(1).intrem, u"Gi0/7|Gi0/3"_qs);
    // One journal entry per accepted correction, hostname edit first, then the link edit.
    QCOMPARE(m_journal->count(), 2);
    QCOMPARE(m_journal->entries().at(0).kind, QString(UndoEditElement));
    QCOMPARE(m_journal->entries().at(1).kind, QString(UndoEditLinks));
}

// The target's hostname is empty and its address is on no element, so the neighbour is added but
// no link is made.
void CdpProposalsTest::acceptWithoutTargetOnMap()
{
    // Opened from the element dialog with an address that is not saved yet: the neighbour comes, no link to nowhere.
    const QList<CdpNeighbour> ns = {neighbour("Gi0/1", "SW2", "10.0.0.2", "Gi0/24")};
    const CdpTarget target{u"10.0.0.99"_qs, QString()};
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, ns, target);
    QCOMPARE(proposals.size(), 1);
    const CdpAcceptance outcome = acceptCdpProposals(*m_tables, *m_journal, ns, target, proposals);
    QCOMPARE(outcome.addedIds.size(), 1);
    QVERIFY(m_tables->links().isEmpty());
}

void CdpProposalsTest::correctionsAreUndoneExactly()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"sw2"_qs, u"10.0.0.2"_qs)));
    QVERIFY(m_tables->appendElement(device(3, u"PictC"_qs, KindSwitch, u"SW3"_qs, u"10.0.0.3"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 3, LinkFibre, u"x"_qs, u"y"_qs)));
    // A link between two non-target switches, which the interface fix must not touch.
    QVERIFY(m_tables->appendLink(link(2, 3, LinkCopper, u"untouched"_qs, u"z"_qs)));
    QVERIFY(m_tables->appendLink(link(3, 1, LinkEtherChannel, u"p"_qs, u"q"_qs)));
    // Snapshots taken before accepting, for the exact comparisons after each undo.
    const QList<Element> elements = m_tables->elements();
    const QStringList links = linkTexts(m_tables->links());
    const QList<CdpNeighbour> ns = {neighbour("Gi0/1", "SW2", "10.0.0.2", "Gi0/24"),
                                    neighbour("Gi0/3", "SW3", "10.0.0.3", "Gi0/7")};
    const CdpTarget target{u"10.0.0.1"_qs, u"SW1"_qs};
    // An undone correction is a step of its own: taking back the names leaves the host name corrected.
    QVERIFY(acceptCdpProposals(*m_tables, *m_journal, ns, target,
                               {{CdpProposal::FixHostname, u"SW2"_qs, u"10.0.0.2"_qs, {}},
                                {CdpProposal::FixInterfaceNames, {}, {}, {}}})
                .changed);
    QVERIFY(linkTexts(m_tables->links()) != links);
    // The newest entry is the link edit, so one undo restores all links but leaves SW2's corrected
    // hostname.
    QVERIFY(m_journal->undoNewest(*m_tables).done);
    QCOMPARE(linkTexts(m_tables->links()), links);
    QCOMPARE(m_tables->elementById(2)->hostname, u"SW2"_qs);
    QVERIFY(m_journal->undoNewest(*m_tables).done);
    // The second undo brings the elements back to the snapshot, and nothing is left to undo.
    QCOMPARE(m_tables->elements(), elements);
    QVERIFY(!m_journal->canUndo());
}

// The target sits at 800,600. Eight PCs occupy y 480 from x 560 to 1120, and a server sits at
// 890,600. The twelve new neighbours have to fit into the gaps around this.
void CdpProposalsTest::addedNeighboursSurroundTarget()
{
    // The queried switch in the middle of a crowded map: a row of devices above it and one to its right.
    QVERIFY(m_tables->appendElement(device(1, u"PictT"_qs, KindSwitch, u"core"_qs, u"10.0.0.1"_qs, 800, 600)));
    for (int i = 0; i < 8; ++i)
        QVERIFY(m_tables->appendElement(
            device(10 + i, u"PictR%1"_qs.arg(i), KindPc, u"pc-%1"_qs.arg(i), QString(), 560 + 80 * i, 480)));
    QVERIFY(m_tables->appendElement(device(20, u"PictS"_qs, KindServer, u"srv"_qs, QString(), 890, 600)));
    QList<CdpNeighbour> ns;
    for (int i = 0; i < 12; ++i)
        ns << CdpNeighbour{u"Gi0/%1"_qs.arg(i), u"access-switch-%1"_qs.arg(i), u"10.0.1.%1"_qs.arg(i), u"Gi0/1"_qs,
                           u"20"_qs};
    const CdpTarget target{u"10.0.0.1"_qs, u"core"_qs};
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, ns, target);
    QCOMPARE(proposals.size(), 12);
    const CdpAcceptance outcome = acceptCdpProposals(*m_tables, *m_journal, ns, target, proposals);
    QCOMPARE(outcome.addedIds.size(), 12);

    const QList<Element> all = m_tables->elements();
    QSet<int> rows;
    for (const Element &e : all) {
        if (!outcome.addedIds.contains(e.id))
            continue;
        // Each added element has to be within 300 in x and 350 in y of the target. Its footprint
        // may overlap neither an existing element nor another added one.
        QVERIFY(e.presnapoloha); // the redraw keeps the spot
        rows.insert(e.y);
        // Near the switch: within three spots of it in each direction.
        QVERIFY2(qAbs(e.x - 800) <= 300 && qAbs(e.y - 600) <= 350, qPrintable(u"%1,%2"_qs.arg(e.x).arg(e.y)));
        // Its picture and caption touch no other element's picture or caption.
        for (const Element &other : all) {
            if (other.id != e.id)
                QVERIFY2(!elementFootprint(e).intersects(elementFootprint(other)),
                         qPrintable(e.hostname + u" over "_qs + other.hostname));
        }
    }
    // More than one distinct y shows that the twelve were not all put into one row.
    QVERIFY(rows.size() > 1);
}

// The address slot holds an IPv6 line for "v6" and a platform line for "plat". Only the dotted
// IPv4 value may be stored, so the first two elements get an empty ip.
void CdpProposalsTest::addedNeighbourIpIsIpv4Only()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"SW1"_qs, u"10.0.0.1"_qs)));
    // What the line after "Entry address(es):" held: an IPv6 address, the platform line of a block without address.
    const QList<CdpNeighbour> ns = {neighbour("Gi0/1", "v6", "  IPv6 address: FE80::1  (link-local)", "Gi0/2"),
                                    neighbour("Gi0/2", "plat", "Platform: Cisco ,  Capabilities: Router", "Gi0/3"),
                                    neighbour("Gi0/3", "v4", "10.0.0.9", "Gi0/4")};
    const CdpTarget target{u"10.0.0.1"_qs, u"SW1"_qs};
    acceptCdpProposals(*m_tables, *m_journal, ns, target, cdpProposals(*m_tables, ns, target));
    QStringList added;
    for (const Element &e : m_tables->elements())
        added << e.hostname + u'=' + e.ip;
    // Elements come back in id order: the target first, then the additions in neighbour order.
    QCOMPARE(added, (QStringList{u"SW1=10.0.0.1"_qs, u"v6="_qs, u"plat="_qs, u"v4=10.0.0.9"_qs}));
}

// A core switch reporting thousands of neighbours, on a map of thousands of links: the proposals and the
// interface-name correction come out as for a small one.
void CdpProposalsTest::largeAnswerOnLargeMap()
{
    // Every fourth neighbour (i % 4 == 3) is left off the map and gives an add line, 1000 in all.
    // The others are added as id 100+i at 10.(i/250).(i%250).1, with local port Gi(i/48)/0/(i%48).
    constexpr int Count = 4000;
    QList<Element> elements{device(1, u"PictCore"_qs, KindSwitch, u"core"_qs, u"10.255.0.1"_qs)};
    QList<Link> links;
    QList<CdpNeighbour> reported;
    QStringList adds;
    for (int i = 0; i < Count; ++i) {
        const QString name = u"sw%1"_qs.arg(i);
        const QString ip = u"10.%1.%2.1"_qs.arg(i / 250).arg(i % 250);
        const QString local = u"Gi%1/0/%2"_qs.arg(i / 48).arg(i % 48);
        reported << CdpNeighbour{local, name, ip, u"Te1/1/1"_qs, u"20"_qs};
        if (i % 4 == 3) {
            adds << name + u' ' + ip + u" přidat prvek včetně propojů"_qs;
            continue;
        }
        const int id = 100 + i;
        elements << device(id, u"Pict%1"_qs.arg(i), KindSwitch, name, ip);
        // Links in both directions, and links among the neighbours that the correction must leave alone.
        links << (i % 2 ? link(1, id, LinkCopper, local, u"Te1/1/1"_qs)
                        : link(id, 1, LinkCopper, u"Te1/1/1"_qs, local));
        if (i > 0)
            links << link(id, id - 1, LinkFibre, u"Te1/1/2"_qs, u"Te1/1/3"_qs);
    }
    // `replaceAll` loads all 4000 neighbours' elements and links in one call.
    QVERIFY(m_tables->replaceAll(elements, links));
    const CdpReading reading = parseCdpNeighbours(answerOf(reported));
    // The generated answer must parse back to exactly the reported list.
    QCOMPARE(reading.neighbours, reported);
    const CdpTarget target{u"10.255.0.1"_qs, u"core"_qs};
    // All mapped links match, so the proposals are only the add lines, in neighbour order.
    QCOMPARE(texts(cdpProposals(*m_tables, reading.neighbours, target)), adds);

    // Two links carry old names, one in each direction.
    reported[10].localInterface = u"Gi9/0/1"_qs;
    // Take i=3997: 3997 % 4 is 1, so it is on the map, and it is odd, so core owns link 1->4097
    // with local Gi83/0/13 (3997/48=83, 3997%48=13). Changing the remote port makes its second
    // name stale.
    reported[Count - 3].remotePort = u"Te1/1/4"_qs;
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, reported, target);
    QCOMPARE(proposals.size(), adds.size() + 1);
    QCOMPARE(proposals.last().text, u"core opravit názvy všech propojů"_qs);
    const QStringList before = linkTexts(m_tables->links());
    // Only the fix line is accepted, so no element is added.
    QVERIFY(acceptCdpProposals(*m_tables, *m_journal, reported, target, {proposals.last()}).changed);
    const QStringList after = linkTexts(m_tables->links());
    QStringList changed;
    // Links are compared by index, which holds only if the correction keeps the links' count and
    // order.
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i) != before.at(i))
            changed << after.at(i).section(u' ', 1);
    }
    // Exactly the two stale links changed, each in its own direction; the fibre links between
    // neighbours stayed as they were.
    QCOMPARE(changed, (QStringList{u"110->1 t0 Te1/1/1|Gi9/0/1"_qs, u"1->4097 t0 Gi83/0/13|Te1/1/4"_qs}));
    // The whole rewrite is one journal entry, and a single undo restores every link.
    QCOMPARE(m_journal->count(), 1);
    QVERIFY(m_journal->undoNewest(*m_tables).done);
    QCOMPARE(linkTexts(m_tables->links()), before);
}

// The hub has 300 links to PCs with no hostname. The summary lists them all, uncut, and the last
// line shows the text used for a missing hostname.
void CdpProposalsTest::linkSummaryHasNoCap()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictHub"_qs, KindSwitch, u"hub"_qs, u"10.0.0.1"_qs)));
    QList<Link> links;
    for (int i = 0; i < 300; ++i) {
        QVERIFY(m_tables->appendElement(device(100 + i, u"Pict%1"_qs.arg(i), KindPc, QString(), QString())));
        links.append(link(1, 100 + i, LinkCopper, u"p%1"_qs.arg(i), u"eth0"_qs));
    }
    // `appendLinks` returns how many links it appended.
    QCOMPARE(m_tables->appendLinks(links), 300);
    const QStringList lines = elementLinkSummary(*m_tables, u"PictHub"_qs).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 300);
    QCOMPARE(lines.last(), u"p299 -> Nevyplněný hostname...-eth0"_qs);
}

QTEST_GUILESS_MAIN(CdpProposalsTest)
#include "tst_cdpproposals.moc"
