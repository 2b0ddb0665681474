/*
 * Checks the link logic under the editor dialog. LinkPairing and toggleLink add or remove a link
 * between two elements and record each change in an UndoJournal. linkRowsOf turns links into
 * LinkRow values seen from one element, and saveLinkRows writes them back. Interface names and
 * link kind names are checked too. A link belongs to the element in its id field and points at
 * idCile, and intloc and intrem are the interfaces at those two ends; an element's propojeIndex is
 * checked to follow the number of links it owns.
 */
#include "dialogs/LinkEditorRows.h"
#include "dialogs/LinkEditorToggle.h"
#include "model/UndoJournal.h"
#include "tests/dialogs/DialogTestMap.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::DialogTestMap;

class LinkingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void propojitAddsThenRemovesAndUndoes();
    void propojitRemovesLinkOwnedByEitherEnd();
    void propojitSameOrMissingElementChangesNothing();
    void rowsShowBothDirectionsFromTheEditedEnd();
    void savingRowsWritesBackIntoTheSameFields();
    void interfaceNames_data();
    void interfaceNames();
    void linkKindNamesMapToCodes();
};

void LinkingTest::propojitAddsThenRemovesAndUndoes()
{
    DialogTestMap map;
    map.add(11, u"PictA"_s, KindSwitch, u"A"_s);
    map.add(22, u"PictB"_s, KindRouter, u"B"_s);
    UndoJournal journal;
    // LinkPairing collects two choices: the first is kept as pending, the second makes the toggle.
    LinkPairing pairing;

    QCOMPARE(pairing.choose(map.tables, journal, u"PictA"_s).step, LinkPairing::Step::Pending);
    QVERIFY(pairing.isPending());
    const LinkPairing::Outcome added = pairing.choose(map.tables, journal, u"PictB"_s);
    QCOMPARE(added.step, LinkPairing::Step::Done);
    QCOMPARE(added.result, LinkToggleResult::Added);
    QVERIFY(!pairing.isPending());
    QCOMPARE(map.tables.links().size(), 1);
    const Link link = map.tables.links().constFirst();
    // The first chosen element becomes the owner (id) and the second the target (idCile); the new
    // link is copper with no interfaces.
    QCOMPARE(link.id, 11);
    QCOMPARE(link.idCile, 22);
    QCOMPARE(link.typ, int(LinkCopper));
    QVERIFY(link.intloc.isEmpty() && link.intrem.isEmpty());
    // PictA owns the new link, so its propojeIndex goes from 0 to 1.
    QCOMPARE(map.element(u"PictA"_s).propojeIndex, 1);
    // The journal entry stores the two ids as params 1 and 2, here 11 and 22.
    QCOMPARE(journal.entries().constLast().kind, QString(UndoAddLink));
    QCOMPARE(journal.entries().constLast().param(1), u"11"_s);
    QCOMPARE(journal.entries().constLast().param(2), u"22"_s);

    // The second pair in the other order removes it and records the IDs as chosen.
    QCOMPARE(toggleLink(map.tables, journal, 22, 11), LinkToggleResult::Removed);
    QVERIFY(map.tables.links().isEmpty());
    QCOMPARE(map.element(u"PictA"_s).propojeIndex, 0);
    // Each toggle adds one journal entry.
    QCOMPARE(journal.count(), 2);
    QCOMPARE(journal.entries().constLast().kind, QString(UndoDeleteLink));
    QCOMPARE(journal.entries().constLast().param(1), u"22"_s);
    QCOMPARE(journal.entries().constLast().param(2), u"11"_s);

    // Undo brings the link back, then takes the added one away again.
    journal.undoNewest(map.tables);
    // Undoing the removal restores both the link and the owner's counter.
    QCOMPARE(map.tables.links().size(), 1);
    QCOMPARE(map.element(u"PictA"_s).propojeIndex, 1);
    journal.undoNewest(map.tables);
    QVERIFY(map.tables.links().isEmpty());
    QCOMPARE(map.element(u"PictA"_s).propojeIndex, 0);
    // After both undos the journal has nothing left to undo.
    QVERIFY(!journal.canUndo());
}

void LinkingTest::propojitRemovesLinkOwnedByEitherEnd()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"A"_s);
    map.add(2, u"PictB"_s, KindRouter, u"B"_s);
    map.add(3, u"PictC"_s, KindRouter, u"C"_s);
    // Element 2 owns both links, so the pair 1, 2 below names the owner second.
    map.link(2, 1, LinkFibre, u"Gi0/1"_s, u"Gi0/2"_s);
    map.link(2, 3);
    UndoJournal journal;

    // toggleLink finds the 2 -> 1 link although it is asked with 1 first, and removes only that
    // link, leaving 2 -> 3.
    QCOMPARE(toggleLink(map.tables, journal, 1, 2), LinkToggleResult::Removed);
    QCOMPARE(map.tables.links().size(), 1);
    QCOMPARE(map.tables.links().constFirst().idCile, 3);
    // B's counter drops from 2 to 1 because B owned the removed link.
    QCOMPARE(map.element(u"PictB"_s).propojeIndex, 1);

    // The removed record comes back with its owner, kind and interfaces.
    journal.undoNewest(map.tables);
    QVERIFY(map.tables.areLinked(1, 2));
    // The restored link is listed after 2 -> 3, at the end of B's own links.
    const QList<Link> owned = map.tables.linksOwnedBy(2);
    QCOMPARE(owned.size(), 2);
    QCOMPARE(owned.constLast().typ, int(LinkFibre));
    QCOMPARE(owned.constLast().intloc, u"Gi0/1"_s);
}

