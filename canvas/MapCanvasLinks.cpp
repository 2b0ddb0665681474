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

void MapCanvas::buildLinkPairs() const
{
    m_linkPairsDirty = false;
    m_linkPairs.clear();
    // The links drawn are those of the first element with an ID, to the first element with the other ID.
    QHash<quint64, int> pairIndex;
    qsizetype linkCount = 0;
    for (auto owner = m_linksByOwner.cbegin(); owner != m_linksByOwner.cend(); ++owner)
        linkCount += owner.value().size();
    m_linkPairs.reserve(linkCount);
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
                LinkPair pair;
                pair.first = first;
                pair.second = second;
                m_linkPairs.append(pair);
                // An element's only link shares its owner's list instead of a copy of its own (most links of a
                // big map); another link of the pair makes the pair's list its own first.
                if (owner.value().size() == 1) {
                    m_linkPairs.last().links = owner.value();
                    continue;
                }
            }
            m_linkPairs[*found].links.append(link);
        }
    }
    m_linkSlots.clear();
    for (int p = 0; p < m_linkPairs.size(); ++p) {
        LinkPair &pair = m_linkPairs[p];
        if (pair.links.size() > 1) // sorting a list shared with its owner would copy it
            std::sort(pair.links.begin(), pair.links.end(), [](const Link &a, const Link &b) { return a.row < b.row; });
        // Only parallel links are moved; a single link's line needs no look-up.
        for (int i = 0; pair.links.size() > 1 && i < pair.links.size(); ++i)
            m_linkSlots.insert(pair.links.at(i).row, {p, i});
    }
}

QPointF MapCanvas::linkShift(const Link &link) const
{
    if (m_linkPairsDirty)
        buildLinkPairs();
    if (m_linkSlots.isEmpty())
        return {};
    const auto slot = m_linkSlots.constFind(link.row);
    if (slot == m_linkSlots.cend())
        return {};
    return parallelLinkShift(m_linkPairs.at(slot->first), slot->second);
}

QList<QRect> MapCanvas::captionRects(const Item &item)
{
    QRect hostname;
    QRect ip;
    if (item.element.isText() || !placeCaptions(item, &hostname, &ip))
        return {};
    QList<QRect> rects;
    if (!hostname.isEmpty())
        rects.append(hostname);
    if (!ip.isEmpty())
        rects.append(ip);
    return rects;
}

