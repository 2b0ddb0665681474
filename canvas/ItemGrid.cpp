/*
 * Sorts indices into square buckets laid over the bounds of their boxes so that collect() reads
 * only the buckets an area touches. build() makes two passes over the entries: it counts each
 * bucket's indices, then writes them into one flat array in row-major bucket order, with
 * m_cellStart giving each bucket's stretch. A box covering too many buckets goes to m_wide
 * instead, and every query returns it.
 */
#include "canvas/ItemGrid.h"

#include <algorithm>

namespace velmora {

namespace {

int floorDiv(qint64 value, int size)
{
    // Rounds towards minus infinity, so points left of the origin fall in a lower bucket. For
    // example, with size 256, -1 and -256 both give -1, and -257 gives -2.
    return int(value >= 0 ? value / size : -((-value - 1) / size) - 1);
}

} // namespace

void ItemGrid::clear()
{
    m_count = 0;
    m_columns = m_rows = 0;
    m_cellStart.clear();
    m_cellIndices.clear();
    m_wide.clear();
}

int ItemGrid::columnOf(int x) const
{
    // Points beyond the grid fall into its edge buckets. This needs m_columns above zero, which
    // only a build() from a non-empty list provides.
    return std::clamp(floorDiv(qint64(x) - m_origin.x(), CellSize), 0, m_columns - 1);
}

int ItemGrid::rowOf(int y) const
{
    return std::clamp(floorDiv(qint64(y) - m_origin.y(), CellSize), 0, m_rows - 1);
}

void ItemGrid::build(const QList<Entry> &entries)
{
    clear();
    m_count = int(entries.size());
    if (entries.isEmpty())
        return;
    QRect bounds;
    for (const Entry &entry : entries)
        bounds |= entry.box.normalized().adjusted(0, 0, 1, 1);
    m_origin = bounds.topLeft();
    // The buckets cover the boxes' bounds; a map spread very far apart still gets a bounded number of them.
    constexpr qint64 MaxSide = 4096;
    m_columns = int(std::clamp<qint64>((qint64(bounds.width()) + CellSize - 1) / CellSize, 1, MaxSide));
    m_rows = int(std::clamp<qint64>((qint64(bounds.height()) + CellSize - 1) / CellSize, 1, MaxSide));

    // Two passes: count each bucket's indices, then place them, so every bucket is one stretch of one array.
    std::vector<int> counts(size_t(m_columns) * m_rows + 1, 0);
    std::vector<char> wide(entries.size(), 0);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QRect box = entries.at(i).box.normalized();
        const int left = columnOf(box.left());
        const int right = columnOf(box.right());
        const int top = rowOf(box.top());
        const int bottom = rowOf(box.bottom());
        // A 3000 × 3000 box covers 12 × 12 = 144 buckets, more than 64, so it is kept apart. A
        // 2000 × 300 box at the origin covers 8 × 2 = 16 buckets and is bucketed.
        if (qint64(right - left + 1) * (bottom - top + 1) > MaxCellsPerBox) {
            wide[i] = 1;
            m_wide.push_back(entries.at(i).index);
            continue;
        }
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column)
                ++counts[size_t(row) * m_columns + column];
        }
    }
    m_cellStart.assign(counts.size(), 0);
    int total = 0;
    // Prefix sums: each bucket starts where the previous one's count ends. The extra last entry
    // holds the total, so right + 1 always has an end.
    for (size_t cell = 0; cell < counts.size(); ++cell) {
        m_cellStart[cell] = total;
        total += counts[cell];
    }
    m_cellIndices.assign(size_t(total), 0);
    // Each bucket's write position, advanced as its indices are placed.
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (wide[i])
            continue;
        const QRect box = entries.at(i).box.normalized();
        const int left = columnOf(box.left());
        const int right = columnOf(box.right());
        const int top = rowOf(box.top());
        const int bottom = rowOf(box.bottom());
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column)
                m_cellIndices[size_t(fill[size_t(row) * m_columns + column]++)] = entries.at(i).index;
        }
    }
}

void ItemGrid::collect(const QRect &area, std::vector<int> &indices) const
{
    if (m_count == 0)
        return;
    indices.insert(indices.end(), m_wide.begin(), m_wide.end());
    const QRect wanted = area.normalized();
    // Buckets at the grid's edges also hold what lies beyond them, so an area outside still asks its nearest.
    const int left = columnOf(wanted.left());
    const int right = columnOf(wanted.right());
    const int top = rowOf(wanted.top());
    const int bottom = rowOf(wanted.bottom());
    for (int row = top; row <= bottom; ++row) {
        // Buckets of one row are adjacent in the array, so columns left to right form a single
        // range. A box spanning several of them is appended once per bucket.
        const size_t first = size_t(row) * m_columns;
        const int begin = m_cellStart[first + left];
        const int end = m_cellStart[first + right + 1];
        indices.insert(indices.end(), m_cellIndices.begin() + begin, m_cellIndices.begin() + end);
    }
}

} // namespace velmora
