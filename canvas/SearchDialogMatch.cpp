/*
 * Finds elements by host name or IP and formats the line shown for each match. Matching is
 * case-insensitive substring matching.
 */
#include "canvas/SearchDialogMatch.h"

#include "model/MapTables.h"

namespace velmora {

QList<Element> findElements(const MapTables &tables, const QString &text)
{
    QList<Element> found;
    // An empty search would match every element, because every text contains "", so it returns
    // nothing instead.
    if (text.isEmpty())
        return found;
    const QString wanted = text.toUpper();
    for (const Element &e : tables.elements()) {
        if (e.hostname.toUpper().contains(wanted) || e.ip.toUpper().contains(wanted))
            found.append(e);
    }
    return found;
}

QString searchResultText(const Element &element)
{
    return element.hostname + QStringLiteral(" - ") + element.ip;
}

} // namespace velmora
