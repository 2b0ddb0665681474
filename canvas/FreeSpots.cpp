/*
 * Finds free 70 x 70 places for new elements among the boxes already taken. Taken boxes are
 * bucketed by 70-pixel cells in a hash, each box under every cell it overlaps, so isFree() checks
 * only nearby boxes. nextInRows() fills a grid of spots row by row from a cursor kept between
 * calls. nearestTo() searches square rings of the same grid outward from the origin. Both take the
 * spot they return, so repeated calls never hand out the same place.
 */
#include "canvas/FreeSpots.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int CellSize = 70;
constexpr int BoxSize = 70;

// For example, -1 and -70 give cell -1, and -71 gives -2.
int cellOf(int coordinate)
{
    // Floor division, so that boxes left of or above the origin fall into their own cells.
    return coordinate >= 0 ? coordinate / CellSize : -((-coordinate + CellSize - 1) / CellSize);
}

int columnsAcross(const QPoint &origin, int rightEdge)
{
    // The number of box columns whose box still ends at or before rightEdge, and at least one even
    // when the edge lies left of the first box.
    return qMax(1, (rightEdge - origin.x() - BoxSize) / SpotColumnStep + 1);
}

} // namespace

FreeSpots::FreeSpots(const QList<QRect> &taken)
{
    for (const QRect &box : taken)
        add(box);
}

quint64 FreeSpots::cellKey(int column, int row)
{
    // The column goes in the high 32 bits and the row in the low 32; negatives go through quint32
    // so they keep distinct keys.
    return (quint64(quint32(column)) << 32) | quint32(row);
}

void FreeSpots::add(const QRect &box)
{
    if (box.isEmpty())
        return;
    for (int column = cellOf(box.left()); column <= cellOf(box.right()); ++column) {
        for (int row = cellOf(box.top()); row <= cellOf(box.bottom()); ++row)
            m_cells[cellKey(column, row)].append(box);
    }
}

bool FreeSpots::isFree(const QPoint &topLeft) const
{
    const QRect box(topLeft, QSize(BoxSize, BoxSize));
    for (int column = cellOf(box.left()); column <= cellOf(box.right()); ++column) {
        for (int row = cellOf(box.top()); row <= cellOf(box.bottom()); ++row) {
            const auto cell = m_cells.constFind(cellKey(column, row));
            if (cell == m_cells.cend())
                continue;
            if (std::any_of(cell->cbegin(), cell->cend(), [&box](const QRect &taken) { return taken.intersects(box); }))
                return false;
        }
    }
    return true;
}

void FreeSpots::take(const QPoint &topLeft)
{
    add(QRect(topLeft, QSize(BoxSize, BoxSize)));
}

QPoint FreeSpots::nextInRows(const QPoint &origin, int rightEdge)
{
    const int columns = columnsAcross(origin, rightEdge);
    if (!m_rowStarted) {
        m_rowCursor = QPoint(0, 0);
        m_rowStarted = true;
    }
    for (;;) {
        const QPoint spot(origin.x() + m_rowCursor.x() * SpotColumnStep, origin.y() + m_rowCursor.y() * SpotRowStep);
        // The cursor moves on before the spot is tested, wrapping to the next row after the last
        // column, so a spot already handed out is not tested again on the next call.
        if (m_rowCursor.rx()++ + 1 >= columns)
            m_rowCursor = QPoint(0, m_rowCursor.y() + 1);
        if (isFree(spot)) {
            take(spot);
            return spot;
        }
    }
}

QPoint FreeSpots::nearestTo(const QPoint &origin, int rightEdge)
{
    const int columns = columnsAcross(origin, rightEdge);
    // Rings of growing distance on the row grid; within a ring the nearest spot first, then the higher one.
    for (int ring = 0;; ++ring) {
        QPoint best;
        qint64 bestDistance = -1;
        for (int row = 0; row <= ring; ++row) {
            // Columns stop at the last one that fits, but rows have no bound, so once the ring
            // passes the column count only its bottom row is searched.
            for (int column = 0; column <= qMin(ring, columns - 1); ++column) {
                if (qMax(row, column) != ring)
                    continue;
                const QPoint spot(origin.x() + column * SpotColumnStep, origin.y() + row * SpotRowStep);
                const qint64 dx = spot.x() - origin.x(), dy = spot.y() - origin.y();
                const qint64 distance = dx * dx + dy * dy;
                // The strict comparison keeps the first of equal distances, and rows are visited
                // top first.
                if ((bestDistance < 0 || distance < bestDistance) && isFree(spot)) {
                    best = spot;
                    bestDistance = distance;
                }
            }
        }
        if (bestDistance >= 0) {
            take(best);
            return best;
        }
    }
}

} // namespace velmora
