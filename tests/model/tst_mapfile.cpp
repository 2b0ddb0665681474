#include "model/MapFile.h"
#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray Header = "ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                          "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva\r\n";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Makes a folder refuse new files even to a superuser (immutable flag); false where that is not possible.
bool setFolderLocked(const QString &path, bool locked)
{
    if (geteuid() != 0) {
        const auto writable = locked ? QFile::Permissions() : QFile::Permissions(QFile::WriteOwner);
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | writable);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

class MapFileTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MapTables> tables;

private Q_SLOTS:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        tables = std::make_unique<MapTables>();
        QVERIFY(tables->create(folder->filePath(u"Data"_s)));
    }

    void cleanup()
    {
        tables.reset();
        folder.reset();
    }

    void writesOneRouterExactly()
    {
        const QByteArray expected =
            Header + "5; Pict00000000000000AB; 100; 200; 10; core¬1; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n";
        QCOMPARE(formatMapFile({device(5, u"Pict00000000000000AB"_s, KindRouter, u"core¬1"_s, {}, 100, 200)}, {}),
                 expected);
        QVERIFY(expected.endsWith("; 0; 0; ; ; ; ; ; ; ; ; ; \r\n"));
    }

    void writesLinkListsInTableOrder()
    {
        Element sw = device(3, u"PictS"_s, KindSwitch, u"sw1"_s, u"127.0.0.3"_s, -40, 7);
        sw.nadpis = CaptionRight;
        sw.url = u"http://127.0.0.3/"_s;
        const QList<Link> links = {link(3, 5, LinkCopper, u"Gi0/1"_s, u"Fa0/3"_s), link(9, 3),
                                   link(3, 7, LinkFibre, u"Gi0/2"_s, {})};
        QCOMPARE(formatMapFile({sw}, links),
                 Header + "3; PictS; -40; 7; 20; sw1; 127.0.0.3; 1; 2; -5-7; -Gi0/1-Gi0/2; -Fa0/3-; "
                          "http://127.0.0.3/; -0-10; ; ; ; ; \r\n");
    }

    void writesSeparatorsInValuesSoTheColumnsSurvive()
    {
        // The count written is the number of links listed, whatever a stale record says.
        Element e = device(1, u"PictA"_s, KindPc, u"pc one"_s, u"127.0.0.1"_s);
        e.url = u"http://h/a b;c"_s;
        e.propojeIndex = 4;
        const QByteArray content = formatMapFile({e, device(2, u"PictB"_s)}, {link(1, 2)});
        QVERIFY(content.contains("; pc¬one; "));
        QVERIFY(content.contains("; http://h/a%20b%3Bc; "));
        const MapParseResult parsed = parseMapFile(content);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.size(), 2);
        QCOMPARE(parsed.elements.at(0).propojeIndex, 1);
        QCOMPARE(parsed.links.size(), 1);
    }

    void roundTripKeepsEverythingAndTheBytes()
    {
        Element text = device(8, u"Label00000000000000A1"_s, KindText, u"Sál¬B|patro¬2"_s, {}, 300, 40);
        text.nadpis = CaptionText;
        text.url = u"24"_s;
        Element router = device(5, u"Pict0000000000000001"_s, KindRouter, u"žlutý¬kůň"_s, u"127.0.0.5"_s, -10, 20);
        router.nadpis = CaptionLeft;
        QVERIFY(tables->appendElement(router));
        QVERIFY(tables->appendElement(text));
        QVERIFY(tables->appendElement(device(6, u"Pict0000000000000002"_s, KindSwitch, u"sw"_s, u"127.0.0.6"_s)));
        QVERIFY(tables->appendLink(link(5, 6, LinkEtherChannel, u"Po1"_s, u"Po2"_s)));
        QVERIFY(tables->appendLink(link(6, 5, LinkWireless, {}, u"wl0"_s)));
        QVERIFY(tables->appendLink(link(5, 8, LinkFibre, u"Gi0/0"_s)));

        const QString path = folder->filePath(u"map.kavix"_s);
        QString error;
        QVERIFY2(saveMapFile(*tables, path, &error), qPrintable(error));
        const QByteArray first = readFile(path);
        QVERIFY(!first.startsWith("\xEF\xBB\xBF"));

        const QList<Element> before = tables->elements();
        const QList<Link> linksBefore = tables->links();
        MapTables other;
        QVERIFY(other.create(folder->filePath(u"Data2"_s)));
        const MapLoadResult loaded = loadMapFile(other, path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.elementCount, 3);
        QCOMPARE(loaded.linkCount, 3);
        const QList<Element> after = other.elements();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            Element expected = before.at(i);
            expected.show = false;
            expected.presnapoloha = true;
            QCOMPARE(after.at(i), expected);
        }
        QCOMPARE(other.links().size(), linksBefore.size());
        for (const Element &e : before) {
            const QList<Link> mineBefore = tables->linksOwnedBy(e.id);
            const QList<Link> mineAfter = other.linksOwnedBy(e.id);
            QCOMPARE(mineAfter.size(), mineBefore.size());
            for (qsizetype i = 0; i < mineAfter.size(); ++i)
                QVERIFY(mineAfter.at(i).sameContent(mineBefore.at(i)));
        }

        const QString again = folder->filePath(u"again.kavix"_s);
        QVERIFY(saveMapFile(other, again));
        QCOMPARE(readFile(again), first);
    }

    void acceptsEveryLineEndAndSkipsTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray a = "1; PictA; 0; 0; 10; a; ; 0; 1; -2; -x; -y; ; -10; ; ; ; ; ";
        const QByteArray b = "2; PictB; 5; 5; 70; b; ; 2; 0; ; ; ; ; ; ; ; ; ; ";
        QTest::newRow("CR LF") << "header\r\n" + a + "\r\n" + b + "\r\n";
        QTest::newRow("LF") << "header\n" + a + "\n" + b + "\n";
        QTest::newRow("CR") << "header\r" + a + "\r" + b + "\r";
        QTest::newRow("no final line end") << "header\r\n" + a + "\r\n" + b;
        QTest::newRow("odd header, blank lines") << "1; Pict; x; y\r\n" + a + "\r\n\r\n" + b + "\r\n  \r\n";
    }

    void acceptsEveryLineEndAndSkipsTheFirstLine()
    {
        QFETCH(QByteArray, content);
        const MapParseResult parsed = parseMapFile(content);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.size(), 2);
        QCOMPARE(parsed.elements.at(1).nadpis, 2);
        QCOMPARE(parsed.links.size(), 1);
        QVERIFY(parsed.links.at(0).sameContent(link(1, 2, LinkFibre, u"x"_s, u"y"_s)));
        QVERIFY(!parsed.elements.at(0).show);
        QVERIFY(parsed.elements.at(0).presnapoloha);
    }

    void badInputLoadsWhatItCanOrStopsWithPlace_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("errorLine"); // 0: no error
        QTest::addColumn<int>("errorColumn");

        const QByteArray ok = "1; PictA; 0; 0; 10; a; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n";
        QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0 << 0;
        QTest::newRow("header only") << Header << 0 << 0 << 0 << 0;
        QTest::newRow("binary garbage") << Header + QByteArray("\x00\xff\xfe\x01;\x80 ;\x00", 9) << 0 << 0 << 2 << 1;
        QTest::newRow("invalid UTF-8 text") << Header + "1; PictA; 0; 0; 10; \xC3\x28\xFF; ; 0; 0\r\n"
                                            << 1 << 0 << 0 << 0;
        QTest::newRow("10 MB header line") << QByteArray(10 * 1024 * 1024, 'h') + "\r\n" + ok << 1 << 0 << 0 << 0;
        QTest::newRow("10 MB number") << Header + QByteArray(10 * 1024 * 1024, '9') << 0 << 0 << 2 << 1;
        QTest::newRow("10 MB host name") << Header + "1; PictA; 0; 0; 10; " + QByteArray(10 * 1024 * 1024, 'n') +
                                                "; ; 0; 0\r\n"
                                         << 1 << 0 << 0 << 0;
        QTest::newRow("huge number") << Header + ok + "2; PictB; 99999999999; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 3;
        QTest::newRow("int overflow by one") << Header + "2; PictB; 2147483648; 0; 10\r\n" << 0 << 0 << 2 << 3;
        QTest::newRow("negative numbers") << Header + "1; PictA; -2147483648; -7; 10; a; ; 0; 0\r\n"
                                          << 1 << 0 << 0 << 0;
        QTest::newRow("space shifts columns")
            << Header + ok + "2; PictB; 0; 0; 10; core 1; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n"
            << 1 << 0 << 3 << 8;
        QTest::newRow("fewer columns read as empty") << Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n"
                                                     << 1 << 0 << 0 << 0;
        QTest::newRow("missing number column") << Header + "1; PictA; 0; 0; 10\r\n" << 0 << 0 << 2 << 8;
        QTest::newRow("list shorter than index") << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5-6; -x; ; ; -0-10\r\n"
                                                 << 1 << 2 << 0 << 0;
        QTest::newRow("list longer than index") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5-6-7; ; ; ; \r\n"
                                                << 1 << 1 << 0 << 0;
        QTest::newRow("empty entry ends the list") << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5--7\r\n"
                                                   << 1 << 1 << 0 << 0;
        QTest::newRow("huge index, short list") << Header + "1; PictA; 0; 0; 10; a; ; 0; 2147483647; -5\r\n"
                                                << 1 << 1 << 0 << 0;
        QTest::newRow("negative index") << Header + "1; PictA; 0; 0; 10; a; ; 0; -4; -5\r\n" << 1 << 0 << 0 << 0;
        QTest::newRow("bad link target keeps read links")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5-x-7; ; ; ; \r\n" + ok << 1 << 1 << 2 << 10;
        QTest::newRow("bad link kind") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5; ; ; ; -fast\r\n"
                                       << 1 << 0 << 2 << 14;
        QTest::newRow("missing link kind reads as copper") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5\r\n"
                                                           << 1 << 1 << 0 << 0;
        QTest::newRow("repeated ID") << Header + ok + "1; PictB; 0; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 1;
        QTest::newRow("repeated name") << Header + ok + "2; PictA; 0; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 2;
        QTest::newRow("empty name") << Header + "2; ; 0; 0; 10; ; ; 0; 0\r\n" << 0 << 0 << 2 << 2;
    }

    void badInputLoadsWhatItCanOrStopsWithPlace()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, elements);
        QFETCH(int, links);
        QFETCH(int, errorLine);
        QFETCH(int, errorColumn);

        const QString path = folder->filePath(u"bad.kavix"_s);
        QVERIFY(writeFile(path, content));
        const MapLoadResult loaded = loadMapFile(*tables, path);
        QCOMPARE(loaded.elementCount, elements);
        QCOMPARE(loaded.linkCount, links);
        QCOMPARE(tables->elementCount(), elements);
        QCOMPARE(tables->links().size(), links);
        QCOMPARE(loaded.errorLine, errorLine);
        QCOMPARE(loaded.errorColumn, errorColumn);
        QCOMPARE(loaded.status, errorLine == 0 ? MapLoadResult::Loaded : MapLoadResult::StoppedOnError);
        QVERIFY(loaded.tablesReplaced());
        if (errorLine != 0) {
            QVERIFY(loaded.message.contains(QString::number(errorLine)));
            QVERIFY(loaded.message.contains(QString::number(errorColumn)));
            QVERIFY(loaded.message.size() < 300);
        }
        // Every element's count matches the links read for it.
        for (const Element &e : tables->elements())
            QCOMPARE(e.propojeIndex, tables->linksOwnedBy(e.id).size());
    }

    void loadingReplacesTheMapWithOneSignal()
    {
        QVERIFY(tables->appendElement(device(77, u"PictOld"_s)));
        const QString path = folder->filePath(u"one.kavix"_s);
        QVERIFY(writeFile(path, Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n"));
        QSignalSpy changed(tables.get(), &MapTables::changed);
        QVERIFY(loadMapFile(*tables, path).ok());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tables->elementCount(), 1);
        QCOMPARE(tables->elementNameById(1), u"PictA"_s);
    }

    void missingFileChangesNothing()
    {
        QVERIFY(tables->appendElement(device(77, u"PictOld"_s)));
        for (const QString &path : {folder->filePath(u"none.kavix"_s), folder->filePath(u"Data"_s)}) {
            const MapLoadResult loaded = loadMapFile(*tables, path);
            QCOMPARE(loaded.status, MapLoadResult::FileMissing);
            QVERIFY(!loaded.tablesReplaced());
            QCOMPARE(loaded.message, u"Soubor nelze otevřít."_s);
            QCOMPARE(tables->elementCount(), 1);
        }
    }

    void failedSaveKeepsTheOldFileAndSaysWhy()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QString error;
        const QString nowhere = folder->filePath(u"no/such/folder/map.kavix"_s);
        QVERIFY(!saveMapFile(*tables, nowhere, &error));
        QVERIFY(error.contains(QDir::toNativeSeparators(nowhere)));
        QVERIFY(!QFile::exists(nowhere));

        const QString locked = folder->filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        const QString path = locked + u"/map.kavix"_s;
        QVERIFY(writeFile(path, "old content"));
        if (!setFolderLocked(locked, true))
            QSKIP("This file system cannot lock a folder; the missing-folder failure was checked.");
        error.clear();
        const bool saved = saveMapFile(*tables, path, &error);
        QVERIFY(setFolderLocked(locked, false));
        QVERIFY(!saved);
        QVERIFY(error.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(readFile(path), QByteArray("old content"));
    }

    void demoMapIsWrittenByTheSaver()
    {
        const QString demo = testData(u"small.kavix"_s);
        const MapLoadResult loaded = loadMapFile(*tables, demo);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QSet<int> kinds;
        QSet<int> linkKinds;
        bool someInterface = false;
        for (const Element &e : tables->elements())
            kinds.insert(e.prvek);
        for (const Link &l : tables->links()) {
            linkKinds.insert(l.typ);
            someInterface = someInterface || (!l.intloc.isEmpty() && !l.intrem.isEmpty());
        }
        QVERIFY(kinds.contains(KindRouter) && kinds.contains(KindSwitch) && kinds.contains(KindPc));
        QVERIFY(kinds.contains(KindText));
        QCOMPARE(linkKinds, (QSet<int>{LinkCopper, LinkFibre, LinkWireless, LinkEtherChannel}));
        QVERIFY(someInterface);
        const QString again = folder->filePath(u"small.kavix"_s);
        QVERIFY(saveMapFile(*tables, again));
        QCOMPARE(readFile(again), readFile(demo));
    }
};

QTEST_GUILESS_MAIN(MapFileTest)
#include "tst_mapfile.moc"
