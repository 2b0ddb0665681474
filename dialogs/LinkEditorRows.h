#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

class MapTables;

// One link of the edited element as the link editor shows it, seen from the edited element's end.
struct LinkRow
{
    qint64 row = 0; // storage key of the link record, so a save writes exactly this record
    int ownId = 0;  // the edited element
    QString ownInterface;
    int otherId = 0; // the element at the other end
    QString otherInterface;
    int ownerId = 0; // ID field of the record: the element that holds the link
    int typ = LinkCopper;

    bool operator==(const LinkRow &) const = default;
};

struct LinkKindName
{
    int code;
    QString name;
};

// "Metalika" 0, "Optika" 10, "Bezdrát" 20, "EtherChannel" 30, translated.
QList<LinkKindName> linkKindNames();
// Translated name of a link kind code; empty for an unknown code.
QString linkKindNameOf(int typ);
// Code of a link kind name compared exactly; nothing when the text names no kind.
std::optional<int> linkKindCodeOf(const QString &name);

// Every link of the element: its own links in table order, then the links pointing at it in table order.
QList<LinkRow> linkRowsOf(const MapTables &tables, int ownId);

// Interface names are packed into "-"-separated lists in the map file, whose lines split at spaces and ";".
bool isValidInterfaceName(const QString &name);
QString forbiddenInterfaceMessage();

// Writes the interfaces and kinds of the rows back into their link records. False if a record could not be
// written (for example because it has gone meanwhile); the rows before it have been written.
bool saveLinkRows(MapTables &tables, const QList<LinkRow> &rows);

} // namespace velmora
