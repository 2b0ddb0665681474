#pragma once

#include "model/MapRecords.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>

namespace velmora {

class MapTables;

// The area an element takes on the map at zoom 1: its picture and, for a device, its captions, whose width is
// estimated from the length of their texts.
QRect elementFootprint(const Element &element);

// Where accepted neighbours go: around the queried device, nearest spots first, each where neither its picture nor
// the caption below it touches anything already on the map or placed before it.
class CdpPlacement
{
public:
    // centreId: the queried device; 0 when it is not on the map, and the neighbours gather near the top-left.
    CdpPlacement(const MapTables &tables, int centreId);

    // The top-left corner for a new device with its caption below; the spot counts as taken from then on.
    QPoint next(const QString &hostname, const QString &ip);

private:
    bool isFree(const QRect &area) const;
    void take(const QRect &area);

    QPoint m_centre;
    int m_ring = 1; // rings nearer than this are full
    QHash<quint64, QList<QRect>> m_cells;
};

} // namespace velmora
