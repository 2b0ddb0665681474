/*
 * Converts between link records, which are stored from the owning element's end (ID, IDCile,
 * intloc, intrem), and editor rows, which are seen from the edited element's end, and names the
 * link kinds. linkRowsOf builds the rows, the editor changes interfaces and kinds in them, and
 * saveLinkRows swaps the ends back for each row and writes each record under its storage key.
 */
#include "dialogs/LinkEditorRows.h"

#include "model/MapTables.h"

#include <QCoreApplication>

namespace velmora {

QList<LinkKindName> linkKindNames()
{
    // Built afresh on each call, so the names follow the language current at the time of the call.
    return {
        {LinkCopper, QCoreApplication::translate("LinkEditorDialog", "Metalika")},
        {LinkFibre, QCoreApplication::translate("LinkEditorDialog", "Optika")},
        {LinkWireless, QCoreApplication::translate("LinkEditorDialog", "Bezdrát")},
        {LinkEtherChannel, QCoreApplication::translate("LinkEditorDialog", "EtherChannel")},
    };
}

// Linear search of the kind list: 30 gives "EtherChannel", while a code such as 5 matches nothing
// and gives an empty string.
QString linkKindNameOf(int typ)
{
    for (const LinkKindName &kind : linkKindNames()) {
        if (kind.code == typ)
            return kind.name;
    }
    return {};
}

// Compares against the translated names, so a name taken before a language change may no longer
// match and gives nothing.
std::optional<int> linkKindCodeOf(const QString &name)
{
    for (const LinkKindName &kind : linkKindNames()) {
        if (kind.name == name)
            return kind.code;
    }
    return std::nullopt;
}

QList<LinkRow> linkRowsOf(const MapTables &tables, int ownId)
{
    QList<LinkRow> rows;
    QList<LinkRow> incoming;
    for (const Link &link : tables.linksTouching(ownId)) {
        LinkRow row;
        row.row = link.row;
        row.ownId = ownId;
        row.ownerId = link.id;
        row.typ = link.typ;
        // The edited element holds this record, so intloc is its own interface and IDCile is the
        // other end.
        if (link.id == ownId) {
            row.ownInterface = link.intloc;
            row.otherId = link.idCile;
            row.otherInterface = link.intrem;
            rows.append(row);
        } else {
            // Any other record is taken as held by the other element: the roles swap, so intrem is
            // the edited element's interface and the holder is the other end.
            row.ownInterface = link.intrem;
            row.otherId = link.id;
            row.otherInterface = link.intloc;
            incoming.append(row);
        }
    }
    // Rows held by the edited element come first, and the incoming ones follow them.
    rows.append(incoming);
    return rows;
}

bool isValidInterfaceName(const QString &name)
{
    return !name.contains(u' ') && !name.contains(u'-') && !name.contains(u';');
}

QString forbiddenInterfaceMessage()
{
    return QCoreApplication::translate("LinkEditorDialog", "Nepovolené znaky: mezera, „-“ a „;“.");
}

bool saveLinkRows(MapTables &tables, const QList<LinkRow> &rows)
{
    for (const LinkRow &row : rows) {
        Link link;
        link.row = row.row;
        link.id = row.ownerId;
        link.typ = row.typ;
        // Reverses the mapping of linkRowsOf: a row with ownerId 7, ownId 3 and ownInterface
        // "Gi0/1" is written as ID 7, IDCile 3, intrem "Gi0/1".
        if (row.ownerId == row.ownId) {
            link.idCile = row.otherId;
            link.intloc = row.ownInterface;
            link.intrem = row.otherInterface;
        } else {
            link.idCile = row.ownId;
            link.intloc = row.otherInterface;
            link.intrem = row.ownInterface;
        }
        // Stops at the first refused record; the records written before it are not rolled back.
        if (!tables.updateLink(link))
            return false;
    }
    return true;
}

} // namespace velmora
