/*
 * Checks that the undo journal records edits to the map tables and takes them back newest first.
 * Each test builds elements and links in a fresh MapTables file, records what it does in an
 * UndoJournal, changes the tables itself as the user would, then calls undoNewest and inspects
 * both the tables and the returned UndoOutcome. A delete is recorded while the element still
 * exists, because that call is given the tables and the name; an addition is recorded after the
 * row is in place. After each undo that touches links, the tests check which element owns each
 * link and each element's propojeIndex.
 */
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

// Matches by sameContent rather than by position, so the check does not depend on where a restored
// link ends up in the list.
bool hasLink(const QList<Link> &links, const Link &wanted)
{
    for (const Link &l : links) {
        if (l.sameContent(wanted))
            return true;
    }
    return false;
}

} // namespace

class UndoJournalTest : public QObject
{
    Q_OBJECT

private:
    // Recreated for every test by init, so no journal entry or table row carries over from one
    // test to the next.
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MapTables> tables;
    std::unique_ptr<UndoJournal> journal;

    // Three devices: 1 -> 2 (fibre, Gi0/1 - Gi0/2), 3 -> 1 (wireless, wl0 - wl1), 2 -> 3 (copper).
    void buildTriangle()
    {
        // The core gets a caption setting, a URL, a negative y and a hostname with a non-ASCII
        // sign, so a delete-and-restore has unusual values to carry back.
        Element core = device(1, u"PictCore"_s, KindRouter, u"core¬1"_s, u"127.0.0.1"_s, 140, -30);
        core.nadpis = CaptionRight;
        core.url = u"http://127.0.0.1/"_s;
        QVERIFY(tables->appendElement(core));
        QVERIFY(tables->appendElement(device(2, u"PictSw"_s, KindSwitch, u"sw"_s, u"127.0.0.2"_s)));
        QVERIFY(tables->appendElement(device(3, u"PictAp"_s, KindAccessPoint, u"ap"_s, u"127.0.0.3"_s)));
        // The first argument owns the link: 3 -> 1 belongs to device 3, which matters when a link
        // is later removed by naming its ends the other way round.
        QVERIFY(tables->appendLink(link(1, 2, LinkFibre, u"Gi0/1"_s, u"Gi0/2"_s)));
        QVERIFY(tables->appendLink(link(3, 1, LinkWireless, u"wl0"_s, u"wl1"_s)));
        QVERIFY(tables->appendLink(link(2, 3)));
    }

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        tables = std::make_unique<MapTables>();
        journal = std::make_unique<UndoJournal>();
        // The tables are created in a file under the program folder; if this fails, the test fails
        // before its body runs.
        QVERIFY(tables->create(folder->filePath(u"Data"_s)));
    }

    void cleanup()
    {
        // Torn down in the reverse order of init, so the journal and the tables go before the
        // folder that holds their file.
        journal.reset();
        tables.reset();
        folder.reset();
    }

    // The hosts of one range sweep come back out together; one the user deleted meanwhile is simply skipped,
    // and what was there before stays.
    void undoingASweepResultRemovesAllItsHostsAtOnce()
    {
        buildTriangle();
        for (int id : {40, 41, 42})
            QVERIFY(tables->appendElement(device(id, u"Pict%1"_s.arg(id))));
        // One entry covers the whole sweep, so the count is 1 and not 3.
        journal->recordElementsAdded({40, 41, 42});
        QCOMPARE(journal->count(), 1);
        QCOMPARE(journal->entries().constLast().kind, u"přidat výsledek pingu"_s);
        // One host is deleted without telling the journal, so the undo must skip id 41 rather than
        // fail.
        QVERIFY(tables->deleteElement(u"Pict41"_s) > 0);

        const UndoOutcome outcome = journal->undoNewest(*tables);
        QVERIFY(outcome.done);
        // Only the three triangle devices remain, and none of the triangle's links involved the
        // swept hosts, so all three links stay.
        QCOMPARE(tables->elementCount(), 3);
        QVERIFY(!tables->elementExistsById(40) && !tables->elementExistsById(42));
        QCOMPARE(tables->links().size(), 3);
        QVERIFY(!journal->canUndo());

        // An empty sweep adds no entry, so undo stays unavailable.
        journal->recordElementsAdded({});
        QVERIFY(!journal->canUndo());
    }

    void undoingAnAdditionRemovesTheElementAndDisablesUndo()
    {
        // The spy sees only changes of availability: one emission when the first entry arrives and
        // one when the last is taken back.
        QSignalSpy availability(journal.get(), &UndoJournal::canUndoChanged);
        QVERIFY(tables->appendElement(device(42, u"PictNew"_s)));
        journal->recordElementAdded(42);
        QCOMPARE(journal->entries().constLast().kind, u"pridat prvek"_s);
        // param(1) carries the added element's id as text.
        QCOMPARE(journal->entries().constLast().param(1), u"42"_s);
        QCOMPARE(availability.count(), 1);
        QCOMPARE(availability.at(0).at(0).toBool(), true);

        const UndoOutcome outcome = journal->undoNewest(*tables);
        QVERIFY(outcome.done);
        // removedName reports the name the element had when the undo took it out.
        QCOMPARE(outcome.removedName, u"PictNew"_s);
        QCOMPARE(tables->elementCount(), 0);
        QVERIFY(!journal->canUndo());
        QCOMPARE(availability.count(), 2);
        QCOMPARE(availability.at(1).at(0).toBool(), false);

        // An undo on an empty journal gives an outcome with done false.
        const UndoOutcome nothing = journal->undoNewest(*tables);
        QVERIFY(!nothing.done);
    }

    void undoingADeleteRestoresTheElementWithAllItsLinks()
    {
        buildTriangle();
        const Element before = *tables->elementByName(u"PictCore"_s);
        // The access point owns 3 -> 1, which the delete removes; after the restore its count must
        // return to this value, not one higher.
        const int apCount = tables->elementByName(u"PictAp"_s)->propojeIndex;
        QVERIFY(journal->recordElementDeleted(*tables, u"PictCore"_s));
        const UndoEntry &entry = journal->entries().constLast();
        QCOMPARE(entry.kind, u"smazat prvek"_s);
        // The entry holds the element as text, with the coordinates as "140" and "-30" and the
        // last two fields empty; the URL is not among these ten values, yet it still comes back.
        const QStringList expectedParams = {u"1"_s, u"PictCore"_s, u"10"_s,  u"core¬1"_s, u"127.0.0.1"_s,
                                            u"1"_s, u"140"_s,      u"-30"_s, u""_s,       u""_s};
        QCOMPARE(QStringList(entry.params.begin(), entry.params.end()), expectedParams);
        // Deleting the core takes two of the three links with it, leaving only 2 -> 3.
        QCOMPARE(tables->deleteElement(u"PictCore"_s), 1);
        QCOMPARE(tables->links().size(), 1);

        const UndoOutcome outcome = journal->undoNewest(*tables);
        QVERIFY(outcome.done);
        // The restored element gets a new name with the same prefix, not its old one, so callers
        // must read restoredName.
        QVERIFY(outcome.restoredName.startsWith(u"Pict"_s));
        QVERIFY(outcome.restoredName != u"PictCore"_s);
        const Element after = *tables->elementByName(outcome.restoredName);
        QCOMPARE(after.id, before.id);
        QCOMPARE(after.prvek, before.prvek);
        QCOMPARE(after.hostname, before.hostname);
        QCOMPARE(after.ip, before.ip);
        QCOMPARE(after.nadpis, before.nadpis);
        QCOMPARE(after.x, before.x);
        QCOMPARE(after.y, before.y);
        QCOMPARE(after.url, before.url);
        QCOMPARE(after.propojeIndex, before.propojeIndex);
        // A restored element comes back with presnapoloha set and show cleared.
        QVERIFY(after.presnapoloha);
        QVERIFY(!after.show);
        const QList<Link> links = tables->links();
        QCOMPARE(links.size(), 3);
        QVERIFY(hasLink(links, link(1, 2, LinkFibre, u"Gi0/1"_s, u"Gi0/2"_s)));
        QVERIFY(hasLink(links, link(3, 1, LinkWireless, u"wl0"_s, u"wl1"_s)));
        QCOMPARE(tables->elementByName(u"PictAp"_s)->propojeIndex, apCount);
        QVERIFY(!journal->canUndo());
    }

    void undoingATextDeleteKeepsItsFontSize()
    {
        // A text element keeps its size in url (here 28) and its text in hostname; the text has a
        // bar and an accented letter, to show that both survive the trip through the journal.
        Element text = device(9, u"LabelOld"_s, KindText, u"Sál|B"_s, {}, 50, 60);
        text.nadpis = CaptionText;
        text.url = u"28"_s;
        QVERIFY(tables->appendElement(text));
        QVERIFY(journal->recordElementDeleted(*tables, u"LabelOld"_s));
        tables->deleteElement(u"LabelOld"_s);
        const UndoOutcome outcome = journal->undoNewest(*tables);
        // The restored name keeps the prefix of the old one: Label here, Pict for devices.
        QVERIFY(outcome.restoredName.startsWith(u"Label"_s));
        const Element after = *tables->elementByName(outcome.restoredName);
        QCOMPARE(after.url, u"28"_s);
        QCOMPARE(after.hostname, u"Sál|B"_s);
        QCOMPARE(after.nadpis, int(CaptionText));
    }

    void restoredElementGetsAFreshIdWhenItsOldOneWasTaken()
    {
        buildTriangle();
        QVERIFY(journal->recordElementDeleted(*tables, u"PictCore"_s));
        tables->deleteElement(u"PictCore"_s);
        // Id 1 is taken by another element before the undo, so the restore must pick a new id and
        // rewrite both saved links to use it.
        QVERIFY(tables->appendElement(device(1, u"PictIntruder"_s)));
        const UndoOutcome outcome = journal->undoNewest(*tables);
        QVERIFY(outcome.done);
        const int id = tables->elementIdByName(outcome.restoredName);
        QVERIFY(id != 1 && id != 0);
        QVERIFY(tables->areLinked(id, 2));
        QVERIFY(tables->areLinked(3, id));
        // The intruder that took id 1 must not inherit the restored links.
        QVERIFY(!tables->areLinked(1, 2));
    }

    void deletesUndoneInReverseBringBackTheLinkBetweenThemOnce()
    {
        buildTriangle();
        // The core's entry saves 1 -> 2 and 3 -> 1. Once the core is gone, the switch's entry can
        // save only 2 -> 3. Each link is therefore in exactly one entry, and undoing the switch
        // and then the core brings all three back without a duplicate.
        QVERIFY(journal->recordElementDeleted(*tables, u"PictCore"_s));
        tables->deleteElement(u"PictCore"_s);
        QVERIFY(journal->recordElementDeleted(*tables, u"PictSw"_s));
        tables->deleteElement(u"PictSw"_s);
        QVERIFY(tables->links().isEmpty());
        journal->undoNewest(*tables);
        journal->undoNewest(*tables);
        const QList<Link> links = tables->links();
        QCOMPARE(links.size(), 3);
        QVERIFY(hasLink(links, link(1, 2, LinkFibre, u"Gi0/1"_s, u"Gi0/2"_s)));
        QVERIFY(hasLink(links, link(2, 3)));
        // After both restores, every element's propojeIndex must equal the number of links it
        // owns.
        for (const Element &e : tables->elements())
            QCOMPARE(e.propojeIndex, tables->linksOwnedBy(e.id).size());
    }

    void undoingAnAddedLinkRemovesItAndRestoresTheCount()
    {
        buildTriangle();
        QVERIFY(tables->appendElement(device(4, u"PictPc"_s, KindPc)));
        QVERIFY(tables->appendLink(link(4, 2)));
        // Recorded by the link's two ends, after the link already exists.
        journal->recordLinkAdded(4, 2);
        QCOMPARE(journal->entries().constLast().kind, u"pridat propoj"_s);
        QVERIFY(journal->undoNewest(*tables).done);
        QVERIFY(!tables->areLinked(4, 2));
        // Undo removes the link and lowers its owner's count: the PC goes from 1 to 0, while the
        // switch keeps 1 for its own 2 -> 3.
        QCOMPARE(tables->elementByName(u"PictPc"_s)->propojeIndex, 0);
        QCOMPARE(tables->elementByName(u"PictSw"_s)->propojeIndex, 1);
    }

    void undoingARemovedLinkRestoresOwnerKindAndInterfaces()
    {
        buildTriangle();
        // Chosen as 1 then 3, though the record is owned by 3.
        journal->recordLinkRemoved(*tables, 1, 3);
        QCOMPARE(journal->entries().constLast().kind, u"smazat propoj"_s);
        // Exactly one record lies between 1 and 3, whichever way round the ends are named.
        QCOMPARE(tables->deleteLinksBetween(1, 3), 1);
        QVERIFY(journal->undoNewest(*tables).done);
        QVERIFY(hasLink(tables->links(), link(3, 1, LinkWireless, u"wl0"_s, u"wl1"_s)));
        // Both counts are 1: the access point owns 3 -> 1 again, and the core still owns 1 -> 2.
        QCOMPARE(tables->elementByName(u"PictAp"_s)->propojeIndex, 1);
        QCOMPARE(tables->elementByName(u"PictCore"_s)->propojeIndex, 1);
    }

    void bareLinkEntryComesBackAsCopperOwnedByTheFirst()
    {
        buildTriangle();
        // A hand-built entry with only the two ends filled in; undoing it yields a link owned by
        // params[0] with the fixture's default kind and no interfaces.
        UndoEntry bare;
        bare.kind = UndoDeleteLink;
        bare.params[0] = u"2"_s;
        bare.params[1] = u"1"_s;
        journal->append(bare);
        QVERIFY(journal->undoNewest(*tables).done);
        QVERIFY(hasLink(tables->links(), link(2, 1)));
        // The switch now owns 2 -> 3 and the restored 2 -> 1, hence 2.
        QCOMPARE(tables->elementByName(u"PictSw"_s)->propojeIndex, 2);
    }

    void editsAreTakenBackNewestFirst()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        journal->recordElementAdded(1);
        QVERIFY(tables->appendElement(device(2, u"PictB"_s)));
        journal->recordElementAdded(2);
        QVERIFY(tables->appendLink(link(1, 2)));
        journal->recordLinkAdded(1, 2);

        // The link entry was recorded last, so it is undone first; the outcome's kind says which
        // entry was taken back.
        QCOMPARE(journal->undoNewest(*tables).kind, u"pridat propoj"_s);
        QCOMPARE(tables->elementCount(), 2);
        QVERIFY(tables->links().isEmpty());
        QCOMPARE(journal->undoNewest(*tables).removedName, u"PictB"_s);
        QVERIFY(journal->canUndo());
        QCOMPARE(journal->undoNewest(*tables).removedName, u"PictA"_s);
        QVERIFY(!journal->canUndo());
        QCOMPARE(tables->elementCount(), 0);
    }

    // A move and an edit come back as they were; an element deleted and restored in between is found by its ID
    // under its new name, and one that is gone leaves nothing to do but the entry is spent.
    void movesAndEditsAreTakenBack()
    {
        buildTriangle();
        const Element before = *tables->elementByName(u"PictCore"_s);
        Element moved = before;
        moved.x = 500;
        moved.y = 400;
        QVERIFY(tables->updateElement(moved));
        // Recorded with the state before the move, after the table has the new one;
        // recordElementEdited likewise gets the state before the edit.
        journal->recordElementMoved(before);
        Element edited = moved;
        edited.prvek = KindFirewall;
        edited.hostname = u"fw"_s;
        edited.ip = u"127.0.0.9"_s;
        edited.nadpis = CaptionLeft;
        edited.url = u"https://127.0.0.1/"_s;
        QVERIFY(tables->updateElement(edited));
        journal->recordElementEdited(moved);
        QVERIFY(journal->recordElementDeleted(*tables, u"PictCore"_s));
        tables->deleteElement(u"PictCore"_s);

        // The delete comes back first. The edit entry then finds the element by id under its
        // restored name, and changedName reports that name.
        const QString restored = journal->undoNewest(*tables).restoredName;
        QCOMPARE(journal->undoNewest(*tables).changedName, restored);
        Element back = *tables->elementByName(restored);
        QCOMPARE(back.prvek, int(KindRouter));
        QCOMPARE(back.hostname, u"core¬1"_s);
        QCOMPARE(back.ip, u"127.0.0.1"_s);
        QCOMPARE(back.nadpis, int(CaptionRight));
        QCOMPARE(back.url, u"http://127.0.0.1/"_s);
        // Undoing the edit restores the fields it changed but leaves the position, which belongs
        // to the move entry.
        QCOMPARE(QPoint(back.x, back.y), QPoint(500, 400));
        QVERIFY(journal->undoNewest(*tables).done);
        back = *tables->elementByName(restored);
        // Undoing the move returns the original 140, -30.
        QCOMPARE(QPoint(back.x, back.y), QPoint(140, -30));
        // The links came back with the element and a move does not touch them.
        QCOMPARE(tables->linksTouching(1).size(), 2);

        // The row is deleted without a delete entry, so nothing in the journal can bring the
        // switch back before its move entry is reached.
        journal->recordElementMoved(*tables->elementByName(u"PictSw"_s));
        tables->deleteElement(u"PictSw"_s);
        const UndoOutcome gone = journal->undoNewest(*tables);
        QVERIFY(gone.done);
        QVERIFY(gone.changedName.isEmpty());
        QVERIFY(!journal->canUndo());
    }

    void fullJournalDropsTheOldest()
    {
        // After Capacity + 5 additions the five oldest, ids 1 to 5, have fallen out, so the first
        // remaining entry is id 6 and the last is Capacity + 5.
        for (int id = 1; id <= UndoJournal::Capacity + 5; ++id)
            journal->recordElementAdded(id);
        QCOMPARE(journal->count(), UndoJournal::Capacity);
        QCOMPARE(journal->entries().constFirst().param(1), u"6"_s);
        QCOMPARE(journal->entries().constLast().param(1), QString::number(UndoJournal::Capacity + 5));
        // The spy is made after the fill, so it sees only what clear emits: one change to
        // unavailable.
        QSignalSpy availability(journal.get(), &UndoJournal::canUndoChanged);
        journal->clear();
        QCOMPARE(journal->count(), 0);
        QCOMPARE(availability.count(), 1);
    }
};

// Runs the test class with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(UndoJournalTest)
#include "tst_undojournal.moc"