void LinkingTest::propojitSameOrMissingElementChangesNothing()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"A"_s);
    UndoJournal journal;
    LinkPairing pairing;
    // The first choice leaves the pairing pending on PictA.
    pairing.choose(map.tables, journal, u"PictA"_s);
    // Choosing PictA again ends the pairing with SameElement instead of linking an element to
    // itself.
    QCOMPARE(pairing.choose(map.tables, journal, u"PictA"_s).result, LinkToggleResult::SameElement);
    QVERIFY(!pairing.isPending());
    QCOMPARE(toggleLink(map.tables, journal, 1, 1), LinkToggleResult::SameElement);
    // Element 5 does not exist, so the toggle reports Failed.
    QCOMPARE(toggleLink(map.tables, journal, 1, 5), LinkToggleResult::Failed);
    QVERIFY(map.tables.links().isEmpty());
    // Neither outcome writes a journal entry or changes the counter.
    QVERIFY(!journal.canUndo());
    QCOMPARE(map.element(u"PictA"_s).propojeIndex, 0);
}

void LinkingTest::rowsShowBothDirectionsFromTheEditedEnd()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"A"_s);
    map.add(2, u"PictB"_s, KindRouter, u"B"_s);
    map.add(3, u"PictC"_s, KindRouter, u"C"_s);
    const Link ab = map.link(1, 2, LinkCopper, u"Gi0/1"_s, u"Fa0/1"_s);
    const Link cb = map.link(3, 2, LinkWireless, u"wlan0"_s, u"Fa0/2"_s);
    const Link ba = map.link(2, 1, LinkEtherChannel, u"Po1"_s, u"Po2"_s);

    // Seen from element 2, the link it owns comes first, then the links that point at it, here in
    // the order they were added.
    const QList<LinkRow> rows = linkRowsOf(map.tables, 2);
    // Own interface comes from intloc when 2 owns the link and from intrem otherwise; the fourth
    // value is the far element and the sixth matches the link's stored owner id (2, 1, 3).
    const QList<LinkRow> expected = {
        {ba.row, 2, u"Po1"_s, 1, u"Po2"_s, 2, LinkEtherChannel},
        {ab.row, 2, u"Fa0/1"_s, 1, u"Gi0/1"_s, 1, LinkCopper},
        {cb.row, 2, u"Fa0/2"_s, 3, u"wlan0"_s, 3, LinkWireless},
    };
    QCOMPARE(rows, expected);
}

void LinkingTest::savingRowsWritesBackIntoTheSameFields()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"A"_s);
    map.add(2, u"PictB"_s, KindRouter, u"B"_s);
    map.link(1, 2, LinkCopper, u"Gi0/1"_s, u"Fa0/1"_s);
    map.link(1, 2, LinkCopper, u"Gi0/2"_s, u"Fa0/2"_s); // a parallel link keeps its own names

    // Both links are owned by 1, so from element 2 each row's own interface is intrem.
    QList<LinkRow> rows = linkRowsOf(map.tables, 2);
    QCOMPARE(rows.size(), 2);
    // Each row carries its link's row, so editing rows[0] must reach only the first of the two
    // parallel links.
    rows[0].ownInterface = u"Fa0/9"_s;
    rows[0].otherInterface = u"Gi0/9"_s;
    rows[0].typ = LinkFibre;
    QVERIFY(saveLinkRows(map.tables, rows));

    const QList<Link> links = map.tables.links();
    QCOMPARE(links.size(), 2);
    QCOMPARE(links[0].id, 1);
    QCOMPARE(links[0].idCile, 2);
    // Own Fa0/9 went back to intrem and far Gi0/9 to intloc, as read from element 2.
    QCOMPARE(links[0].intloc, u"Gi0/9"_s);
    QCOMPARE(links[0].intrem, u"Fa0/9"_s);
    QCOMPARE(links[0].typ, int(LinkFibre));
    QCOMPARE(links[1].intloc, u"Gi0/2"_s);
    QCOMPARE(links[1].typ, int(LinkCopper));

    // A record that has gone meanwhile is reported, not silently skipped.
    map.tables.deleteLinksBetween(1, 2);
    QVERIFY(!saveLinkRows(map.tables, rows));
}

void LinkingTest::interfaceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("port") << u"Gi0/1"_s << true;
    // An empty name counts as valid, matching links made with no interfaces.
    QTest::newRow("empty") << QString() << true;
    // Space, dash and semicolon are the refused characters.
    QTest::newRow("trailing space") << u"Gi0/1 "_s << false;
    QTest::newRow("dash") << u"Gi0-1"_s << false;
    QTest::newRow("semicolon") << u"Gi0;1"_s << false;
}

void LinkingTest::interfaceNames()
{
    QFETCH(QString, name);
    // QTEST compares the result with this row's valid column.
    QTEST(isValidInterfaceName(name), "valid");
}

void LinkingTest::linkKindNamesMapToCodes()
{
    QCOMPARE(linkKindCodeOf(u"Optika"_s), std::optional<int>(LinkFibre));
    QCOMPARE(linkKindCodeOf(u"EtherChannel"_s), std::optional<int>(LinkEtherChannel));
    // Kind names are matched with case, so lower-case optika has no code.
    QCOMPARE(linkKindCodeOf(u"optika"_s), std::nullopt);
    QCOMPARE(linkKindNameOf(LinkWireless), u"Bezdrát"_s);
    // A code with no kind name gives an empty string.
    QCOMPARE(linkKindNameOf(5), QString());
}

QTEST_MAIN(LinkingTest)
#include "test_linking.moc"
