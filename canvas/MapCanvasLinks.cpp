// The canvas's links beyond their lines: the interface names at their ends and the tooltip of a line.
#include "canvas/LinkHover.h"
#include "canvas/LinkLabelPlacement.h"
#include "canvas/MapCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmora {

QPoint MapCanvas::linkCentre(const Item &item) const
{
    const QPoint at = shownPosition(item);
    return {ScreenX(m_view, at.x() + 35), ScreenY(m_view, at.y() + 35)};
}

void MapCanvas::buildLinkPairs()
{
    m_linkPairsDirty = false;
    m_linkPairs.clear();
    // The links drawn are those of the first element with an ID, to the first element with the other ID.
    QHash<quint64, int> pairIndex;
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner) {
        const auto from = m_indexById.constFind(owner.key());
        if (from == m_indexById.cend())
            continue;
        for (const Link &link : owner.value()) {
            const auto to = m_indexById.constFind(link.idCile);
            if (to == m_indexById.cend() || *to == *from)
                continue;
            const int first = qMin(*from, *to);
            const int second = qMax(*from, *to);
            const quint64 key = (quint64(quint32(first)) << 32) | quint32(second);
            auto found = pairIndex.find(key);
            if (found == pairIndex.end()) {
                found = pairIndex.insert(key, int(m_linkPairs.size()));
                m_linkPairs.append({first, second, {}});
            }
            m_linkPairs[*found].links.append(link);
        }
    }
    for (LinkPair &pair : m_linkPairs)
        std::sort(pair.links.begin(), pair.links.end(), [](const Link &a, const Link &b) { return a.row < b.row; });
}

QList<QRect> MapCanvas::captionRects(const Item &item)
{
    const bool hasHostname = m_view.showHostnames && !item.hostnameText.isEmpty();
    const bool hasIp = m_view.showIPs && !item.element.ip.isEmpty();
    if (item.element.isText() || (!hasHostname && !hasIp))
        return {};
    const QSize hostname = hasHostname ? captionImage(item.hostnameText).size() : QSize(0, 0);
    const QSize ip = hasIp ? captionImage(item.element.ip).size() : QSize(0, 0);
    CaptionPlacement place;
    if (!captionPlacement(item.element.nadpis, item.rect.left(), item.rect.top(), m_view.zoom, hostname.width(),
                          ip.width(), &place, m_captionScale))
        return {};
    QList<QRect> rects;
    if (hasHostname)
        rects.append(QRect(place.hostname, hostname));
    if (hasIp)
        rects.append(QRect(place.ip, ip));
    return rects;
}

void MapCanvas::paintInterfaceLabels(QPainter &painter, const QRect &area)
{
    if (m_linkPairsDirty)
        buildLinkPairs();
    const QFontMetrics metrics(font());
    for (LinkPair &pair : m_linkPairs) {
        if (!pair.measured)
            measureLinkPair(pair, metrics);
        const Item &first = m_items.at(pair.first);
        const Item &second = m_items.at(pair.second);
        paintInterfaceLabelsAt(painter, area, first, second, pair.links, pair.extents[0]);
        paintInterfaceLabelsAt(painter, area, second, first, pair.links, pair.extents[1]);
    }
}

void MapCanvas::measureLinkPair(LinkPair &pair, const QFontMetrics &metrics) const
{
    pair.measured = true;
    const int ids[2] = {m_items.at(pair.first).element.id, m_items.at(pair.second).element.id};
    for (int end = 0; end < 2; ++end) {
        LabelExtent &extent = pair.extents[end];
        extent = {};
        for (const Link &link : std::as_const(pair.links)) {
            const QString &name = link.id == ids[end] ? link.intloc : link.intrem;
            if (name.isEmpty())
                continue;
            const int width = qMax(1, metrics.horizontalAdvance(name)) + 2 * LinkLabelPadding;
            extent.total += width + metrics.height() + LinkLabelSpacing;
            extent.widest = qMax(extent.widest, width);
        }
    }
}

