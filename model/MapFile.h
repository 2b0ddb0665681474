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
    QList<Element> elements;   // show false, presnapoloha true; Propoje_index equals the links read
    QList<Link> links;         // owner order, then list order; row 0
    QString error;             // empty when the whole file was read
    int errorLine = 0;         // 1-based line of the file
    int errorColumn = 0;       // 1-based column of the line (1 = ID ... 14 = TypPropoje)

    bool ok() const { return error.isEmpty(); }
};

// Reads as much of the content as is sound; stops at the first value that cannot be taken and says where.
MapParseResult parseMapFile(const QByteArray &content);

// Writes the map through a temporary file that replaces path only when complete, so a failure keeps the old file.
bool saveMapFile(const MapTables &tables, const QString &path, QString *error = nullptr);

struct MapLoadResult
{
    enum Status {
        Loaded,         // the whole file is in the tables
        StoppedOnError, // the tables hold what was read before a bad value; message says where
        FileMissing,    // nothing changed
        Unreadable,     // nothing changed
    };
    Status status = FileMissing;
    QString message;
    int errorLine = 0;
    int errorColumn = 0;
    int elementCount = 0;
    int linkCount = 0;

    bool ok() const { return status == Loaded; }
    bool tablesReplaced() const { return status == Loaded || status == StoppedOnError; }
};

// Replaces the tables' content with the file's map.
MapLoadResult loadMapFile(MapTables &tables, const QString &path);

} // namespace velmora
