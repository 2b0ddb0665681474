/*
 * Builds an element's link tooltip from the links that touch it, putting each link into the
 * element's own point of view before formatting.
 */
#include "dialogs/ElementLinkSummary.h"

#include "model/MapTables.h"

#include <QCoreApplication>

namespace velmora {

QString elementLinkSummary(const MapTables &tables, const QString &jmeno)
{
    const int id = tables.elementIdByName(jmeno);
    // A name with no element, for which elementIdByName gives 0, yields an empty tooltip.
    if (id == 0)
        return {};

    struct Line
    {
        QString ownInterface;
        int otherId;
        QString remoteInterface;
    };
    QList<Line> lines;
    QList<Line> incoming;
    // A link the element starts is taken as stored; a link pointing at it swaps the two interfaces
    // so that the element's own comes first.
    for (const Link &link : tables.linksTouching(id)) {
        if (link.id == id)
            lines.append({link.intloc, link.idCile, link.intrem});
        else
            incoming.append({link.intrem, link.id, link.intloc});
    }
    lines.append(incoming);

    QString summary;
    for (const Line &line : lines) {
        QString hostname;
        if (const auto other = tables.elementById(line.otherId))
            hostname = other->hostname;
        // An other element that is missing or has no host name shows the placeholder text.
        if (hostname.isEmpty())
            hostname = QCoreApplication::translate("ElementLinkSummary", "Nevyplněný hostname...");
        // For example "Gi0/1 -> core-Gi0/2" followed by CR LF.
        summary += line.ownInterface + QStringLiteral(" -> ") + hostname + u'-' + line.remoteInterface +
                   QStringLiteral("\r\n");
    }
    return summary;
}

} // namespace velmora
