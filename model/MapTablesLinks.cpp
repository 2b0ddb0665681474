// MapTables: the link queries and edits.
#include "model/MapTables.h"

#include "model/MapTablesStore.h"
#include "model/SqliteBulk.h"

namespace velmora {

using namespace Qt::StringLiterals;
using namespace maptables;

QList<Link> MapTables::links() const
{
    QList<Link> result;
    // A read that fails after some rows were taken gives an empty list; the reason stays in
    // lastError.
    if (d->open && !sqlitebulk::readLinks(d->db(), result, &d->lastError))
        result.clear();
    return result;
}

QList<Link> MapTables::linksOwnedBy(int id) const
{
    return d->open ? d->selectLinks(u"WHERE ID = ?"_s, {id}) : QList<Link>();
}

QList<Link> MapTables::linksTouching(int id) const
{
    return d->open ? d->selectLinks(u"WHERE ID = ? OR IDcile = ?"_s, {id, id}) : QList<Link>();
}

bool MapTables::areLinked(int a, int b) const
{
    // scalar() returns an invalid QVariant when no row came back or the query failed, so a failed
    // query reads as not linked.
    return d->open && d->scalar(u"SELECT 1 FROM propoj.propoj WHERE (ID = ? AND IDcile = ?) OR (ID = ? AND IDcile = ?) "
                                u"LIMIT 1"_s,
                                {a, b, b, a})
                          .isValid();
}

qint64 MapTables::appendLink(const Link &link)
{
    if (!d->open)
        return 0;
    qint64 row = 0;
    // The owner check, the insert and the count raise share one transaction; a zero row rolls back
    // all three.
    d->inTransaction([&] {
        row = d->insertLink(link);
        return row != 0;
    });
    if (row != 0)
        Q_EMIT changed();
    return row;
}

int MapTables::appendLinks(const QList<Link> &links)
{
    if (!d->open || links.isEmpty())
        return 0;
    int added = 0;
    // The body always returns true, so a refused link is only skipped and the others still commit.
    d->inTransaction([&] {
        for (const Link &link : links) {
            if (d->insertLink(link) != 0)
                ++added;
        }
        return true;
    });
    if (added > 0)
        Q_EMIT changed();
    return added;
}

bool MapTables::updateLink(const Link &link)
{
    if (!d->open)
        return false;
    int affected = 0;
    // ID is not in the SET list, so the owner, and with it the owner's Propoje_index, cannot
    // change. An unknown row affects nothing and returns false without changed().
    const bool ok = d->run(u"UPDATE propoj.propoj SET IDcile = ?, Typ = ?, Intloc = ?, Intrem = ? WHERE row = ?"_s,
                           {link.idCile, link.typ, text(link.intloc), text(link.intrem), link.row}, &affected);
    if (!ok || affected == 0)
        return false;
    Q_EMIT changed();
    return true;
}

int MapTables::deleteLinksBetween(int a, int b)
{
    if (!d->open)
        return 0;
    int removed = 0;
    const QString match = u"((l.ID = ? AND l.IDcile = ?) OR (l.ID = ? AND l.IDcile = ?))"_s;
    d->inTransaction([&] {
        // The counts are lowered before the delete because the subquery counts the links still
        // present. The values a, b, b, a fill match and the last a, b fill IN. Example: records
        // 3->5 twice and 5->3 once lower element 3 by 2 and element 5 by 1.
        return d->run(u"UPDATE prvek SET Propoje_index = Propoje_index - (SELECT COUNT(*) FROM propoj.propoj l "
                      u"WHERE l.ID = prvek.ID AND "_s +
                          match + u") WHERE ID IN (?, ?)"_s,
                      {a, b, b, a, a, b}) &&
               d->run(u"DELETE FROM propoj.propoj AS l WHERE "_s + match, {a, b, b, a}, &removed);
    });
    if (removed > 0)
        Q_EMIT changed();
    return removed;
}

} // namespace velmora