void MapCanvas::paintInterfaceLabels(QPainter &painter, const QRect &area)
{
    if (m_linkPairsDirty)
        buildLinkPairs();
    const QFontMetrics metrics(font());
    // Bounded by the interface names of the map and their shortened forms; emptied when the font changes.
    if (m_interfaceNameFont != font() || m_interfaceNameWidths.size() > 100000 || m_elidedInterfaceNames.size() > 100000) {
        m_interfaceNameFont = font();
        m_interfaceNameWidths.clear();
        m_elidedInterfaceNames.clear();
    }
    for (LinkPair &pair : m_linkPairs) {
        if (!pair.measured)
            measureLinkPair(pair, metrics);
        const Item &first = m_items.at(pair.first);
        const Item &second = m_items.at(pair.second);
        if (labelsMayReach(first, second, pair.extents[0], area) ||
            labelsMayReach(second, first, pair.extents[1], area))
            paintPairLabels(painter, area, pair, metrics);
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

bool MapCanvas::labelsMayReach(const Item &end, const Item &other, const LabelExtent &extent,
                               const QRect &area) const
{
    if (extent.widest == 0)
        return false;
    const QPoint centre = linkCentre(end);
    const QPoint otherCentre = linkCentre(other);
    // The labels lie on the line out of the box, no farther than past the box, both captions and every label
    // before them: an end whose stretch of line stays off the area has none to paint there, and none are rendered.
    const qsizetype captionLetters = qMax(end.hostnameText.size(), end.element.ip.size());
    const double reach = double(S70(m_view.zoom)) +
                         2.0 * (double(captionLetters) * m_captionLetterWidth + m_captionLineHeight) +
                         4 * LinkLabelGap + extent.total;
    const QPointF along = QPointF(otherCentre - centre);
    const double length = std::hypot(along.x(), along.y());
    const QPointF tip = QPointF(centre) + (length > 0.0 ? along / length : QPointF(1.0, 0.0)) * reach;
    // Beside a steep line a label reaches its own width sideways, and parallel lines lie a little apart.
    const double halfWidth = extent.widest + 1.0 + parallelLinkSpacing(m_view.zoom) * 4;
    const double halfHeight = m_captionLineHeight / 2.0 + 1.0 + parallelLinkSpacing(m_view.zoom) * 4;
    return QRectF(QPointF(centre), tip)
        .normalized()
        .adjusted(-halfWidth, -halfHeight, halfWidth, halfHeight)
        .intersects(QRectF(area));
}

double MapCanvas::parallelLinkSpacing(double zoom)
{
    return qMax(5.0, ParallelLinkSpacing * zoom);
}

QPointF MapCanvas::parallelLinkShift(const LinkPair &pair, int index) const
{
    if (pair.links.size() < 2)
        return {};
    const QPointF normal = linkNormal(linkCentre(m_items.at(pair.first)), linkCentre(m_items.at(pair.second)));
    return normal * parallelLinkOffset(index, int(pair.links.size()), parallelLinkSpacing(m_view.zoom));
}

void MapCanvas::paintPairLabels(QPainter &painter, const QRect &area, const LinkPair &pair,
                                const QFontMetrics &metrics)
{
    const Item *items[2] = {&m_items.at(pair.first), &m_items.at(pair.second)};
    const QPoint centres[2] = {linkCentre(*items[0]), linkCentre(*items[1])};
    LinkLabelEnd places[2];
    QStringList names[2];
    const int size = S70(m_view.zoom);
    for (int end = 0; end < 2; ++end) {
        const Item &item = *items[end];
        const QPoint at = shownPosition(item);
        places[end].centre = centres[end];
        places[end].box = QRect(ScreenX(m_view, at.x()), ScreenY(m_view, at.y()), size, size);
        places[end].keepClear = captionRects(item);
        places[end].besideSteepLines = true;
        for (int i = 0; i < pair.links.size(); ++i) {
            const Link &link = pair.links.at(i);
            const QString &name = link.id == item.element.id ? link.intloc : link.intrem;
            if (name.isEmpty())
                continue;
            names[end].append(name);
            places[end].shifts.append(parallelLinkShift(pair, i));
        }
    }
    // The names of the two ends must not run into each other, nor into the other end's picture and captions: the
    // full names if they fit, else their short forms, else as much of those as fits. The full names are in the
    // line's tooltip.
    const auto conflict = [&](const QList<QRect> (&rects)[2]) {
        for (int end = 0; end < 2; ++end) {
            QList<QRect> others = rects[1 - end];
            others.append(places[1 - end].box);
            others.append(places[1 - end].keepClear);
            for (const QRect &rect : rects[end]) {
                for (const QRect &other : std::as_const(others)) {
                    if (rect.adjusted(-1, -1, 1, 1).intersects(other))
                        return true;
                }
            }
        }
        return false;
    };
    QStringList shown[2] = {names[0], names[1]};
    QList<QRect> rects[2];
    int widest = 0;
    bool fits = false;
    for (int stage = 0; stage < 5 && !fits; ++stage) {
        for (int end = 0; end < 2; ++end) {
            if (stage == 1) {
                for (QString &name : shown[end])
                    name = abbreviatedInterfaceName(name);
            } else if (stage > 1) {
                // Each step keeps about two thirds of the widest name, down to a few letters.
                const int width = int(widest * std::pow(0.66, stage - 1));
                for (qsizetype i = 0; i < shown[end].size(); ++i)
                    shown[end][i] = elidedInterfaceName(names[end].at(i), width, metrics);
            }
            places[end].labels.clear();
            for (const QString &name : std::as_const(shown[end])) {
                const int width = interfaceNameWidth(name, metrics);
                if (stage == 1)
                    widest = qMax(widest, width);
                places[end].labels.append(QSize(width + 2 * LinkLabelPadding, metrics.height()));
            }
            rects[end] = linkLabelRects(places[end], centres[1 - end]);
        }
        fits = !conflict(rects);
    }
    if (!fits)
        return;
    for (int end = 0; end < 2; ++end) {
        for (qsizetype i = 0; i < rects[end].size(); ++i) {
            if (!rects[end].at(i).intersects(area))
                continue;
            const QString &name = shown[end].at(i);
            paintCaption(painter, rects[end].at(i).topLeft(), captionImage(name, LinkLabelPadding), name,
                         LinkLabelPadding);
        }
    }
}

int MapCanvas::interfaceNameWidth(const QString &name, const QFontMetrics &metrics)
{
    const auto found = m_interfaceNameWidths.constFind(name);
    if (found != m_interfaceNameWidths.cend())
        return *found;
    return *m_interfaceNameWidths.insert(name, qMax(1, metrics.horizontalAdvance(name)));
}

const QString &MapCanvas::elidedInterfaceName(const QString &name, int width, const QFontMetrics &metrics)
{
    const QPair<QString, int> key(name, width);
    const auto found = m_elidedInterfaceNames.constFind(key);
    if (found != m_elidedInterfaceNames.cend())
        return *found;
    return *m_elidedInterfaceNames.insert(key, metrics.elidedText(abbreviatedInterfaceName(name), Qt::ElideRight, width));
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
            const QPointF shift = linkShift(link);
            const QPointF from = QPointF(a) + shift;
            const QPointF b = QPointF(linkCentre(m_items.at(*to))) + shift;
            if (!QRectF(from, b).normalized().adjusted(-reach, -reach, reach, reach).contains(point))
                continue;
            const double distance = distanceToSegment(point, from, b);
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
