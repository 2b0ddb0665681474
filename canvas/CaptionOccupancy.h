#pragma once

#include <QRect>

#include <vector>

namespace velmora {

// The rectangles already taken on one painting of the map, so that a caption which would cover another can be
// left out. A grid of square cells over the painted area keeps each test to the rectangles near it; rectangles
// beyond the area fall into its outermost cells.
class CaptionOccupancy
{
public:
    explicit CaptionOccupancy(const QRect &area);

    // Takes the rectangle unless it comes nearer than gap pixels to one already taken; true when it was taken.
    bool take(const QRect &rect, int gap = 1);
    bool isFree(const QRect &rect, int gap = 1) const;

private:
    static constexpr int CellSize = 64;
    int columnOf(int x) const;
    int rowOf(int y) const;

    QPoint m_origin;
    int m_columns = 1;
    int m_rows = 1;
    std::vector<QRect> m_rects;
    // Per cell the last of its entries, -1 when none; each entry names a rectangle and the cell's entry before it.
    std::vector<int> m_lastEntry;
    struct Entry
    {
        int rect = 0;
        int previous = -1;
    };
    std::vector<Entry> m_entries;
};

} // namespace velmora
