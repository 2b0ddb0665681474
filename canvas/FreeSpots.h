#pragma once

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>

// Where elements added without a chosen position go: free 70 x 70 boxes among those already on the map.
namespace velmora {

inline constexpr int SpotColumnStep = 80; // the row spacing of automatic placement, in map units
inline constexpr int SpotRowStep = 100;   // one box and its caption below

class FreeSpots
{
public:
    // taken: the boxes of the elements on the map, in map units.
    explicit FreeSpots(const QList<QRect> &taken);

    bool isFree(const QPoint &topLeft) const;
    void take(const QPoint &topLeft);

    // The next free box in rows that start at origin and wrap before rightEdge (map units); it is taken.
    QPoint nextInRows(const QPoint &origin, int rightEdge);
    // The free box on the row grid from origin nearest to origin, searched across the visible width; taken.
    QPoint nearestTo(const QPoint &origin, int rightEdge);

private:
    static quint64 cellKey(int column, int row);
    void add(const QRect &box);

    QHash<quint64, QList<QRect>> m_cells;
    QPoint m_rowCursor;
    bool m_rowStarted = false;
};

} // namespace velmora
