/*
 * Records the rectangles taken during one painting and answers whether a new one keeps its
 * distance from them. The constructor lays a grid of 64-pixel cells over the area. take() first
 * asks isFree(), then stores the rectangle once and links an entry to it from every cell it
 * overlaps, so a later test walks only the chains of the cells it touches. Coordinates outside the
 * area are clamped into the border cells.
 */
#include "canvas/CaptionOccupancy.h"

#include <algorithm>

namespace velmora {

CaptionOccupancy::CaptionOccupancy(const QRect &area) : m_origin(area.topLeft())
{
    // A window of cells is a few hundred entries; an absurd area does not make an absurd grid.
    constexpr qint64 MaxCells = 1 << 16;
    // A 1920 x 1080 area gives 31 columns and 17 rows, or 527 cells; rows are capped so that
    // columns times rows stays within MaxCells.
    m_columns = int(std::clamp<qint64>(qint64(area.width()) / CellSize + 1, 1, MaxCells));
    m_rows = int(std::clamp<qint64>(qint64(area.height()) / CellSize + 1, 1, MaxCells / m_columns));
    m_lastEntry.assign(size_t(m_columns) * size_t(m_rows), -1);
}

int CaptionOccupancy::columnOf(int x) const
{
    return int(std::clamp<qint64>((qint64(x) - m_origin.x()) / CellSize, 0, m_columns - 1));
}

int CaptionOccupancy::rowOf(int y) const
{
    return int(std::clamp<qint64>((qint64(y) - m_origin.y()) / CellSize, 0, m_rows - 1));
}

bool CaptionOccupancy::isFree(const QRect &rect, int gap) const
{
    if (rect.isEmpty())
        return true;
    // Only the tested rectangle is widened, so with a gap of 1 a rectangle that touches the edge
    // of a taken one is refused.
    const QRect wide = rect.adjusted(-gap, -gap, gap, gap);
    const int right = columnOf(wide.right());
    const int bottom = rowOf(wide.bottom());
    for (int row = rowOf(wide.top()); row <= bottom; ++row) {
        for (int column = columnOf(wide.left()); column <= right; ++column) {
            for (int entry = m_lastEntry[size_t(row) * size_t(m_columns) + size_t(column)]; entry >= 0;
                 entry = m_entries[size_t(entry)].previous) {
                if (m_rects[size_t(m_entries[size_t(entry)].rect)].intersects(wide))
                    return false;
            }
        }
    }
    return true;
}

bool CaptionOccupancy::take(const QRect &rect, int gap)
{
    if (!isFree(rect, gap))
        return false;
    // An empty rectangle passes without being stored.
    if (rect.isEmpty())
        return true;
    const int index = int(m_rects.size());
    m_rects.push_back(rect);
    const int right = columnOf(rect.right());
    const int bottom = rowOf(rect.bottom());
    for (int row = rowOf(rect.top()); row <= bottom; ++row) {
        for (int column = columnOf(rect.left()); column <= right; ++column) {
            int &last = m_lastEntry[size_t(row) * size_t(m_columns) + size_t(column)];
            m_entries.push_back({index, last});
            last = int(m_entries.size()) - 1;
        }
    }
    return true;
}

} // namespace velmora
