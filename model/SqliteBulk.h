#pragma once

#include "model/MapFileRows.h"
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
bool insertElements(const QSqlDatabase &db, const std::vector<ElementFileRow> &elements, QString *error);
bool insertLinks(const QSqlDatabase &db, const std::vector<LinkFileRow> &links, QString *error);
// Rewrites each element's record found by its name; *updated counts the records found.
bool updateElements(const QSqlDatabase &db, const QList<Element> &elements, int *updated, QString *error);
// Writes the position, caption place and Presnapoloha of each placed record, then marks every record shown.
bool markShown(const QSqlDatabase &db, const QList<Element> &placed, int *updated, QString *error);
bool readElements(const QSqlDatabase &db, QList<Element> &out, QString *error);
bool readLinks(const QSqlDatabase &db, QList<Link> &out, QString *error);
// The same as rows; the texts are copied into storage, which the views refer to.
bool readElements(const QSqlDatabase &db, std::vector<ElementFileRow> &out, QList<QByteArray> &storage, QString *error);
bool readLinks(const QSqlDatabase &db, std::vector<LinkFileRow> &out, QList<QByteArray> &storage, QString *error);

} // namespace velmora::sqlitebulk
