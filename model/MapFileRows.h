#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

// The records of a map file as the reader takes them in: numbers, and every text as the UTF-8 bytes that the
// tables store. Opening a map moves hundreds of thousands of texts from the file into the tables; as views into
// the file's content they cost no copy and no conversion on the way.
namespace velmora {

// One element line. A loaded element is never shown yet and keeps its position (Show 0, Presnapoloha 1).
struct ElementFileRow
{
    int id = 0;
    QByteArrayView jmeno;
    int x = 0;
    int y = 0;
    int prvek = 0;
    QByteArrayView hostname;
    QByteArrayView ip;
    int nadpis = 0;
    QByteArrayView url;
    int propojeIndex = 0; // the links read for this element; they follow those of the element before
};

struct LinkFileRow
{
    int id = 0;
    int idCile = 0;
    int typ = 0;
    QByteArrayView intloc;
    QByteArrayView intrem;
};

struct MapFileRows
{
    std::vector<ElementFileRow> elements;
    std::vector<LinkFileRow> links; // owner order, then list order
    // The bytes of texts that are not in the content read: from the file, those whose stored form differs from
    // their bytes there (escapes, invalid UTF-8), and every text read from the tables. Any other view refers to the
    // content, which must outlive the rows.
    QList<QByteArray> storage;
    QString error;     // empty when the whole file was read
    int errorLine = 0; // 1-based line of the file
    int errorColumn = 0;

    bool ok() const { return error.isEmpty(); }
};

// Reads the content up to the first value that cannot be taken, as parseMapFile() does.
MapFileRows readMapFileRows(const QByteArray &content);

// mapDigest() of the map these rows hold.
QByteArray mapDigest(const MapFileRows &rows);

} // namespace velmora
