#include "canvas/CaptionOccupancy.h"

namespace velmora {

namespace {

int cellOf(int pixel, int size)
{
    // Rounds toward minus infinity, so cells left of and above the origin do not share cell 0.
    return pixel >= 0 ? pixel / size : -((-pixel - 1) / size) - 1;
}

quint64 cellKey(int column, int row)
{
    return (quint64(quint32(column)) << 32) | quint32(row);
}

} // namespace

template<typename Visit>
void CaptionOccupancy::forEachCell(const QRect &rect, Visit visit) const
{
    const int left = cellOf(rect.left(), CellSize);
    const int right = cellOf(rect.right(), CellSize);
    const int top = cellOf(rect.top(), CellSize);
    const int bottom = cellOf(rect.bottom(), CellSize);
    for (int column = left; column <= right; ++column) {
        for (int row = top; row <= bottom; ++row) {
            if (!visit(cellKey(column, row)))
                return;
        }
    }
}

bool CaptionOccupancy::isFree(const QRect &rect, int gap) const
{
    if (rect.isEmpty())
        return true;
    const QRect wide = rect.adjusted(-gap, -gap, gap, gap);
    bool free = true;
    forEachCell(wide, [&](quint64 key) {
        const auto cell = m_cells.constFind(key);
        if (cell == m_cells.cend())
            return true;
        for (const int index : *cell) {
            if (m_rects.at(index).intersects(wide)) {
                free = false;
                return false;
            }
        }
        return true;
    });
    return free;
}

bool CaptionOccupancy::take(const QRect &rect, int gap)
{
    if (!isFree(rect, gap))
        return false;
    if (rect.isEmpty())
        return true;
    const int index = int(m_rects.size());
    m_rects.append(rect);
    forEachCell(rect, [&](quint64 key) {
        m_cells[key].append(index);
        return true;
    });
    return true;
}

} // namespace velmora
