#pragma once

#include <QHash>
#include <QList>
#include <QRect>

namespace velmora {

// The rectangles already taken on one painting of the map, so that a caption which would cover another can be
// left out. A grid of square cells keeps each test to the rectangles near it.
class CaptionOccupancy
{
public:
    // Takes the rectangle unless it comes nearer than gap pixels to one already taken; true when it was taken.
    bool take(const QRect &rect, int gap = 1);
    bool isFree(const QRect &rect, int gap = 1) const;

private:
    static constexpr int CellSize = 64;
    template<typename Visit>
    void forEachCell(const QRect &rect, Visit visit) const;

    QList<QRect> m_rects;
    QHash<quint64, QList<int>> m_cells;
};

} // namespace velmora
