// The canvas's painting: links, captions, raster and pictures, from the items near the area painted.
#include "canvas/CaptionOccupancy.h"
#include "canvas/LinkLabelPlacement.h"
#include "canvas/MapCanvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velmora {

void MapCanvas::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paintMap(painter, size());
    paintDragGhost(painter);
}

void MapCanvas::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_captionText = {};
        m_captionImages.clear();
        m_smallCaptionImages.clear();
        m_labelImages.clear();
        m_captionBytes = 0;
        m_tablesDirty = true;
    }
}

void MapCanvas::paintMap(QPainter &painter, const QSize &size)
{
    const QRect area(QPoint(0, 0), size);
    painter.fillRect(area, Qt::white);
    painter.setFont(font());
    // Links and captions lie on the background in table order; the element items float above them.
    const bool captions = m_view.showHostnames || m_view.showIPs;
    const QFontMetrics metrics(font());
    m_captionLetterWidth = metrics.maxWidth();
    m_captionLineHeight = metrics.height();
    m_captionScale = captionTextScale(m_view.zoom);
    if (m_linkPairsDirty)
        buildLinkPairs();
    // Below 100 % the captions of neighbours run into each other: the first one painted keeps its place.
    CaptionOccupancy occupancy;
    m_occupancy = m_captionScale < 1.0 ? &occupancy : nullptr;
    // Only the items near the area can reach it; they are painted in table order, as every item would be.
    std::vector<int> near;
    std::vector<int> owners;
    paintCandidates(area, near, owners);
    std::vector<int> either;
    either.reserve(near.size() + owners.size());
    std::set_union(near.cbegin(), near.cend(), owners.cbegin(), owners.cend(), std::back_inserter(either));
    for (const int i : either) {
        const Item &item = m_items.at(i);
        if (m_indexById.value(item.element.id) == i)
            paintLinks(painter, item, area);
        if (captions && !item.element.isText())
            paintCaptions(painter, item, area);
    }
    m_occupancy = nullptr;
    // The interface names lie above every line, so no other link crosses them. Below half size the names of
    // neighbouring elements cover each other and cannot be read, so they are left to the link's tooltip there.
    if (m_view.showInterfaces && m_view.zoom >= InterfaceNamesMinZoom)
        paintInterfaceLabels(painter, area);
    if (m_view.showRaster)
        paintRaster(painter, size);
    for (const int i : near) {
        const Item &item = m_items.at(i);
        if (visibleOf(item) && rectOf(item).intersects(area))
            paintItem(painter, item);
    }
}

void MapCanvas::paintLinks(QPainter &painter, const Item &owner, const QRect &area) const
{
    const auto links = m_linksByOwner.constFind(owner.element.id);
    if (links == m_linksByOwner.constEnd())
        return;
    const QPoint ownerAt = shownPosition(owner);
    const QPoint from(ScreenX(m_view, ownerAt.x() + 35), ScreenY(m_view, ownerAt.y() + 35));
    const QRect reach = area.adjusted(-2, -2, 2, 2);
    for (const Link &link : *links) {
        const auto target = m_indexById.constFind(link.idCile);
        // A link to an element that no longer exists has nowhere to go.
        if (target == m_indexById.constEnd())
            continue;
        const QPoint otherAt = shownPosition(m_items.at(*target));
        const QPoint to(ScreenX(m_view, otherAt.x() + 35), ScreenY(m_view, otherAt.y() + 35));
        // Parallel links lie side by side, a few pixels apart.
        const QPoint shift = linkShift(link).toPoint();
        if (!reach.intersects(QRect(from + shift, to + shift).normalized().adjusted(0, 0, 1, 1)))
            continue;
        const LinkPen pen = linkPen(link.typ);
        painter.setPen(QPen(pen.colour, pen.width, pen.style));
        painter.drawLine(from + shift, to + shift);
    }
}

QFont MapCanvas::captionFont() const
{
    QFont caption = font();
    if (m_captionScale < 1.0) {
        if (caption.pointSizeF() > 0)
            caption.setPointSizeF(caption.pointSizeF() * m_captionScale);
        else
            caption.setPixelSize(qMax(1, int(std::lround(caption.pixelSize() * m_captionScale))));
    }
    return caption;
}

