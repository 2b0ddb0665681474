/*
 * Builds a 100 MiB map file from a short head, a long run of one filler byte and a tail, loads it,
 * and reads /proc/self/status to check how much memory the load took. The peak resident size is
 * reset just before the load, so only the load's own peak counts; where the reset is refused, the
 * test skips. Both the resident growth and the address-space growth must stay under four times the
 * file size. Each data row also fixes how many elements the load must yield.
 */
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Exactly 100 MiB; the memory bounds below are four times this, 400 MiB.
constexpr qint64 HostileSize = qint64(100) * 1024 * 1024;

const QByteArray Header = "ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                          "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva\r\n";

// A field of /proc/self/status in bytes, -1 when missing.
qint64 statusBytes(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Lines look like "VmHWM:    2048 kB": the text after the prefix is trimmed, cut at the
        // first space and scaled from kB, so 2048 becomes 2097152 bytes; text that does not parse
        // gives 0.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts a new peak resident size from the current one.
bool resetPeakResidentSize()
{
    QFile clearRefs(u"/proc/self/clear_refs"_s);
    // Writing "5" to clear_refs makes the Linux kernel reset VmHWM to the current resident size;
    // anything but one byte written counts as failure.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// head, then filler repeated up to the hostile size, then tail; written in pieces so the test holds little.
bool writeHostileFile(const QString &path, const QByteArray &head, char filler, const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const QByteArray block(1024 * 1024, filler);
    // Starting the count at head plus tail makes the file exactly HostileSize: with a 300-byte
    // head and a 20-byte tail, the filler is 104857600 - 320 bytes, and the min cuts the last
    // block short.
    for (qint64 written = head.size() + tail.size(); written < HostileSize; written += block.size()) {
        const qint64 n = std::min<qint64>(block.size(), HostileSize - written);
        if (file.write(block.constData(), n) != n)
            return false;
    }
    return file.write(tail) == tail.size();
}

} // namespace

// Hostile map files cost memory in proportion to their size: at most four times the file while it is opened.
class HostileMapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void peakMemoryStaysInProportion_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<char>("filler");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("elements");
        // Link count 2147483647, with a link list of nearly 100 MiB of dashes.
        QTest::newRow("100 MB run of dashes in a link list")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 2147483647; " << '-' << QByteArray("; ; ; ; ; ; ; ; \r\n") << 1;
        // One record followed by about 100 MiB of empty lines, which the reader must skip.
        QTest::newRow("100 MB of line ends") << Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n"
                                             << '\n'
                                             << QByteArray() << 1;
        // A three-entry link list, then nearly 100 MiB of dashes in the next column.
        QTest::newRow("100 MB of dashes in the interface list")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 3; -2-3-4; " << '-' << QByteArray("; ; ; ; ; ; ; \r\n") << 1;
    }

    void peakMemoryStaysInProportion()
    {
        QFETCH(QByteArray, head);
        QFETCH(char, filler);
        QFETCH(QByteArray, tail);
        QFETCH(int, elements);
        test::ProgramFolder folder;
        MapTables tables;
        QVERIFY(tables.create(folder.filePath(u"Data"_s)));
        const QString path = folder.filePath(u"hostile.kavix"_s);
        QVERIFY(writeHostileFile(path, head, filler, tail));
        QCOMPARE(QFile(path).size(), HostileSize);

        // Reset right before measuring, so a peak reached while writing the file is not counted.
        if (!resetPeakResidentSize())
            QSKIP("The peak resident size cannot be reset here.");
        const qint64 residentBefore = statusBytes("VmHWM");
        // VmSize is the current address space; comparing it with VmPeak after the load counts the
        // highest point the load reached.
        const qint64 addressSpaceBefore = statusBytes("VmSize");
        QVERIFY(residentBefore > 0 && addressSpaceBefore > 0);

        const MapLoadResult loaded = loadMapFile(tables, path);

        const qint64 residentGrowth = statusBytes("VmHWM") - residentBefore;
        const qint64 addressSpaceGrowth = statusBytes("VmPeak") - addressSpaceBefore;
        // Logged before the checks, so the growth still shows when the load fails.
        qInfo("peak growth: resident %lld MB, address space %lld MB", residentGrowth >> 20, addressSpaceGrowth >> 20);
        QVERIFY2(loaded.ok(), qPrintable(loaded.message));
        QCOMPARE(loaded.elementCount, elements);
        QVERIFY(residentGrowth < 4 * HostileSize);
        QVERIFY(addressSpaceGrowth < 4 * HostileSize);
    }
};

QTEST_GUILESS_MAIN(HostileMapTest)
#include "tst_hostilemap.moc"
