#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Whole-table reads and writes straight on the SQLite handle of a QtSql connection: the map file moves
// hundreds of thousands of values at once, where a QVariant per value would cost more than the storage.
namespace velmora::sqlitebulk {

// Each returns false (with *error) when the connection is not SQLite or a statement fails.
bool insertElements(const QSqlDatabase &db, const QList<Element> &elements, QString *error);
bool insertLinks(const QSqlDatabase &db, const QList<Link> &links, QString *error);
bool readElements(const QSqlDatabase &db, QList<Element> &out, QString *error);
bool readLinks(const QSqlDatabase &db, QList<Link> &out, QString *error);

} // namespace velmora::sqlitebulk
