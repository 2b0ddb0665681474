// Where the canvas's items lie, and which of them can reach a part of the window: a big map paints, hit-tests and
// scrolls by looking only at the items and links near the window.
#include "canvas/LinkLabelPlacement.h"
#include "canvas/MapCanvas.h"
#include "canvas/SelectionDrag.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace velmora {

namespace {

// Items whose captions or labels reach farther than this many pixels are not bucketed but always looked at.
constexpr int MaxGridReach = 1000;
// Map units around an item's stored position that its picture covers on either side, both boxes of the caption
// test included, with room for rounding.
constexpr int BoxReachUnits = 2 * 70 + 4;

void allIndices(qsizetype count, std::vector<int> &indices)
{
    indices.resize(size_t(count));
    std::iota(indices.begin(), indices.end(), 0);
}

void sortUnique(std::vector<int> &indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

} // namespace

QPoint MapCanvas::placedPosition(const Item &item) const
{
    const QPoint stored(item.element.x, item.element.y);
    if (m_placedNudge.isNull() || item.element.jmeno != m_placedSelected)
        return stored;
    return nudgedPosition(stored, m_placedNudge);
}

QRect MapCanvas::rectOf(const Item &item) const
{
    if (item.unplacedIn == m_placeGeneration)
        return {};
    const QPoint shown = placedPosition(item);
    const QPoint topLeft(ScreenX(m_placedView, shown.x()), ScreenY(m_placedView, shown.y()));
    // A text label fits itself to its text; a picture is S70 square.
    const bool fitted = item.element.isText() && !item.labelSize.isEmpty();
    const int size = S70(m_placedView.zoom);
    return QRect(topLeft, fitted ? item.labelSize : QSize(size, size));
}

bool MapCanvas::visibleOf(const Item &item) const
{
    if (item.unplacedIn == m_placeGeneration)
        return false;
    const QPoint shown = placedPosition(item);
    return isElementVisible(m_placedView, shown.x(), shown.y());
}

QRect MapCanvas::unitsOf(const ViewState &view, const QRect &area, int margin)
{
    // ScreenX(x) is x * zoom less this offset, truncated; the few units added cover the truncation.
    const double zoom = view.zoom;
    const double offsetX = view.scrollX * 70 / zoom + view.shiftX - view.paletteWidth();
    const double offsetY = view.scrollY * 70 / zoom + view.shiftY;
    const auto units = [zoom](double pixels, double offset) {
        return int(std::clamp((pixels + offset) / zoom, -1e9, 1e9));
    };
    return QRect(QPoint(units(area.left() - margin, offsetX) - 4, units(area.top() - margin, offsetY) - 4),
                 QPoint(units(area.right() + 1 + margin, offsetX) + 4, units(area.bottom() + 1 + margin, offsetY) + 4));
}

void MapCanvas::loosenItem(int index)
{
    constexpr size_t MaxLoose = 256;
    if (m_gridDirty)
        return;
    if (m_looseItems.size() >= MaxLoose) {
        m_gridDirty = true;
        return;
    }
    m_looseItems.push_back(index);
    // The links drawn from and to this element are those of the first element with its ID.
    const int first = m_indexById.value(m_items.at(index).element.id, index);
    m_looseOwners.push_back(first);
    if (size_t(first) + 1 < m_ownersByTargetStart.size()) {
        m_looseOwners.insert(m_looseOwners.end(), m_ownersByTarget.begin() + m_ownersByTargetStart[size_t(first)],
                             m_ownersByTarget.begin() + m_ownersByTargetStart[size_t(first) + 1]);
    }
}

void MapCanvas::buildGrids() const
{
    m_gridDirty = false;
    m_looseItems.clear();
    m_looseOwners.clear();
    if (m_linkPairsDirty)
        buildLinkPairs();
    // The full-size captions' measures, which also bound the smaller captions painted below 100 %
    // (captionsMayReach()).
    const QFontMetrics metrics(font());
    const qint64 letterWidth = metrics.maxWidth();
    const qint64 lineHeight = metrics.height();
    m_wideItems.clear();
    m_gridReach = 0;
    QList<ItemGrid::Entry> items;
    items.reserve(m_items.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        const qsizetype letters = qMin<qsizetype>(qMax(item.hostnameText.size(), item.element.ip.size()), 1 << 20);
        const qint64 across = letters * letterWidth + 2 * qint64(item.labelSize.width());
        const qint64 down = 2 * lineHeight + 2 * qint64(item.labelSize.height());
        const qint64 reach = qMax(across, down);
        if (reach > MaxGridReach) {
            m_wideItems.push_back(i);
            continue;
        }
        m_gridReach = qMax(m_gridReach, int(reach));
        items.append({i, QRect(item.element.x, item.element.y, 1, 1)});
    }
    m_itemGrid.build(items);

    m_gridLinkCount = 1;
    for (const LinkPair &pair : std::as_const(m_linkPairs))
        m_gridLinkCount = qMax(m_gridLinkCount, int(pair.links.size()));
    QList<ItemGrid::Entry> lines;
    lines.reserve(m_items.size());
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner) {
        const auto from = m_indexById.constFind(owner.key());
        if (from == m_indexById.cend())
            continue;
        const Element &a = m_items.at(*from).element;
        for (const Link &link : owner.value()) {
            const auto to = m_indexById.constFind(link.idCile);
            if (to == m_indexById.cend())
                continue;
            const Element &b = m_items.at(*to).element;
            lines.append({*from, QRect(QPoint(qMin(a.x, b.x) + 35, qMin(a.y, b.y) + 35),
                                       QPoint(qMax(a.x, b.x) + 35, qMax(a.y, b.y) + 35))});
        }
    }
    m_linkGrid.build(lines);
    // The owners of the links to each item, for an item that moves later.
    m_ownersByTargetStart.assign(size_t(m_items.size()) + 1, 0);
    std::vector<int> targets;
    targets.reserve(size_t(lines.size()));
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner) {
        if (!m_indexById.contains(owner.key()))
            continue;
        for (const Link &link : owner.value()) {
            const auto to = m_indexById.constFind(link.idCile);
            if (to != m_indexById.cend()) {
                targets.push_back(*to);
                ++m_ownersByTargetStart[size_t(*to) + 1];
            }
        }
    }
    for (size_t i = 1; i < m_ownersByTargetStart.size(); ++i)
        m_ownersByTargetStart[i] += m_ownersByTargetStart[i - 1];
    m_ownersByTarget.assign(targets.size(), 0);
    std::vector<int> fill(m_ownersByTargetStart.begin(), m_ownersByTargetStart.end() - 1);
    size_t next = 0;
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner) {
        const auto from = m_indexById.constFind(owner.key());
        if (from == m_indexById.cend())
            continue;
        for (const Link &link : owner.value()) {
            const auto to = m_indexById.constFind(link.idCile);
            if (to != m_indexById.cend())
                m_ownersByTarget[size_t(fill[size_t(targets[next++])]++)] = *from;
        }
    }
}

