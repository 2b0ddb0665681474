#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

class MapTables;

struct RangeHostsAdded
{
    QList<int> ids;       // new elements, in the order of the addresses; each needs a "pridat prvek" entry
    QStringList refused;  // addresses already on the map (or twice in the list); one message per line
    bool mapFull = false; // the map ran out of IDs: the remaining addresses were not added (mapFullMessage())
};

// Adds one device of the given kind per address, unplaced at (200, 40) so that the next redraw places it.
// The caller records the undo entries, raises ElementCount and marks the map modified.
RangeHostsAdded addRangeHosts(MapTables &tables, const QStringList &addresses, int kind);

} // namespace velmora