void MapCanvas::paintInterfaceLabelsAt(QPainter &painter, const QRect &area, const Item &end, const Item &other,
                                       const QList<Link> &links, const LabelExtent &extent)
{
    if (extent.widest == 0)
        return;
    const QPoint centre = linkCentre(end);
    const QPoint otherCentre = linkCentre(other);
    const int size = S70(m_view.zoom);
    // The labels lie on the line out of the box, no farther than past the box, both captions and every label
    // before them: an end whose stretch of line stays off the area has none to paint there, and none are rendered.
    const qsizetype captionLetters = qMax(end.hostnameText.size(), end.element.ip.size());
    const double reach = double(size) + 2.0 * (double(captionLetters) * m_captionLetterWidth + m_captionLineHeight) +
                         4 * LinkLabelGap + extent.total;
    const QPointF along = QPointF(otherCentre - centre);
    const double length = std::hypot(along.x(), along.y());
    const QPointF tip = QPointF(centre) + (length > 0.0 ? along / length : QPointF(1.0, 0.0)) * reach;
    const double halfWidth = extent.widest / 2.0 + 1.0;
    const double halfHeight = m_captionLineHeight / 2.0 + 1.0;
    if (!QRectF(QPointF(centre), tip)
             .normalized()
             .adjusted(-halfWidth, -halfHeight, halfWidth, halfHeight)
             .intersects(QRectF(area)))
        return;

    const QPoint at = shownPosition(end);
    LinkLabelEnd place;
    place.centre = centre;
    place.box = QRect(ScreenX(m_view, at.x()), ScreenY(m_view, at.y()), size, size);
    place.keepClear = captionRects(end);
    QList<QImage> images;
    QStringList names;
    images.reserve(links.size());
    names.reserve(links.size());
    place.labels.reserve(links.size());
    for (const Link &link : links) {
        const QString &name = link.id == end.element.id ? link.intloc : link.intrem;
        if (name.isEmpty())
            continue;
        images.append(captionImage(name, LinkLabelPadding));
        names.append(name);
        place.labels.append(images.last().size());
    }
    const QList<QRect> rects = linkLabelRects(place, otherCentre);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        if (rects.at(i).intersects(area))
            paintCaption(painter, rects.at(i).topLeft(), images.at(i), names.at(i), LinkLabelPadding);
    }
}

std::optional<Link> MapCanvas::linkAt(const QPoint &point) const
{
    if (!itemAt(point).isEmpty())
        return std::nullopt;
    std::optional<Link> nearest;
    double best = 0.0;
    const int reach = int(LinkHoverReach) + 1;
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner) {
        const auto from = m_indexById.constFind(owner.key());
        if (from == m_indexById.cend())
            continue;
        const QPoint a = linkCentre(m_items.at(*from));
        for (const Link &link : owner.value()) {
            const auto to = m_indexById.constFind(link.idCile);
            if (to == m_indexById.cend())
                continue;
            const QPoint b = linkCentre(m_items.at(*to));
            if (!QRect(a, b).normalized().adjusted(-reach, -reach, reach, reach).contains(point))
                continue;
            const double distance = distanceToSegment(point, a, b);
            if (distance > LinkHoverReach)
                continue;
            // Links on one line are equally near: the one first in the table stands for them.
            if (!nearest || distance < best || (distance == best && link.row < nearest->row)) {
                best = distance;
                nearest = link;
            }
        }
    }
    return nearest;
}

QString MapCanvas::linkToolTipAt(const QPoint &point) const
{
    const std::optional<Link> pointed = linkAt(point);
    if (!pointed)
        return {};
    // Links between the same two elements lie on one line: the tip names each of them, in table order.
    QList<Link> parallel;
    for (const int owner : {pointed->id, pointed->idCile}) {
        for (const Link &link : m_linksByOwner.value(owner)) {
            const bool samePair = (link.id == pointed->id && link.idCile == pointed->idCile) ||
                                  (link.id == pointed->idCile && link.idCile == pointed->id);
            const bool listed = std::any_of(parallel.cbegin(), parallel.cend(),
                                            [&link](const Link &seen) { return seen.row == link.row; });
            if (samePair && !listed)
                parallel.append(link);
        }
        if (pointed->id == pointed->idCile)
            break;
    }
    std::sort(parallel.begin(), parallel.end(), [](const Link &a, const Link &b) { return a.row < b.row; });
    QStringList tips;
    for (const Link &link : std::as_const(parallel)) {
        const Element &local = m_items.at(m_indexById.value(link.id)).element;
        const auto remote = m_indexById.constFind(link.idCile);
        const QString remoteHostname = remote == m_indexById.cend() ? QString() : m_items.at(*remote).element.hostname;
        tips.append(linkToolTip({local.hostname, link.intloc}, {remoteHostname, link.intrem}, link.typ));
    }
    return tips.join(QStringLiteral("\n\n"));
}

} // namespace velmora
