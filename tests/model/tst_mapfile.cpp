/*
 * Tests the map file reader and writer, first on bytes through formatMapFile and parseMapFile,
 * then on disk through saveMapFile and loadMapFile against MapTables. Before each test, init
 * creates a fresh ProgramFolder and tables in its Data folder, and cleanup releases both
 * afterwards. The checks cover the exact written layout, the escaping that keeps separators inside
 * values from moving columns, byte-identical round trips, tolerated line ends and uneven link
 * lists, and that a file with an error anywhere leaves the open map as it was while naming the
 * line and column. Failed opens, reads and saves are checked for their status and exact message.
 */
#include "model/MapFile.h"
#include "model/MapFileText.h"
#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

// The header the writer puts first: 19 column names, so a full row has 18 "; " separators.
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

} // namespace

class MapFileTest : public QObject
{
    Q_OBJECT

private:
    // Per-test state, rebuilt by init so that no test sees another test's map.
    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<MapTables> tables;

private Q_SLOTS:
    // Qt runs this before every test function and before every data row.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        tables = std::make_unique<MapTables>();
        QVERIFY(tables->create(folder->filePath(u"Data"_s)));
    }

    void cleanup()
    {
        // The tables go before the folder they were created in.
        tables.reset();
        folder.reset();
    }

    void writesOneRouterExactly()
    {
        // Host name "core 1" entered with a space is stored with the mark "¬".
        const QByteArray written =
            formatMapFile({device(5, u"Pict00000000000000AB"_s, KindRouter, u"core 1"_s, {}, 100, 200)}, {});
        // The header is written as it stands, CR LF included, ahead of the rows.
        QVERIFY(written.startsWith(Header));
        const QByteArray line = written.mid(Header.size());
        QCOMPARE(line, QByteArray("5; Pict00000000000000AB; 100; 200; 10; core¬1; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n"));
        // After the second 0 the line is ten "; " in a row: 18 separators in all.
        QVERIFY(line.endsWith(QByteArray("; 0; 0" + QByteArray("; ").repeated(10) + "\r\n")));
        QCOMPARE(line.count("; "), 18);
    }

    void writesLinkListsInTableOrder()
    {
        Element sw = device(3, u"PictS"_s, KindSwitch, u"sw1"_s, u"127.0.0.3"_s, -40, 7);
        sw.nadpis = CaptionRight;
        sw.url = u"http://127.0.0.3/"_s;
        // link(9, 3) is owned by element 9, not by the switch, so the switch's lists hold only
        // 3->5 and 3->7, in the order given.
        const QList<Link> links = {link(3, 5, LinkCopper, u"Gi0/1"_s, u"Fa0/3"_s), link(9, 3),
                                   link(3, 7, LinkFibre, u"Gi0/2"_s, {})};
        // Every list entry starts with "-": targets -5-7, local interfaces -Gi0/1-Gi0/2, remote
        // interfaces -Fa0/3- with the second one empty, and kinds -0-10 for copper then fibre; the
        // switch kind is written as 20 and CaptionRight as 1.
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
        // The space in the host name is written as the mark "¬".
        QVERIFY(content.contains("; pc¬one; "));
        // In the url a space becomes %20 and ";" becomes %3B, and the read brings back the
        // original text.
        QVERIFY(content.contains("; http://h/a%20b%3Bc; "));
        const MapParseResult parsed = parseMapFile(content);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.size(), 2);
        QCOMPARE(parsed.elements.at(0).propojeIndex, 1);
        QCOMPARE(parsed.elements.at(0).url, e.url);
        QCOMPARE(parsed.links.size(), 1);
    }

    // Every free-text column, with every character that splits a line, a column or a link list.
    void separatorsInEveryFreeTextColumnRoundTrip_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack"); // host name and IP keep the marks "¬" and "|"
        // Six columns times eight values give 48 rows.
        const QStringList columns = {u"Hostname"_s, u"IP"_s, u"url"_s, u"Intloc"_s, u"Intrem"_s, u"Jmeno"_s};
        const struct
        {
            const char *name;
            QString value;
            QString caption;
        } values[] = {
            {"semicolon", u"Gi0;1"_s, u"Gi0;1"_s},  {"space", u"a b"_s, u"a¬b"_s},
            {"CR LF", u"a\r\nb"_s, u"a|b"_s},       {"LF", u"a\nb"_s, u"a|b"_s},
            {"dash", u"Gi0-1"_s, u"Gi0-1"_s},       {"escape written as text", u"a%3Bb%2D%25"_s, u"a%3Bb%2D%25"_s},
            {"lone percent", u"100%"_s, u"100%"_s}, {"all at once", u"; -%3B\r\n"_s, u";¬-%3B|"_s},
        };
        for (const QString &column : columns) {
            // Host name and IP come back with the marks, so a space returns as "¬" and a line end
            // as "|"; the other four columns come back unchanged.
            const bool caption = column == u"Hostname"_s || column == u"IP"_s;
            for (const auto &v : values) {
                QTest::addRow("%s, %s", qPrintable(column), v.name)
                    << column << v.value << (caption ? v.caption : v.value);
            }
        }
    }

    void separatorsInEveryFreeTextColumnRoundTrip()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        Element a = device(1, u"PictA"_s, KindRouter, u"r1"_s, u"127.0.0.1"_s);
        a.url = u"http://127.0.0.1/"_s;
        Link l = link(1, 2, LinkFibre, u"Gi0/1"_s, u"Fa0/3"_s);
        Element *text = column == u"Hostname"_s ? &a : nullptr;
        if (text)
            text->hostname = value;
        else if (column == u"IP"_s)
            a.ip = value;
        else if (column == u"url"_s)
            a.url = value;
        else if (column == u"Jmeno"_s)
            a.jmeno = value;
        else if (column == u"Intloc"_s)
            l.intloc = value;
        else
            l.intrem = value;
        // A second link from the same owner follows in every list, so a value that split a list
        // entry would show up as a shifted or extra link.
        const QByteArray content = formatMapFile({a, device(2, u"PictB"_s)}, {l, link(1, 2, LinkWireless)});
        // One line end each for the header and the two rows: no value may add a line.
        QCOMPARE(content.count("\r\n"), 3);
        const MapParseResult parsed = parseMapFile(content);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(parsed.elements.size(), 2);
        QCOMPARE(parsed.links.size(), 2);
        const Element back = parsed.elements.at(0);
        const Link linkBack = parsed.links.at(0);
        const QString got = column == u"Hostname"_s ? back.hostname
                            : column == u"IP"_s     ? back.ip
                            : column == u"url"_s    ? back.url
                            : column == u"Jmeno"_s  ? back.jmeno
                            : column == u"Intloc"_s ? linkBack.intloc
                                                    : linkBack.intrem;
        QCOMPARE(got, readBack);
        // Nothing else moved: the fibre link, the other columns and the second link are intact.
        QCOMPARE(linkBack.typ, int(LinkFibre));
        QCOMPARE(parsed.links.at(1).typ, int(LinkWireless));
        QCOMPARE(back.prvek, int(KindRouter));
        if (column != u"url"_s)
            QCOMPARE(back.url, u"http://127.0.0.1/"_s);
        // Writing what was read gives the same bytes again.
        QCOMPARE(formatMapFile(parsed.elements, parsed.links), content);
    }

    // Files written without any of those characters, or with the escapes an earlier save wrote, keep their bytes.
    void filesKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("1; PictA; 0; 0; 10; r1; 127.0.0.1; 0; 1; -2; -Gi0/1; -Fa0/3; "
                                             "http://h/x?a=1&b=2; -10; ; ; ; ; \r\n");
        // %41 needs no escaping, yet the bytes come back exactly as they were read.
        QTest::newRow("escaped url") << QByteArray("1; PictA; 0; 0; 10; r¬1; ; 0; 0; ; ; ; http://h/a%20b%3Bc%41; "
                                                   "; ; ; ; ; \r\n");
        // Percent signs that start no valid escape, and the escape-like 10%2F in the IP column,
        // also survive unchanged.
        QTest::newRow("percent text") << QByteArray("1; PictA; 0; 0; 10; 50%; 10%2F; 0; 0; ; ; ; 100%; ; ; ; ; ; \r\n");
    }

    void filesKeepTheirBytes()
    {
        QFETCH(QByteArray, line);
        const MapParseResult parsed =
            parseMapFile(Header + line + "2; PictB; 0; 0; 10; ; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n");
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        QCOMPARE(formatMapFile(parsed.elements, parsed.links),
                 Header + line + "2; PictB; 0; 0; 10; ; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n");
    }

    void roundTripKeepsEverythingAndTheBytes()
    {
        // A text element carrying the marks ¬ and | in its host name and "24" in the url column.
        Element text = device(8, u"Label00000000000000A1"_s, KindText, u"Sál¬B|patro¬2"_s, {}, 300, 40);
        text.nadpis = CaptionText;
        text.url = u"24"_s;
        Element router = device(5, u"Pict0000000000000001"_s, KindRouter, u"žlutý¬kůň"_s, u"127.0.0.5"_s, -10, 20);
        router.nadpis = CaptionLeft;
        // Stored through the tables, so saveMapFile writes what they hold.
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
        // No UTF-8 byte order mark is written.
        QVERIFY(!first.startsWith("\xEF\xBB\xBF"));

        const QList<Element> before = tables->elements();
        const QList<Link> linksBefore = tables->links();
        MapTables other;
        QVERIFY(other.create(folder->filePath(u"Data2"_s)));
        // Loaded into a second set of tables, so the comparison is against an untouched copy.
        const MapLoadResult loaded = loadMapFile(other, path);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.elementCount, 3);
        QCOMPARE(loaded.linkCount, 3);
        const QList<Element> after = other.elements();
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            Element expected = before.at(i);
            // The load stores show as false and presnapoloha as true, so only those two fields may
            // differ from what was saved.
            expected.show = false;
            expected.presnapoloha = true;
            QCOMPARE(after.at(i), expected);
        }
        QCOMPARE(other.links().size(), linksBefore.size());
        // Links are compared per owning element, in each owner's order, by content.
        for (const Element &e : before) {
            const QList<Link> mineBefore = tables->linksOwnedBy(e.id);
            const QList<Link> mineAfter = other.linksOwnedBy(e.id);
            QCOMPARE(mineAfter.size(), mineBefore.size());
            for (qsizetype i = 0; i < mineAfter.size(); ++i)
                QVERIFY(mineAfter.at(i).sameContent(mineBefore.at(i)));
        }

        const QString again = folder->filePath(u"again.kavix"_s);
        QVERIFY(saveMapFile(other, again));
        // Saving the loaded map reproduces the first file's bytes.
        QCOMPARE(readFile(again), first);
    }

    void acceptsEveryLineEndAndSkipsTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("content");
        // a lists one link, to 2, with interfaces x and y and kind 10; b has Nadpis 2 and no
        // links.
        const QByteArray a = "1; PictA; 0; 0; 10; a; ; 0; 1; -2; -x; -y; ; -10; ; ; ; ; ";
        const QByteArray b = "2; PictB; 5; 5; 70; b; ; 2; 0; ; ; ; ; ; ; ; ; ; ";
        QTest::newRow("CR LF") << "header\r\n" + a + "\r\n" + b + "\r\n";
        QTest::newRow("LF") << "header\n" + a + "\n" + b + "\n";
        // A lone CR also ends a line.
        QTest::newRow("CR") << "header\r" + a + "\r" + b + "\r";
        QTest::newRow("no final line end") << "header\r\n" + a + "\r\n" + b;
        // The first line is skipped whatever it holds, even though it would fail as a record;
        // empty and whitespace-only lines are skipped too.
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
        // Kind 10 in the list reads as LinkFibre.
        QVERIFY(parsed.links.at(0).sameContent(link(1, 2, LinkFibre, u"x"_s, u"y"_s)));
        QVERIFY(!parsed.elements.at(0).show);
        QVERIFY(parsed.elements.at(0).presnapoloha);
    }

    void badInputIsTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("elements"); // read when the file has no error
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("errorLine"); // 0: no error
        QTest::addColumn<int>("errorColumn");

        const QByteArray ok = "1; PictA; 0; 0; 10; a; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n";
        QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0 << 0;
        QTest::newRow("header only") << Header << 0 << 0 << 0 << 0;
        QTest::newRow("binary garbage") << Header + QByteArray("\x00\xff\xfe\x01;\x80 ;\x00", 9) << 0 << 0 << 2 << 1;
        // Bytes that are not UTF-8 do not stop the load.
        QTest::newRow("invalid UTF-8 text") << Header + "1; PictA; 0; 0; 10; \xC3\x28\xFF; ; 0; 0\r\n"
                                            << 1 << 0 << 0 << 0;
        // A 10 MB first line is skipped like any header.
        QTest::newRow("10 MB header line") << QByteArray(10 * 1024 * 1024, 'h') + "\r\n" + ok << 1 << 0 << 0 << 0;
        QTest::newRow("10 MB number") << Header + QByteArray(10 * 1024 * 1024, '9') << 0 << 0 << 2 << 1;
        QTest::newRow("10 MB host name") << Header + "1; PictA; 0; 0; 10; " + QByteArray(10 * 1024 * 1024, 'n') +
                                                "; ; 0; 0\r\n"
                                         << 1 << 0 << 0 << 0;
        QTest::newRow("huge number") << Header + ok + "2; PictB; 99999999999; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 3;
        // 2147483648 is one above the int maximum, while -2147483648 in the next row is accepted.
        QTest::newRow("int overflow by one") << Header + "2; PictB; 2147483648; 0; 10\r\n" << 0 << 0 << 2 << 3;
        QTest::newRow("negative numbers") << Header + "1; PictA; -2147483648; -7; 10; a; ; 0; 0\r\n"
                                          << 1 << 0 << 0 << 0;
        // An unescaped space in the host name moves later values across columns, and the error is
        // reported at column 8.
        QTest::newRow("space shifts columns")
            << Header + ok + "2; PictB; 0; 0; 10; core 1; ; 0; 0; ; ; ; ; ; ; ; ; ; \r\n"
            << 1 << 0 << 3 << 8;
        // Columns missing after Propoje_index read as empty.
        QTest::newRow("fewer columns read as empty") << Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n"
                                                     << 1 << 0 << 0 << 0;
        // A row that stops after Prvek lacks the number in Nadpis, column 8.
        QTest::newRow("missing number column") << Header + "1; PictA; 0; 0; 10\r\n" << 0 << 0 << 2 << 8;
        // Index 3 with two targets reads two links, with kinds 0 and 10; targets need not be
        // elements of the file.
        QTest::newRow("list shorter than index") << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5-6; -x; ; ; -0-10\r\n"
                                                 << 1 << 2 << 0 << 0;
        // Only as many entries as the index says are taken: one of three.
        QTest::newRow("list longer than index") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5-6-7; ; ; ; \r\n"
                                                << 1 << 1 << 0 << 0;
        // The empty entry between -5 and -7 ends the list after 5.
        QTest::newRow("empty entry ends the list") << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5--7\r\n"
                                                   << 1 << 1 << 0 << 0;
        QTest::newRow("huge index, short list") << Header + "1; PictA; 0; 0; 10; a; ; 0; 2147483647; -5\r\n"
                                                << 1 << 1 << 0 << 0;
        // A negative index reads no links.
        QTest::newRow("negative index") << Header + "1; PictA; 0; 0; 10; a; ; 0; -4; -5\r\n" << 1 << 0 << 0 << 0;
        // x is not a number, so the error names column 10 even though the entry 5 before it was
        // good.
        QTest::newRow("bad link target after a good one")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -5-x-7; ; ; ; \r\n" + ok << 1 << 1 << 2 << 10;
        // "fast" is not a kind number: the error is at column 14, TypPropoje.
        QTest::newRow("bad link kind") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5; ; ; ; -fast\r\n"
                                       << 1 << 0 << 2 << 14;
        QTest::newRow("missing link kind reads as copper") << Header + "1; PictA; 0; 0; 10; a; ; 0; 1; -5\r\n"
                                                           << 1 << 1 << 0 << 0;
        QTest::newRow("repeated ID") << Header + ok + "1; PictB; 0; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 1;
        QTest::newRow("repeated name") << Header + ok + "2; PictA; 0; 0; 10; b; ; 0; 0\r\n" << 1 << 0 << 3 << 2;
        // An empty name fails at column 2.
        QTest::newRow("empty name") << Header + "2; ; 0; 0; 10; ; ; 0; 0\r\n" << 0 << 0 << 2 << 2;
    }

    void badInputIsTakenWholeOrNotAtAll()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, elements);
        QFETCH(int, links);
        QFETCH(int, errorLine);
        QFETCH(int, errorColumn);

        // The map that was open stays exactly as it was when the file has an error anywhere.
        QVERIFY(tables->appendElement(device(77, u"PictOld"_s, KindSwitch, u"old"_s)));
        QVERIFY(tables->appendElement(device(78, u"PictOld2"_s)));
        QVERIFY(tables->appendLink(link(77, 78, LinkFibre, u"a"_s, u"b"_s)));
        // Elements are compared in full below; the old map's links are compared only by count.
        const QList<Element> before = tables->elements();

        const QString path = folder->filePath(u"bad.kavix"_s);
        QVERIFY(writeFile(path, content));
        const MapLoadResult loaded = loadMapFile(*tables, path);
        QCOMPARE(loaded.errorLine, errorLine);
        QCOMPARE(loaded.errorColumn, errorColumn);
        if (errorLine == 0) {
            QCOMPARE(loaded.status, MapLoadResult::Loaded);
            QCOMPARE(loaded.elementCount, elements);
            QCOMPARE(loaded.linkCount, links);
            QCOMPARE(tables->elementCount(), elements);
            QCOMPARE(tables->links().size(), links);
        } else {
            QCOMPARE(loaded.status, MapLoadResult::Damaged);
            QCOMPARE(tables->elements(), before);
            QCOMPARE(tables->links().size(), 1);
            // One sentence: the file once, the line, the column and what is wrong.
            QCOMPARE(loaded.message.count(QDir::toNativeSeparators(path)), 1);
            // The message names the line and the column in this fixed phrase.
            QVERIFY(loaded.message.contains(u"na řádku %1 ve sloupci %2 "_s.arg(errorLine).arg(errorColumn)));
            // The message stays short even for a 10 MB line: under 300 characters besides the
            // path.
            QVERIFY(loaded.message.size() < 300 + path.size());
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
        // Clearing the old map and storing the new one emits changed only once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(tables->elementCount(), 1);
        QCOMPARE(tables->elementNameById(1), u"PictA"_s);
    }

    // A load stores every text as the reader decodes it, and the digest it hands back (which "Otevřít" keeps to
    // judge a later crash by) is that of the tables as they are read back.
    void loadStoresDecodedTextsAndTheirDigest_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("interface");
        QTest::newRow("plain") << QByteArray("PictA") << QByteArray("r1") << QByteArray("http://h/") << QByteArray("Gi0/1");
        QTest::newRow("escapes") << QByteArray("Pict%3BA%20b") << QByteArray("a%20b¬c|d") << QByteArray("x%3By%25z")
                                 << QByteArray("Gi0%2D1%20x");
        QTest::newRow("percent not escaping") << QByteArray("Pict%2533") << QByteArray("50%") << QByteArray("%zz%2")
                                              << QByteArray("%41%");
        QTest::newRow("not UTF-8") << QByteArray("Pict\xff\xfe" "A") << QByteArray("\xc3") << QByteArray("\xe2\x82")
                                   << QByteArray("\x80x");
        QTest::newRow("non-ASCII") << QByteArray("Pictžluť") << QByteArray("Sál¬B") << QByteArray("http://ž/")
                                   << QByteArray("Gi0/1ř");
    }

    void loadStoresDecodedTextsAndTheirDigest()
    {
        using mapfiletext::Column;
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, caption);
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, interface);
        // Written by hand, not by the writer: numbers with signs and zeros, a list shorter than its count.
        const QByteArray content = Header + "+7; " + name + "; 010; -0; 10; " + caption + "; " + caption + "; 1; 3; -8-7; -" +
                                   interface + "-" + interface + "; -" + interface + "; " + url + "; -10-020; x; y\r\n" +
                                   "8; PictB; 0; 0; 10; ; ; 0; 1; -7; ; ; ; ; ; ; ; ; \r\n";
        const QString path = folder->filePath(u"texts.kavix"_s);
        QVERIFY(writeFile(path, content));
        QByteArray digest;
        const MapLoadResult loaded = loadMapFile(*tables, path, &digest);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        // Element 7 claims 3 links but lists two targets, giving two; element 8's link to 7 makes
        // three.
        QCOMPARE(loaded.linkCount, 3);

        const std::optional<Element> e = tables->elementById(7);
        QVERIFY(e);
        // Each column decodes by its own rule in mapfiletext::read, and the stored text must equal
        // that result.
        QCOMPARE(e->jmeno, mapfiletext::read(name, Column::Name));
        QCOMPARE(e->hostname, mapfiletext::read(caption, Column::Caption));
        QCOMPARE(e->ip, mapfiletext::read(caption, Column::Caption));
        QCOMPARE(e->url, mapfiletext::read(url, Column::Url));
        // "010" reads as 10, just as "+7" read as ID 7.
        QCOMPARE(e->x, 10);
        // The stored count is the number of links read, not the 3 written in the file.
        QCOMPARE(e->propojeIndex, 2);
        const QList<Link> links = tables->linksOwnedBy(7);
        QCOMPARE(links.size(), 2);
        QCOMPARE(links.at(0).intloc, mapfiletext::read(interface, Column::Interface));
        QCOMPARE(links.at(0).intrem, mapfiletext::read(interface, Column::Interface));
        // The IntRem list has one entry, so the second link's remote interface is empty.
        QCOMPARE(links.at(1).intrem, QString());
        // "020" in TypPropoje reads as 20.
        QCOMPARE(links.at(1).typ, 20);

        QList<Element> elements;
        QList<Link> all;
        QVERIFY(tables->readMap(elements, all));
        // The digest that loadMapFile hands back equals one computed from the tables read afresh.
        QCOMPARE(digest, mapDigest(elements, all));
        // The parser's records are the tables' records.
        const MapParseResult parsed = parseMapFile(content);
        QVERIFY(parsed.ok());
        QCOMPARE(mapDigest(parsed.elements, parsed.links), digest);
    }

    void missingFileChangesNothing()
    {
        QVERIFY(tables->appendElement(device(77, u"PictOld"_s)));
        QVERIFY(writeFile(folder->filePath(u"plain.txt"_s), "text"));
        // A missing file, a folder in its place, and a path that runs through a plain file each
        // give FileMissing with a reason of its own.
        const QList<std::pair<QString, QString>> cases = {
            {folder->filePath(u"none.kavix"_s), u"soubor nebo složka neexistuje"_s},
            {folder->filePath(u"Data"_s), u"na tomto místě je složka"_s},
            {folder->filePath(u"plain.txt/map.kavix"_s), u"část cesty není složka"_s},
        };
        for (const auto &[path, reason] : cases) {
            const MapLoadResult loaded = loadMapFile(*tables, path);
            QCOMPARE(loaded.status, MapLoadResult::FileMissing);
            QCOMPARE(loaded.message, u"Mapu ze souboru „%1“ nelze otevřít: %2."_s.arg(path, reason));
            // The open map is untouched after every attempt.
            QCOMPARE(tables->elementCount(), 1);
        }
    }

    void readErrorAfterOpeningChangesNothing()
    {
        // Reading this process's own memory file at offset 0 opens fine and then fails with an I/O error.
        QVERIFY(tables->appendElement(device(77, u"PictOld"_s)));
        const QString path = folder->filePath(u"unreadable.kavix"_s);
        QVERIFY(QFile::link(u"/proc/self/mem"_s, path));
        const MapLoadResult loaded = loadMapFile(*tables, path);
        // Unreadable rather than Damaged: the failure lies in reading, not in the content.
        QCOMPARE(loaded.status, MapLoadResult::Unreadable);
        QCOMPARE(tables->elementCount(), 1);
        QCOMPARE(tables->elementNameById(77), u"PictOld"_s);
        QCOMPARE(loaded.message,
                 u"Mapu ze souboru „%1“ nelze otevřít: chyba při čtení nebo zápisu na disk."_s.arg(path));
    }

    void saveThatCannotReadTheTablesFails_data()
    {
        QTest::addColumn<bool>("dropTable"); // false: the tables are closed
        QTest::newRow("tables closed") << false;
        QTest::newRow("element table gone") << true;
    }

    void saveThatCannotReadTheTablesFails()
    {
        QFETCH(bool, dropTable);
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        const QString path = folder->filePath(u"map.kavix"_s);
        QVERIFY(saveMapFile(*tables, path));
        const QByteArray before = readFile(path);
        if (dropTable) {
            // A second connection, under its own name, to the tables' SQLite file drops the
            // element table without the tables knowing.
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"dropper"_s);
            other.setDatabaseName(folder->filePath(u"Data/DBprvek.dbf"_s));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(u"DROP TABLE prvek"_s));
            other.close();
        } else {
            // Closed tables cannot be read either.
            tables->close();
        }
        QString error;
        QVERIFY(!saveMapFile(*tables, path, &error));
        QCOMPARE(error, u"Mapu nelze uložit do souboru „%1“: tabulky mapy nelze přečíst."_s.arg(path));
        // A failed save leaves the earlier file's bytes in place.
        QCOMPARE(readFile(path), before);
        if (dropTable)
            QSqlDatabase::removeDatabase(u"dropper"_s);
    }

    void failedSaveKeepsTheOldFileAndSaysWhy()
    {
        QVERIFY(tables->appendElement(device(1, u"PictA"_s)));
        QString error;
        const QString nowhere = folder->filePath(u"no/such/folder/map.kavix"_s);
        QVERIFY(!saveMapFile(*tables, nowhere, &error));
        QCOMPARE(error, u"Mapu nelze uložit do souboru „%1“: soubor nebo složka neexistuje."_s.arg(nowhere));
        // The failed save creates nothing on the way.
        QVERIFY(!QFile::exists(nowhere));

        const QString locked = folder->filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        const QString path = locked + u"/map.kavix"_s;
        QVERIFY(writeFile(path, "old content"));
        if (!setFolderLocked(locked, true))
            QSKIP("This file system cannot lock a folder; the missing-folder failure was checked.");
        error.clear();
        const bool saved = saveMapFile(*tables, path, &error);
        // Unlocked before the checks, so a failing check does not leave the folder locked.
        QVERIFY(setFolderLocked(locked, false));
        QVERIFY(!saved);
        QCOMPARE(error.count(QDir::toNativeSeparators(path)), 1);
        // Either reason is accepted, since which one is reported depends on the system.
        QVERIFY2(error.endsWith(u": chybí oprávnění."_s) || error.endsWith(u": operace není povolena."_s),
                 qPrintable(error));
        QCOMPARE(readFile(path), QByteArray("old content"));
    }

    void demoMapIsWrittenByTheSaver()
    {
        // The demo map shipped with the test data.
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
        // The demo uses all four link kinds and at least one link with both interfaces filled.
        QCOMPARE(linkKinds, (QSet<int>{LinkCopper, LinkFibre, LinkWireless, LinkEtherChannel}));
        QVERIFY(someInterface);
        const QString again = folder->filePath(u"small.kavix"_s);
        QVERIFY(saveMapFile(*tables, again));
        // Saving the loaded demo gives its bytes again, so the demo is exactly in the writer's
        // form.
        QCOMPARE(readFile(again), readFile(demo));
    }
};

QTEST_GUILESS_MAIN(MapFileTest)
#include "tst_mapfile.moc"
