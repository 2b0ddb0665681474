#pragma once

#include <QList>
#include <QRect>

#include <vector>

namespace velmora {

// Buckets of indices by their boxes in map units, so that a window onto a big map looks only at what lies near
// it. Boxes that would fill many buckets (a link across the whole map) are kept apart and always reported.
class ItemGrid
{
public:
    struct Entry
    {
        int index = 0;
        QRect box; // map units
    };

    // Replaces the contents; an empty list leaves the grid empty.
    void build(const QList<Entry> &entries);
    void clear();
    bool isEmpty() const { return m_count == 0; }

    // Appends the index of every box that may meet the area (map units), each at least once, in no order.
    void collect(const QRect &area, std::vector<int> &indices) const;

private:
    static constexpr int CellSize = 256;
    // A box spanning more buckets than this is reported on every query instead.
    static constexpr int MaxCellsPerBox = 64;

    int columnOf(int x) const;
    int rowOf(int y) const;

    int m_count = 0;
    QPoint m_origin; // map units of the first bucket's top-left
    int m_columns = 0;
    int m_rows = 0;
    std::vector<int> m_cellStart; // per bucket, where its indices begin in m_cellIndices; one more at the end
    std::vector<int> m_cellIndices;
    std::vector<int> m_wide;
};

} // namespace velmora
