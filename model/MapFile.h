#pragma once

#include "model/MapRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The ".kavix" map file: a header line and one "; "-separated line per element, CR LF after every line.
namespace velmora {

class MapTables;

// The header line as it is written (without the line end); the reader skips line 1 whatever it holds.
QByteArray mapFileHeader();

// Whole file content for these records: elements in the given order, each with the links it owns in list order.
QByteArray formatMapFile(const QList<Element> &elements, const QList<Link> &links);

struct MapParseResult
{
    QList<Element> elements; // show false, presnapoloha true; Propoje_index equals the links read
    QList<Link> links;       // owner order, then list order; row 0
    QString error;           // empty when the whole file was read
    int errorLine = 0;       // 1-based line of the file
    int errorColumn = 0;     // 1-based column of the line (1 = ID ... 14 = TypPropoje)

    bool ok() const { return error.isEmpty(); }
};

// Reads the content up to the first value that cannot be taken; error then says where and what is wrong.
MapParseResult parseMapFile(const QByteArray &content);

// Writes the map through a temporary file that replaces path only when complete, so a failure keeps the old file.
// A map that cannot be read from the tables is not written. error is one sentence naming the file and the reason.
// Anything at path that is not a regular file (a device, a pipe, a socket, a folder) is never replaced. digest,
// when given, receives mapDigest() of what was written.
bool saveMapFile(const MapTables &tables, const QString &path, QString *error = nullptr, QByteArray *digest = nullptr);

// SHA-256 of the map file content for these records: equal digests mean the same map as a file would hold it.
QByteArray mapDigest(const QList<Element> &elements, const QList<Link> &links);

struct MapLoadResult
{
    // Only Loaded changes the tables; every other outcome leaves the map as it was.
    enum Status {
        Loaded,      // the whole file is in the tables
        Damaged,     // a value cannot be read; message names the file, line, column and what is wrong
        FileMissing, // nothing to read there (or a folder); message names the file and the reason
        Unreadable,  // the file cannot be read (or is too large); message names the file and the reason
        StoreFailed, // the tables refused the map
    };
    Status status = FileMissing;
    QString message;
    int errorLine = 0;
    int errorColumn = 0;
    int elementCount = 0;
    int linkCount = 0;

    bool ok() const { return status == Loaded; }
};

// Replaces the tables' content with the file's map when the whole file could be read. digest, when given, receives
// mapDigest() of the map now in the tables (left as it was when the load fails).
MapLoadResult loadMapFile(MapTables &tables, const QString &path, QByteArray *digest = nullptr);

} // namespace velmora
