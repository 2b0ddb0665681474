/*
 * Qt Test suite for MapTables, the store that holds map records and the links between them. Each
 * test starts from init, which makes a new ProgramFolder and creates empty tables in its Data
 * folder. Cleanup drops the tables before the folder. The tests cover appends, exact lookups,
 * single and batch updates, and deletions that keep each owner's link count right. They also check
 * whole-map replacement, copying into the table files in the background, and the helpers that pick
 * free IDs and new names. A QSignalSpy on changed checks that each batch operation sends exactly
 * one signal.
 */
#include "model/MapTables.h"
#include "nettools/RangeHosts.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

class MapTablesTest : public QObject
{
    Q_OBJECT

private:
    // Declared before tables, so if cleanup were skipped the members would still be destroyed
    // tables first, then folder.
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MapTables> tables;

    // Each test's tables live in this Data folder. The table and journal files are looked up here
    // by name.
    QString dataDir() const { return folder->filePath(u"Data"_s); }

    // IDs in the order elements() walks them, so tests can check the walk order as well as the
    // contents.
    QList<int> ids() const
    {
        QList<int> result;
        for (const Element &e : tables->elements())
            result.append(e.id);
        return result;
    }

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        tables = std::make_unique<MapTables>();
        QString error;
        // QVERIFY2 prints the reason create reported, so a failed setup names its cause.
        QVERIFY2(tables->create(dataDir(), &error), qPrintable(error));
    }

    void cleanup()
    {
        tables.reset();
        folder.reset();
    }

    void createReplacesFilledTablesWithEmptyOnes()
    {
        QVERIFY(tables->appendElement(device(5, u"Pict1"_s)));
        QVERIFY(tables->appendLink(link(5, 5)) != 0);
        // The first instance is gone before a second one creates tables in the same folder.
        tables.reset();
        // A leftover journal from a crashed run must not be replayed into the new tables.
        QFile stale(dataDir() + u"/DBprvek.dbf-journal"_s);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("garbage");
        stale.close();

        // Creating over filled tables must leave both files present but empty, and still writable.
        MapTables again;
        QString error;
        QVERIFY2(again.create(dataDir(), &error), qPrintable(error));
        QVERIFY(QFile::exists(dataDir() + u"/DBprvek.dbf"_s));
        QVERIFY(QFile::exists(dataDir() + u"/DBpropoj.dbf"_s));
        QCOMPARE(again.elementCount(), 0);
        QVERIFY(again.links().isEmpty());
        QVERIFY(again.appendElement(device(5, u"Pict1"_s)));
    }

    void createFailsWithReasonWhenFolderCannotBeMade()
    {
        // A plain file stands where a directory is needed, so no folder can be made under it.
        // Create must then fail, give a reason, and leave the instance closed and empty.
        QFile blocker(folder->filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MapTables other;
        QString error;
        QVERIFY(!other.create(blocker.fileName() + u"/Data"_s, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!other.isOpen());
        QCOMPARE(other.elementCount(), 0);
    }

    void instancesAreIndependent()
    {
        // A second folder gives the other instance its own files, so records written through one
        // must not show in the other.
        ProgramFolder second;
        MapTables other;
        QVERIFY(other.create(second.filePath(u"Data"_s)));
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QVERIFY(other.appendElement(device(2, u"PictB"_s)));
        QCOMPARE(ids(), QList<int>{1});
        QCOMPARE(other.elementNameById(2), u"PictB"_s);
        QVERIFY(!other.elementExistsById(1));
    }

    void lookupsMatchExactlyAndReturnEmptyWhenMissing()
    {
        // The device arguments used here are ID, name, kind, hostname, IP, x and y, as the lookups
        // below read them back.
        QVERIFY(tables->appendElement(device(7, u"PictR"_s, KindRouter, u"core¬1"_s, u"127.0.0.7"_s, 100, -20)));
        QVERIFY(tables->appendElement(device(8, u"Label1"_s, KindText, u"Sál|B"_s)));
        // Quotes and SQL in user text are plain values.
        const QString hostile = u"x'); DROP TABLE prvek; --"_s;
        QVERIFY(tables->appendElement(device(9, u"PictQ"_s, KindSwitch, hostile, u"127.0.0.9"_s)));

        QCOMPARE(tables->elementXById(7), 100);
        QCOMPARE(tables->elementYById(7), -20);
        QCOMPARE(tables->elementIdByIp(u"127.0.0.7"_s), 7);
        QCOMPARE(tables->elementIdByHostname(u"core¬1"_s), 7);
        // Hostname matching is case sensitive: the upper-case form finds nothing and yields 0.
        QCOMPARE(tables->elementIdByHostname(u"CORE¬1"_s), 0);
        QCOMPARE(tables->elementIdByHostname(hostile), 9);
        QCOMPARE(tables->elementIdByName(u"Label1"_s), 8);
        QCOMPARE(tables->elementIpByName(u"PictR"_s), u"127.0.0.7"_s);
        QCOMPARE(tables->elementHostnameByName(u"Label1"_s), u"Sál|B"_s);
        QCOMPARE(tables->elementKindByName(u"Label1"_s), u"666"_s);
        QCOMPARE(tables->elementNameById(9), u"PictQ"_s);
        QVERIFY(tables->elementExistsByIp(u"127.0.0.9"_s));
        // IPs match whole: a prefix of a stored address is not found.
        QVERIFY(!tables->elementExistsByIp(u"127.0.0"_s));

        // Misses give 0 for numbers, a null QString for text and false for existence checks. ID 0
        // is never present.
        QCOMPARE(tables->elementXById(99), 0);
        QCOMPARE(tables->elementIdByIp(u"10.0.0.1"_s), 0);
        QCOMPARE(tables->elementIpByName(u"nobody"_s), QString());
        QCOMPARE(tables->elementKindByName(u"nobody"_s), QString());
        QVERIFY(!tables->elementExistsById(0));
        QCOMPARE(tables->elementCount(), 3);
    }

    void appendRefusesTakenIdOrName()
    {
        QVERIFY(tables->appendElement(device(7, u"PictA"_s)));
        // The ID and the name are each unique, so either clash refuses the record and the count
        // stays at 1.
        QVERIFY(!tables->appendElement(device(7, u"PictB"_s)));
        QVERIFY(!tables->appendElement(device(8, u"PictA"_s)));
        QCOMPARE(tables->elementCount(), 1);
    }

    void updateElementKeepsIdAndLinkCount()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QVERIFY(tables->appendElement(device(2, u"PictB"_s)));
        QVERIFY(tables->appendLink(link(1, 2)) != 0);
        // A copy of the stored record. The ID and link count are then changed to show that
        // updateElement ignores both.
        Element changed = *tables->elementByName(u"PictA"_s);
        changed.id = 55;
        changed.propojeIndex = 0;
        changed.hostname = u"edge"_s;
        changed.show = true;
        QVERIFY(tables->updateElement(changed));
        const Element stored = *tables->elementByName(u"PictA"_s);
        QCOMPARE(stored.id, 1);
        // link(1, 2) is owned by its first element, so PictA's count stays 1 whatever the caller
        // passed.
        QCOMPARE(stored.propojeIndex, 1);
        QCOMPARE(stored.hostname, u"edge"_s);
        QVERIFY(stored.show);
        // No record has this name, so the update reports false.
        QVERIFY(!tables->updateElement(device(3, u"nobody"_s)));
    }

    // Many records in one write: every field but the ID and the link count is rewritten, found by name; records
    // that do not exist count for nothing and add nothing.
    void updateElementsRewritesRecordsByName()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QVERIFY(tables->appendElement(device(2, u"PictB"_s)));
        QVERIFY(tables->appendLink(link(1, 2)) != 0);
        Element a = *tables->elementByName(u"PictA"_s);
        a.id = 77;
        a.propojeIndex = 9;
        a.x = 160;
        a.y = 240;
        a.prvek = KindSwitch;
        a.hostname = u"core¬sw"_s;
        a.ip = u"10.0.0.1"_s;
        a.nadpis = 3;
        a.url = u"http://ž"_s;
        a.show = true;
        a.presnapoloha = false;
        Element b = *tables->elementByName(u"PictB"_s);
        b.show = true;
        QSignalSpy changed(tables.get(), &MapTables::changed);
        QCOMPARE(tables->updateElements({a, device(3, u"nobody"_s), b}), 2);
        QCOMPARE(changed.count(), 1);
        // Everything of a is stored as given except the ID and count, which keep their stored
        // values 1 and 1.
        Element expected = a;
        expected.id = 1;
        expected.propojeIndex = 1;
        QCOMPARE(*tables->elementByName(u"PictA"_s), expected);
        QCOMPARE(*tables->elementByName(u"PictB"_s), b);
        QVERIFY(!tables->elementByName(u"nobody"_s));
        // With no matching name, the result is 0 and no signal is sent: the count stays at 1.
        QCOMPARE(tables->updateElements({device(4, u"ghost"_s)}), 0);
        QCOMPARE(changed.count(), 1);
    }

    // The first drawing of records: the placed ones take their position, caption place and Presnapoloha, and
    // every record is shown; nothing else of a record changes, and a shown record stays as it was.
    void markShownPlacesTheGivenRecordsAndShowsEveryOne()
    {
        Element shown = device(1, u"PictShown"_s, KindRouter, u"r1"_s);
        shown.show = true;
        shown.x = 5;
        Element loaded = device(2, u"PictLoaded"_s, KindSwitch, u"sw2"_s);
        loaded.show = false;
        loaded.presnapoloha = true;
        loaded.x = 300;
        loaded.y = 400;
        Element swept = device(3, u"PictSwept"_s, KindRouter, u"r3"_s);
        swept.show = false;
        swept.presnapoloha = false;
        for (const Element &e : {shown, loaded, swept})
            QVERIFY(tables->appendElement(e));
        QSignalSpy changed(tables.get(), &MapTables::changed);
        Element placed = swept;
        placed.x = 115;
        placed.y = 35;
        placed.nadpis = CaptionBelow;
        // The hostname is set only to show that markShown does not write it.
        placed.hostname = u"not written"_s;
        // Two records change: loaded only becomes shown, and swept also takes the position and
        // caption place. Shown was already shown and does not count.
        QCOMPARE(tables->markShown({placed}), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(*tables->elementByName(shown.jmeno), shown);
        loaded.show = true;
        QCOMPARE(*tables->elementByName(loaded.jmeno), loaded);
        swept.show = true;
        swept.x = 115;
        swept.y = 35;
        swept.nadpis = CaptionBelow;
        QCOMPARE(*tables->elementByName(swept.jmeno), swept);
        // With every record already shown, an empty list changes nothing and sends no signal.
        QCOMPARE(tables->markShown({}), 0);
        QCOMPARE(changed.count(), 1);
    }

    void walksKeepInsertionOrderAfterDeletes()
    {
        // IDs go in out of order to show that walks follow insertion order, not ID order.
        for (int id : {30, 10, 20})
            QVERIFY(tables->appendElement(device(id, u"Pict"_s + QString::number(id))));
        QVERIFY(tables->appendLink(link(30, 10)) != 0);
        QVERIFY(tables->appendLink(link(10, 20)) != 0);
        QVERIFY(tables->appendLink(link(30, 20)) != 0);
        // deleteElement returns the removed ID. Removing 10 also removes links 30-10 and 10-20,
        // leaving only 30-20.
        QCOMPARE(tables->deleteElement(u"Pict10"_s), 10);
        QVERIFY(tables->appendElement(device(5, u"Pict5"_s)));
        QVERIFY(tables->appendElement(device(40, u"Pict40"_s)));
        // The new IDs 5 and 40 come after 30 and 20 even though 5 is smaller.
        QCOMPARE(ids(), (QList<int>{30, 20, 5, 40}));
        QVERIFY(tables->appendLink(link(5, 30)) != 0);
        const QList<Link> walked = tables->links();
        QCOMPARE(walked.size(), 2);
        QVERIFY(walked.at(0).sameContent(link(30, 20)));
        QVERIFY(walked.at(1).sameContent(link(5, 30)));
    }

    void linksAreFoundInBothDirections()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QVERIFY(tables->appendElement(device(2, u"PictB"_s)));
        QVERIFY(tables->appendElement(device(3, u"PictC"_s)));
        QVERIFY(tables->appendLink(link(1, 2)) != 0);
        // areLinked ignores direction, but ownership does not: 2 owns nothing here, while one link
        // touches it.
        QVERIFY(tables->areLinked(2, 1));
        QVERIFY(tables->areLinked(1, 2));
        QVERIFY(!tables->areLinked(1, 3));
        QCOMPARE(tables->linksOwnedBy(2).size(), 0);
        QCOMPARE(tables->linksTouching(2).size(), 1);
        // A row of 0 marks a refused append, which is why the other tests check for != 0.
        QCOMPARE(tables->appendLink(link(77, 1)), 0); // no such owner
    }

    void deleteElementRemovesAllItsLinksAndFixesCounts()
    {
        // Links 1-2, 1-3, 3-1, 3-4 and 4-2. Element 3 owns two of them, and 4 owns one.
        for (int id : {1, 2, 3, 4})
            QVERIFY(tables->appendElement(device(id, u"Pict"_s + QString::number(id))));
        QVERIFY(tables->appendLink(link(1, 2)) != 0);
        QVERIFY(tables->appendLink(link(1, 3)) != 0);
        QVERIFY(tables->appendLink(link(3, 1, LinkFibre)) != 0);
        QVERIFY(tables->appendLink(link(3, 4)) != 0);
        QVERIFY(tables->appendLink(link(4, 2)) != 0);
        QSignalSpy changed(tables.get(), &MapTables::changed);

        // Deleting 1 removes the three links touching it, leaving 3-4 and 4-2. Pict3's count drops
        // from 2 to 1, and Pict4 keeps 1.
        QCOMPARE(tables->deleteElement(u"Pict1"_s), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tables->elementCount(), 3);
        QCOMPARE(tables->links().size(), 2);
        QCOMPARE(tables->elementByName(u"Pict3"_s)->propojeIndex, 1);
        QCOMPARE(tables->elementByName(u"Pict4"_s)->propojeIndex, 1);
        // A second delete of the same name finds nothing and returns 0.
        QCOMPARE(tables->deleteElement(u"Pict1"_s), 0);
    }

    void deleteLinksBetweenLowersTheRealOwnersCounts()
    {
        for (int id : {1, 2, 3})
            QVERIFY(tables->appendElement(device(id, u"Pict"_s + QString::number(id))));
        QVERIFY(tables->appendLink(link(2, 1)) != 0);
        QVERIFY(tables->appendLink(link(1, 3)) != 0);
        // The only link between 1 and 2 is owned by 2, so Pict2's count drops to 0. Pict1 keeps 1
        // for its link to 3. Argument order does not pick the owner.
        QCOMPARE(tables->deleteLinksBetween(1, 2), 1);
        QCOMPARE(tables->elementByName(u"Pict2"_s)->propojeIndex, 0);
        QCOMPARE(tables->elementByName(u"Pict1"_s)->propojeIndex, 1);
        QCOMPARE(tables->deleteLinksBetween(1, 2), 0);
    }

    void updateLinkChangesDetailsButNotOwner()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QVERIFY(tables->appendElement(device(2, u"PictB"_s)));
        const qint64 row = tables->appendLink(link(1, 2));
        QVERIFY(row != 0);
        // The edit names 2 as owner, yet the stored link keeps owner 1 and its row. Only the kind
        // and interface names change.
        Link edited = link(2, 2, LinkEtherChannel, u"Po1"_s, u"Po2"_s);
        edited.row = row;
        QVERIFY(tables->updateLink(edited));
        const Link stored = tables->links().constFirst();
        QCOMPARE(stored.row, row);
        QVERIFY(stored.sameContent(link(1, 2, LinkEtherChannel, u"Po1"_s, u"Po2"_s)));
        // A row that does not exist is refused.
        edited.row = row + 100;
        QVERIFY(!tables->updateLink(edited));
    }

    void replaceAllSwapsContentWithOneSignal()
    {
        QVERIFY(tables->appendElement(device(99, u"PictOld"_s)));
        QSignalSpy changed(tables.get(), &MapTables::changed);
        Element a = device(1, u"PictA"_s);
        // The caller sets a's link count to match the one link it passes in.
        a.propojeIndex = 1;
        QVERIFY(tables->replaceAll({a, device(2, u"PictB"_s)}, {link(1, 2, LinkWireless, u"w0"_s)}));
        // Removing the old record and adding the new map together send a single signal.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ids(), (QList<int>{1, 2}));
        QVERIFY(tables->links().constFirst().sameContent(link(1, 2, LinkWireless, u"w0"_s)));
        // Only the local interface name was given, so the remote one stays empty.
        QVERIFY(tables->links().constFirst().intrem.isEmpty());
    }

    // The log beside each table is copied into the table files in the background: right after a whole map was put
    // in, and a moment after an edit. The two files alone, without their logs, then hold the map.
    void changesReachTheTableFilesThemselves()
    {
        QList<Element> elements;
        QList<Link> links;
        // A chain of 300 records: every one but the last owns the link to the next, so there are
        // 299 links.
        for (int id = 1; id <= 300; ++id) {
            Element e = device(id, u"Pict%1"_s.arg(id), KindRouter, u"sw-%1"_s.arg(id));
            e.propojeIndex = id < 300 ? 1 : 0;
            elements.append(e);
            if (id < 300)
                links.append(link(id, id + 1, LinkCopper, u"Gi0/%1"_s.arg(id)));
        }
        QVERIFY(tables->replaceAll(elements, links));
        // Waits for the background copy that follows a whole-map replace before the files are read
        // on their own.
        tables->waitForCheckpoint();
        // Copies just the two table files, without their logs, into a fresh folder and reads the
        // map from those copies alone.
        const auto filesAlone = [&](QList<Element> &read, QList<Link> &readLinks) {
            const QString copy = folder->filePath(u"Copy"_s);
            QDir(copy).removeRecursively();
            QDir().mkpath(copy);
            for (const QString &name : {u"DBprvek.dbf"_s, u"DBpropoj.dbf"_s})
                QFile::copy(QDir(dataDir()).filePath(name), QDir(copy).filePath(name));
            return MapTables::readLeftBehind(copy, read, readLinks);
        };
        QList<Element> read;
        QList<Link> readLinks;
        QVERIFY(filesAlone(read, readLinks));
        QCOMPARE(read.size(), 300);
        QCOMPARE(readLinks.size(), 299);
        QCOMPARE(readLinks.constLast().intloc, u"Gi0/299"_s);

        // Index 41 holds ID 42, so the new hostname core-42 lines up with it.
        Element edited = elements.at(41);
        edited.hostname = u"core-42"_s;
        QVERIFY(tables->updateElement(edited));
        // No explicit wait here: the check is retried for up to 10 seconds until the delayed copy
        // after the edit reaches the file.
        QTRY_VERIFY_WITH_TIMEOUT(filesAlone(read, readLinks) && read.at(41).hostname == u"core-42"_s, 10000);
    }

    void refusedReplaceKeepsTheOldMapAndItsRules()
    {
        QVERIFY(tables->appendElement(device(99, u"PictOld"_s)));
        QString error;
        // Two records share ID 1, so the replace fails with a reason.
        QVERIFY(!tables->replaceAll({device(1, u"PictA"_s), device(1, u"PictB"_s)}, {}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ids(), QList<int>{99});
        // The old map is kept, and its uniqueness still refuses ID 99.
        QVERIFY(!tables->appendElement(device(99, u"PictOther"_s)));
        QCOMPARE(tables->elementIdByName(u"PictOld"_s), 99);
    }

    void newElementIdFindsTheOnlyFreeValue()
    {
        QList<Element> all;
        // IDs 1 to 31999 are taken except 777, so the only free value is 777. Once it is taken,
        // newElementId returns 0.
        for (int id = 1; id < 32000; ++id) {
            if (id != 777)
                all.append(device(id, u"P"_s + QString::number(id)));
        }
        QVERIFY(tables->replaceAll(all, {}));
        QCOMPARE(newElementId(*tables), 777);
        QVERIFY(tables->appendElement(device(777, u"P777"_s)));
        QCOMPARE(newElementId(*tables), 0);
    }

    // The range sweep adds what fits and reports the rest; nothing ever gets the ID 0.
    void fullMapAddsNothing()
    {
        QList<Element> all;
        for (int id = 1; id <= MaxElementId; ++id) {
            if (id != 777)
                all.append(device(id, u"P"_s + QString::number(id)));
        }
        QVERIFY(tables->replaceAll(all, {}));
        const RangeHostsAdded added = addRangeHosts(*tables, {u"127.0.0.2"_s, u"127.0.0.3"_s}, KindPc);
        QCOMPARE(added.ids, QList<int>{777});
        QVERIFY(added.mapFull);
        QCOMPARE(tables->elementCount(), MaxElementId);
        QVERIFY(!tables->elementExistsByIp(u"127.0.0.3"_s));
        // ID 0 is refused even though the map has room again for nothing but it.
        QVERIFY(!tables->appendElement(device(0, u"PictZero"_s)));
        QVERIFY(!tables->elementExistsById(0));
    }

    void newElementIdIsInRange()
    {
        for (int i = 0; i < 200; ++i) {
            const int id = newElementId(*tables);
            // Each pick stays within 1 to 31999.
            QVERIFY(id >= 1 && id <= 31999);
        }
    }

    void newElementNamesHaveSixteenHexDigitsOfA63BitNumber()
    {
        // A prefix plus 16 upper-case hex digits. The first digit is at most 7, so the top bit of
        // the 64 is clear.
        const QRegularExpression pict(u"^Pict[0-7][0-9A-F]{15}$"_s);
        const QRegularExpression label(u"^Label[0-7][0-9A-F]{15}$"_s);
        for (int i = 0; i < 50; ++i) {
            QVERIFY(pict.match(newElementName(false)).hasMatch());
            QVERIFY(label.match(newElementName(true)).hasMatch());
        }
        // Two calls in a row give different names.
        QVERIFY(newElementName(false) != newElementName(false));
    }

    void splitToListKeepsEveryPiece_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Empty pieces are kept: a trailing separator adds a final empty piece, and empty text
        // gives one empty piece.
        QTest::newRow("trailing separator") << u"a;b;"_s << QStringList{u"a"_s, u"b"_s, u""_s};
        QTest::newRow("empty text") << QString() << QStringList{u""_s};
        QTest::newRow("no separator") << u"abc"_s << QStringList{u"abc"_s};
        QTest::newRow("leading and doubled") << u";x;;"_s << QStringList{u""_s, u"x"_s, u""_s, u""_s};
    }

    void splitToListKeepsEveryPiece()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(splitToList(text, u';'), pieces);
    }
};

// Runs the tests without a GUI application. The moc include supplies the Q_OBJECT code for a class
// defined in this .cpp file.
QTEST_GUILESS_MAIN(MapTablesTest)
#include "tst_maptables.moc"
