#pragma once

#include "automation/discovery/DiscoveryResult.h"
#include "model/MapRecords.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>

namespace velmora {
class MapTables;
class UndoJournal;
} // namespace velmora

namespace velmora::discovery {

// The mark added to the host name of a device the walk only saw in a neighbour's answer.
QString unverifiedMark();

// One row of the result table.
struct ResultRow
{
    enum Kind { NewDevice, NewLink, DeviceOnMap, LinkOnMap, LinkGone, InterfacesChanged };
    Kind kind = NewDevice;
    int device = -1;    // NewDevice, DeviceOnMap
    int link = -1;      // NewLink, LinkOnMap, InterfacesChanged: the link the network reports
    int elementId = 0;  // DeviceOnMap: the element it matched
    Link mapLink;       // LinkGone, InterfacesChanged: the map's link record
};

// The walk's result against the map: which device is which element, and the rows to offer.
struct MapMatch
{
    QList<int> elementOf; // per device index: the ID of the element it is, 0 when it is not on the map
    QList<ResultRow> rows;
};

// A device is on the map when an element has its host name (any letter case, with or without the domain, with
// or without the unverified mark) or one of its addresses. A link is on the map when the map links the two
// elements with the same interface names at the same ends (in any name form); parallel links pair one to one.
// With compare set, the map's own links are checked too where the walk asked one of their ends: a link the
// network no longer reports becomes LinkGone, and one the network reports between the same two elements with
// other interface names becomes InterfacesChanged (instead of a new link beside it).
MapMatch matchWithMap(const DiscoveryResult &result, const QList<Element> &elements, const QList<Link> &links,
                      bool compare = false);

// The element kind a device gets: from its capabilities (phone, access point, router, host) or its platform.
int elementKindFor(const DiscoveredDevice &device);

// The element a device becomes, without ID, name or position.
Element elementFor(const DiscoveredDevice &device);

struct MapAddition
{
    int elementsAdded = 0;
    int linksAdded = 0;
    int linksRemoved = 0;
    int linksRenamed = 0;
    QList<int> newElementIds;
};

// Applies the ticked rows to the map: new devices as elements at the given positions (by device index; existing
// elements never move), new links between their elements, links the network no longer reports removed and
// changed interface names taken over. A ticked link whose new end is not ticked is left out. Everything is one
// journal entry, so one undo takes it all back.
MapAddition addToMap(MapTables &tables, UndoJournal &journal, const DiscoveryResult &result, const MapMatch &match,
                     const QSet<int> &tickedRows, const QHash<int, QPoint> &positions);

} // namespace velmora::discovery
