#include "automation/CdpProposals.h"
#include "canvas/ElementLinkSummary.h"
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

CdpNeighbour neighbour(const char *local, const char *id, const char *ip, const char *remote, const char *type = "20")
{
    return {QString::fromUtf8(local), QString::fromUtf8(id), QString::fromUtf8(ip), QString::fromUtf8(remote),
            QString::fromUtf8(type)};
}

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
    void linkSummaryHasNoCap();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MapTables> m_tables;
    std::unique_ptr<UndoJournal> m_journal;
};

void CdpProposalsTest::init()
{
    m_tables = std::make_unique<MapTables>();
    m_journal = std::make_unique<UndoJournal>();
    QVERIFY(m_tables->create(m_dir.filePath(u"Data"_qs)));
}

void CdpProposalsTest::proposalsFromRealAnswer()
{
    // The switch in front of the neighbours of the fixture, and one neighbour already on the map.
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"10.1.1.9"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"desktop-switch"_qs, u"10.1.1.2"_qs)));
    QVERIFY(m_tables->appendLink(link(1, 2, LinkCopper, u"Gi0/9"_qs, u"GigabitEthernet0/1"_qs)));
    const CdpReading reading =
        parseCdpNeighbours(test::fixtureLines(u"cdp-neighbors-detail/c2960-c3825-vmware-vios.txt"_qs, true));
    const QList<CdpProposal> proposals = cdpProposals(*m_tables, reading.neighbours, {u"10.1.1.9"_qs, u"access1"_qs});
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
    QVERIFY(cdpProposals(*m_tables, ns, target).isEmpty());
    ns[1].remotePort = u"Gi0/6"_qs; // the link owned by SW3 points at the queried switch
    QCOMPARE(texts(cdpProposals(*m_tables, ns, target)), QStringList{u"SW1 opravit názvy všech propojů"_qs});
    ns[1].remotePort = u"Gi0/5"_qs;
    ns[0].localInterface = u"Gi0/3"_qs;
    ns.append(neighbour("Gi0/4", "SW2", "10.0.0.2", "Gi0/23")); // one line however many mismatches
    QCOMPARE(cdpProposals(*m_tables, ns, target).size(), 1);
}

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
    QCOMPARE(QPoint(phone->x, phone->y), QPoint(200, 40));
    QVERIFY(!phone->presnapoloha && !phone->show);
    QCOMPARE(phone->hostname + u' ' + phone->ip, u"SEP001122 10.0.0.50"_qs);
    QVERIFY(phone->jmeno.startsWith(u"Pict"_qs) && phone->jmeno.size() == 20);
    QCOMPARE(phone->propojeIndex, 1);
    const QList<Link> links = m_tables->linksOwnedBy(phone->id);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().idCile, 1);
    QCOMPARE(links.first().typ, int(LinkCopper));
    QCOMPARE(links.first().intloc + u'|' + links.first().intrem, u"Port1|Gi0/5"_qs);
    QCOMPARE(m_journal->count(), 1);
    QCOMPARE(m_journal->entries().first().kind, QString(UndoAddElement));
    QCOMPARE(m_journal->entries().first().param(1), QString::number(phone->id));
    QCOMPARE(elementLinkSummary(*m_tables, u"PictA"_qs), u"Gi0/5 -> SEP001122-Port1\r\n"_qs);

    QVERIFY(!acceptCdpProposals(*m_tables, *m_journal, ns, target, {}).changed);
}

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
    QCOMPARE(links.at(0).intloc + u'|' + links.at(0).intrem, u"Gi0/3|Gi0/7"_qs);
    QCOMPARE(links.at(0).typ, int(LinkFibre));
    QCOMPARE(links.at(1).intloc + u'|' + links.at(1).intrem, u"Gi0/7|Gi0/3"_qs);
    QCOMPARE(m_journal->count(), 0); // corrections are not journaled
}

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

void CdpProposalsTest::linkSummaryHasNoCap()
{
    QVERIFY(m_tables->appendElement(device(1, u"PictHub"_qs, KindSwitch, u"hub"_qs, u"10.0.0.1"_qs)));
    QList<Link> links;
    for (int i = 0; i < 300; ++i) {
        QVERIFY(m_tables->appendElement(device(100 + i, u"Pict%1"_qs.arg(i), KindPc, QString(), QString())));
        links.append(link(1, 100 + i, LinkCopper, u"p%1"_qs.arg(i), u"eth0"_qs));
    }
    QCOMPARE(m_tables->appendLinks(links), 300);
    const QStringList lines = elementLinkSummary(*m_tables, u"PictHub"_qs).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 300);
    QCOMPARE(lines.last(), u"p299 -> Nevyplněný hostname...-eth0"_qs);
}

QTEST_GUILESS_MAIN(CdpProposalsTest)
#include "tst_cdpproposals.moc"
