#include "automation/CdpPlacement.h"

#include "canvas/ViewGeometry.h"
#include "model/MapTables.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int PictureSize = 70;
constexpr int CaptionLineHeight = 15;
constexpr int LetterWidth = 8; // a little more than the caption font's average letter, so estimates err wide
constexpr int Margin = 6;      // air between neighbours
constexpr int StepX = 90;      // the grid of candidate spots around the centre
constexpr int StepY = 110;
constexpr int CellSize = 100;

int textWidth(const QString &text)
{
    return text.isEmpty() ? 0 : int(text.size()) * LetterWidth + 4;
}

int cellOf(int coordinate)
{
    return coordinate >= 0 ? coordinate / CellSize : -((-coordinate + CellSize - 1) / CellSize);
}

quint64 cellKey(int column, int row)
{
    return (quint64(quint32(column)) << 32) | quint32(row);
}

QRect footprint(int x, int y, int nadpis, const QString &hostname, const QString &ip)
{
    QRect area(x, y, PictureSize, PictureSize);
    CaptionPlacement place;
    if (captionPlacement(nadpis, x, y, 1.0, textWidth(hostname), textWidth(ip), &place)) {
        if (!hostname.isEmpty())
            area |= QRect(place.hostname, QSize(textWidth(hostname), CaptionLineHeight));
        if (!ip.isEmpty())
            area |= QRect(place.ip, QSize(textWidth(ip), CaptionLineHeight));
    }
    return area;
}

} // namespace

QRect elementFootprint(const Element &element)
{
    if (element.isText()) {
        // A text's lines are split at "|"; its size follows the longest line and the number of lines.
        const QStringList lines = element.hostname.split(u'|');
        qsizetype widest = 1;
        for (const QString &line : lines)
            widest = std::max(widest, line.size());
        return QRect(element.x, element.y, int(widest) * LetterWidth * 2, int(lines.size()) * 2 * CaptionLineHeight);
    }
    return footprint(element.x, element.y, element.nadpis, element.hostname, element.ip);
}

CdpPlacement::CdpPlacement(const MapTables &tables, int centreId)
{
    const QList<Element> elements = tables.elements();
    for (const Element &e : elements) {
        take(elementFootprint(e));
        if (centreId != 0 && e.id == centreId)
            m_centre = QPoint(e.x, e.y);
    }
    if (centreId == 0 || !tables.elementExistsById(centreId)) {
        m_centre = QPoint(200, 40);
        m_ring = 0;
    }
}

bool CdpPlacement::isFree(const QRect &area) const
{
    const QRect padded = area.adjusted(-Margin, -Margin, Margin, Margin);
    for (int column = cellOf(padded.left()); column <= cellOf(padded.right()); ++column) {
        for (int row = cellOf(padded.top()); row <= cellOf(padded.bottom()); ++row) {
            const auto cell = m_cells.constFind(cellKey(column, row));
            if (cell != m_cells.cend() &&
                std::any_of(cell->cbegin(), cell->cend(), [&](const QRect &taken) { return taken.intersects(padded); }))
                return false;
        }
    }
    return true;
}

void CdpPlacement::take(const QRect &area)
{
    if (area.isEmpty())
        return;
    for (int column = cellOf(area.left()); column <= cellOf(area.right()); ++column) {
        for (int row = cellOf(area.top()); row <= cellOf(area.bottom()); ++row)
            m_cells[cellKey(column, row)].append(area);
    }
}

QPoint CdpPlacement::next(const QString &hostname, const QString &ip)
{
    for (int ring = m_ring;; ++ring) {
        // The spots of one ring around the centre, nearest first; a spot off the map's positive quarter is skipped.
        QList<QPoint> spots;
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != ring)
                    continue;
                const QPoint spot(m_centre.x() + dx * StepX, m_centre.y() + dy * StepY);
                if (spot.x() >= 0 && spot.y() >= 0)
                    spots.append(spot);
            }
        }
        std::stable_sort(spots.begin(), spots.end(), [this](const QPoint &a, const QPoint &b) {
            const QPoint da = a - m_centre, db = b - m_centre;
            return qint64(da.x()) * da.x() + qint64(da.y()) * da.y() <
                   qint64(db.x()) * db.x() + qint64(db.y()) * db.y();
        });
        for (const QPoint &spot : std::as_const(spots)) {
            const QRect area = footprint(spot.x(), spot.y(), CaptionBelow, hostname, ip);
            if (isFree(area)) {
                take(area);
                return spot;
            }
        }
        // Every spot of this ring is taken; the next search need not look at it again unless it was skipped over.
        if (ring == m_ring)
            ++m_ring;
    }
}

} // namespace velmora