void MapCanvas::itemCandidates(const QRect &area, std::vector<int> &items) const
{
    items.clear();
    if (m_gridDirty)
        buildGrids();
    // The item moved by the held arrow keys lies away from its bucket: then every item is looked at.
    if (!m_placedNudge.isNull()) {
        allIndices(m_items.size(), items);
        return;
    }
    const QRect units =
        unitsOf(m_placedView, area, m_gridReach).adjusted(-BoxReachUnits, -BoxReachUnits, BoxReachUnits, BoxReachUnits);
    m_itemGrid.collect(units, items);
    items.insert(items.end(), m_wideItems.cbegin(), m_wideItems.cend());
    items.insert(items.end(), m_looseItems.cbegin(), m_looseItems.cend());
    sortUnique(items);
}

void MapCanvas::itemsOutside(const QRect &innerUnits, std::vector<int> &items) const
{
    items.clear();
    if (m_gridDirty)
        buildGrids();
    if (!innerUnits.isValid()) {
        allIndices(m_items.size(), items);
        return;
    }
    // Four strips around the inner rectangle, reaching as far as any position can.
    constexpr int Far = 1 << 29;
    const QRect &in = innerUnits;
    for (const QRect &strip :
         {QRect(QPoint(-Far, -Far), QPoint(Far, in.top() - 1)), QRect(QPoint(-Far, in.bottom() + 1), QPoint(Far, Far)),
          QRect(QPoint(-Far, in.top()), QPoint(in.left() - 1, in.bottom())),
          QRect(QPoint(in.right() + 1, in.top()), QPoint(Far, in.bottom()))})
        m_itemGrid.collect(strip, items);
    items.insert(items.end(), m_wideItems.cbegin(), m_wideItems.cend());
    items.insert(items.end(), m_looseItems.cbegin(), m_looseItems.cend());
    // The caller needs no order: a mark per item drops the repeats without sorting thousands of indices.
    std::vector<char> seen(size_t(m_items.size()), 0);
    items.erase(std::remove_if(items.begin(), items.end(), [&](int i) { return std::exchange(seen[size_t(i)], 1); }),
                items.end());
}

void MapCanvas::paintCandidates(const QRect &area, std::vector<int> &items, std::vector<int> &owners) const
{
    itemCandidates(area, items);
    owners.clear();
    if (!m_nudgePreview.isNull()) {
        allIndices(m_items.size(), owners);
        return;
    }
    // Parallel lines lie beside the line between the centres, the farthest by half their count of spacings.
    const int margin = int(std::ceil((m_gridLinkCount + 1) * parallelLinkSpacing(m_view.zoom))) + 8;
    m_linkGrid.collect(unitsOf(m_view, area, margin), owners);
    owners.insert(owners.end(), m_looseOwners.cbegin(), m_looseOwners.cend());
    sortUnique(owners);
}

} // namespace velmora
