// MapTables: both tables read or replaced whole, as opening, saving and the first redraw of a map need them.
#include "model/MapTables.h"

#include "model/MapFileRows.h"
#include "model/MapTablesStore.h"
#include "model/SqliteBulk.h"

namespace velmora {

using namespace Qt::StringLiterals;
using namespace maptables;

// Both lists are cleared before reading and again on failure, so a caller never keeps half a map.
// Links are read only when the elements were read, and the reason goes to lastError as well as to
// error.
bool MapTables::readMap(QList<Element> &elements, QList<Link> &links, QString *error) const
{
    elements.clear();
    links.clear();
    QString reason;
    if (!d->open)
        reason = tr("Tabulky mapy nejsou otevřené.");
    else if (sqlitebulk::readElements(d->db(), elements, &reason) && sqlitebulk::readLinks(d->db(), links, &reason))
        return true;
    elements.clear();
    links.clear();
    d->lastError = reason;
    if (error)
        *error = reason;
    return false;
}

bool MapTables::readMap(MapFileRows &rows, QString *error) const
{
    // rows is reset before and after, so a failed read leaves no views into a partly filled
    // storage.
    rows = MapFileRows();
    QString reason;
    if (!d->open)
        reason = tr("Tabulky mapy nejsou otevřené.");
    else if (sqlitebulk::readElements(d->db(), rows.elements, rows.storage, &reason) &&
             sqlitebulk::readLinks(d->db(), rows.links, rows.storage, &reason))
        return true;
    rows = MapFileRows();
    d->lastError = reason;
    if (error)
        *error = reason;
    return false;
}

QList<int> MapTables::elementIds() const
{
    QList<int> ids;
    // Uses a cached prepared statement, released again by finish(). A failed exec returns an empty
    // list, which looks the same as an empty map.
    QSqlQuery *q = d->open ? d->query(u"SELECT ID FROM prvek"_s) : nullptr;
    if (q && d->exec(q)) {
        while (q->next())
            ids.append(q->value(0).toInt());
        q->finish();
    }
    return ids;
}

bool MapTables::replaceAll(const QList<Element> &elements, const QList<Link> &links, QString *error)
{
    return replaceContent(
        [&](const QSqlDatabase &db, QString *bulkError) {
            return sqlitebulk::insertElements(db, elements, bulkError) && sqlitebulk::insertLinks(db, links, bulkError);
        },
        error);
}

bool MapTables::replaceAll(const MapFileRows &rows, QString *error)
{
    return replaceContent(
        [&](const QSqlDatabase &db, QString *bulkError) {
            return sqlitebulk::insertElements(db, rows.elements, bulkError) &&
                   sqlitebulk::insertLinks(db, rows.links, bulkError);
        },
        error);
}

// Inside one transaction: both tables are emptied, the indexes dropped (which also clears the
// statement cache), the rows inserted and the indexes built once. Any failing step rolls all of it
// back, dropped indexes included.
bool MapTables::replaceContent(const std::function<bool(const QSqlDatabase &, QString *)> &insert, QString *error)
{
    if (!d->open) {
        if (error)
            *error = tr("Tabulky mapy nejsou otevřené.");
        return false;
    }
    QString bulkError;
    const bool ok = d->inTransaction([&] {
        const QSqlDatabase db = d->db();
        if (!d->run(u"DELETE FROM prvek"_s, {}) || !d->run(u"DELETE FROM propoj.propoj"_s, {}) || !d->dropIndexes())
            return false;
        if (!insert(db, &bulkError)) {
            d->lastError = bulkError;
            return false;
        }
        return d->createIndexes();
    });
    if (!ok && error)
        *error = d->lastError;
    // changed() is sent even when the replacement failed and was rolled back.
    Q_EMIT changed();
    // A whole map just put in is copied into the table files at once, while the window draws it.
    if (ok) {
        // The pending delayed checkpoint is stopped, so the copy starts now instead of after the
        // editing pause.
        d->checkpoint.stop();
        startCheckpoint();
    }
    return ok;
}

} // namespace velmora