const QImage &MapCanvas::captionImage(const QString &text, int padding)
{
    const bool small = padding == 0 && m_captionScale < 1.0;
    QHash<QString, QImage> &cache = small     ? m_smallCaptionImages[int(std::lround(m_captionScale * 100))]
                                    : padding == 0 ? m_captionImages
                                                   : m_labelImages;
    const auto found = cache.constFind(text);
    if (found != cache.constEnd())
        return *found;
    // A budget far above what one window shows: texts scrolled away long ago go, those on screen are made again
    // once. Callers hold their own copy of the image, so emptying the cache never pulls one from under them.
    constexpr qint64 CaptionBudgetBytes = 48 * 1024 * 1024;
    if (m_captionBytes > CaptionBudgetBytes) {
        m_captionImages.clear();
        m_labelImages.clear();
        // The cache asked for stays, emptied, so the reference to it above holds.
        for (auto &scaled : m_smallCaptionImages)
            scaled.clear();
        m_captionBytes = 0;
    }
    // Thousands of captions are rendered with one font: it is made and measured once per size, not per caption.
    const double scale = small ? m_captionScale : 1.0;
    if (m_captionText.scale != scale || !m_captionText.metrics) {
        m_captionText.scale = scale;
        m_captionText.font = small ? captionFont() : font();
        m_captionText.metrics.emplace(m_captionText.font);
    }
    const QFont &textFont = m_captionText.font;
    const QFontMetrics &metrics = *m_captionText.metrics;
    QImage image(qMax(1, metrics.horizontalAdvance(text)) + 2 * padding, metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(textFont);
    painter.setPen(Qt::black);
    painter.drawText(padding, metrics.ascent(), text);
    painter.end();
    m_captionBytes += image.sizeInBytes();
    return *cache.insert(text, image);
}

void MapCanvas::paintCaptions(QPainter &painter, const Item &item, const QRect &area)
{
    const bool hasHostname = m_view.showHostnames && !item.hostnameText.isEmpty();
    const bool hasIp = m_view.showIPs && !item.element.ip.isEmpty();
    if ((!hasHostname && !hasIp) || !captionsMayReach(item, area))
        return;
    const QImage hostname = hasHostname ? captionImage(item.hostnameText) : QImage();
    const QImage ip = hasIp ? captionImage(item.element.ip) : QImage();
    // A switched-off caption counts as an empty text when the other one is centred.
    CaptionPlacement place;
    const QRect rect = rectOf(item);
    if (!captionPlacement(item.element.nadpis, rect.left(), rect.top(), m_view.zoom, hostname.width(), ip.width(),
                          &place, m_captionScale))
        return;
    const QRect hostnameRect(place.hostname, hostname.size());
    const QRect ipRect(place.ip, ip.size());
    if (!hostname.isNull() && hostnameRect.intersects(area) && (!m_occupancy || m_occupancy->take(hostnameRect)))
        paintCaption(painter, place.hostname, hostname, item.hostnameText);
    if (!ip.isNull() && ipRect.intersects(area) && (!m_occupancy || m_occupancy->take(ipRect)))
        paintCaption(painter, place.ip, ip, item.element.ip);
}

void MapCanvas::paintCaption(QPainter &painter, const QPoint &at, const QImage &image, const QString &text,
                             int padding) const
{
    if (!m_captionsAsText) {
        painter.drawImage(at, image);
        return;
    }
    painter.fillRect(QRect(at, image.size()), Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(at.x() + padding, at.y() + QFontMetrics(font()).ascent(), text);
}

bool MapCanvas::captionsMayReach(const Item &item, const QRect &area) const
{
    // Captions sit beside, above or below the picture and are never wider than their widest possible letters, so
    // an item this far outside the area has none to paint and none need be rendered.
    const qsizetype letters = qMax(item.hostnameText.size(), item.element.ip.size());
    const QRect rect = rectOf(item);
    const int reach = int(qMin<qsizetype>(letters * m_captionLetterWidth, 1 << 20)) + rect.width();
    const int lines = 2 * m_captionLineHeight + rect.height();
    return rect.adjusted(-reach, -lines, reach, lines).intersects(area);
}

void MapCanvas::paintRaster(QPainter &painter, const QSize &size) const
{
    painter.setPen(QPen(QColor(220, 220, 220), 2));
    const QList<QPoint> points = rasterPoints(m_view.zoom, m_view.paletteWidth(), size.width(), size.height());
    for (const QPoint &point : points)
        painter.drawRect(QRect(point, QSize(2, 2)));
}

void MapCanvas::paintItem(QPainter &painter, const Item &item)
{
    const Element &element = item.element;
    const QRect rect = rectOf(item);
    if (element.isText()) {
        painter.setFont(labelFont(element));
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, item.labelText);
        painter.setFont(font());
        return;
    }
    const auto pinged = m_pictureOverrides.constFind(element.jmeno);
    const QString file = pinged == m_pictureOverrides.cend() ? kindPictureFile(element.prvek) : pinged->path;
    if (file.isEmpty())
        return; // an unknown kind shows nothing, yet stays selectable
    const bool selected = element.jmeno == m_selectedName;
    if (m_exportPictureFactor > 1.0 && !selected) {
        // A picture of the map for print or for zooming in keeps more pixels than the screen needs.
        const QImage sharp = m_pictures.scaled(file, int(std::ceil(rect.width() * m_exportPictureFactor)));
        if (!sharp.isNull()) {
            painter.drawImage(rect, sharp);
            return;
        }
    }
    const QImage picture =
        selected ? m_pictures.framed(file, rect.width()) : m_pictures.scaled(file, rect.width());
    if (picture.isNull()) {
        // An unreadable picture file leaves a grey outline instead of stopping the redraw.
        painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.drawImage(rect.topLeft(), picture);
}

QImage MapCanvas::grabVisibleMap()
{
    if (width() <= 0 || height() <= 0)
        return {};
    QImage whole(size(), QImage::Format_RGB32);
    QPainter painter(&whole);
    paintMap(painter, size());
    painter.end();
    const int left = qMin(m_view.paletteWidth(), width() - 1);
    return whole.copy(left, 0, width() - left, height());
}

void MapCanvas::paintDragGhost(QPainter &painter)
{
    const QRect ghost = dragGhostRect();
    if (ghost.isNull())
        return;
    const Item &item = m_items.at(m_indexByName.value(m_dragName));
    painter.save();
    painter.setOpacity(0.5);
    if (item.element.isText()) {
        painter.setFont(labelFont(item.element));
        painter.setPen(Qt::black);
        painter.drawText(ghost, Qt::AlignLeft | Qt::AlignTop, item.labelText);
    } else {
        const auto pinged = m_pictureOverrides.constFind(item.element.jmeno);
        const QString file = pinged == m_pictureOverrides.cend() ? kindPictureFile(item.element.prvek) : pinged->path;
        const QImage picture = file.isEmpty() ? QImage() : m_pictures.scaled(file, ghost.width());
        if (picture.isNull())
            painter.drawRect(ghost.adjusted(0, 0, -1, -1));
        else
            painter.drawImage(ghost.topLeft(), picture);
    }
    painter.restore();
}

} // namespace velmora
