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
        clearCaptionCaches();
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
    m_captionsEmptiedInPaint = false;
    // Below 100 % the captions are written smaller: their own font bounds how far they reach.
    const QFontMetrics &captionMetrics = captionAtlas().metrics();
    m_shownCaptionLetterWidth = captionMetrics.maxWidth();
    m_shownCaptionLineHeight = captionMetrics.height();
    m_kindPictures.clear();
    if (m_linkPairsDirty)
        buildLinkPairs();
    // Below 100 % the captions of neighbours run into each other: the first one painted keeps its place.
    CaptionOccupancy occupancy(area);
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

namespace {

// A budget well above what one window shows at any zoom (a full 1920 x 1080 window of captions at the smallest
// size is about 12 MB), so that scrolling back and forth renders nothing twice.
constexpr qint64 CaptionBudgetBytes = 24 * 1024 * 1024;

} // namespace

void MapCanvas::clearCaptionCaches()
{
    m_captionAtlases.clear();
    m_labelImages.clear();
    m_captionBytes = 0;
}

void MapCanvas::makeCaptionRoom()
{
    // Texts scrolled away long ago go and those on screen are made again once. A window that needs more than the
    // budget empties the caches only once per painting, so its captions are not rendered over and over.
    if (m_captionBytes > CaptionBudgetBytes && !m_captionsEmptiedInPaint) {
        clearCaptionCaches();
        m_captionsEmptiedInPaint = true;
    }
}

CaptionAtlas &MapCanvas::captionAtlas(int *stamp)
{
    const int percent = m_captionScale < 1.0 ? qMin(99, int(std::lround(m_captionScale * 100))) : 100;
    StampedAtlas &held = m_captionAtlases[percent];
    if (!held.atlas) {
        held.atlas = std::make_unique<CaptionAtlas>(captionFont());
        held.stamp = m_nextAtlasStamp++;
    }
    if (stamp)
        *stamp = held.stamp;
    return *held.atlas;
}

int MapCanvas::captionSlot(const QString &text)
{
    CaptionAtlas &atlas = captionAtlas();
    const qint64 before = atlas.bytes();
    const int slot = atlas.slot(text);
    m_captionBytes += atlas.bytes() - before;
    return slot;
}

void MapCanvas::paintFromAtlas(QPainter &painter, const QPoint &at, int slot)
{
    CaptionAtlas &atlas = captionAtlas();
    const qint64 before = atlas.bytes();
    atlas.paint(painter, at, slot);
    m_captionBytes += atlas.bytes() - before;
}

void MapCanvas::captionSizes(const Item &item, bool hostname, bool ip, QSize *hostnameSize, QSize *ipSize)
{
    *hostnameSize = *ipSize = QSize(0, 0);
    if (m_captionsAsText) {
        // Texts are written as text: they are measured, not rendered.
        const CaptionAtlas &atlas = captionAtlas();
        if (hostname)
            *hostnameSize = atlas.measure(item.hostnameText);
        if (ip)
            *ipSize = atlas.measure(item.element.ip);
        return;
    }
    makeCaptionRoom();
    int stamp = 0;
    const CaptionAtlas &atlas = captionAtlas(&stamp);
    if (item.captionStamp != stamp) {
        item.captionStamp = stamp;
        item.hostnameSlot = item.ipSlot = -1;
    }
    if (hostname) {
        if (item.hostnameSlot < 0)
            item.hostnameSlot = captionSlot(item.hostnameText);
        *hostnameSize = atlas.size(item.hostnameSlot);
    }
    if (ip) {
        if (item.ipSlot < 0)
            item.ipSlot = captionSlot(item.element.ip);
        *ipSize = atlas.size(item.ipSlot);
    }
}

const QImage &MapCanvas::captionImage(const QString &text, int padding)
{
    const auto found = m_labelImages.constFind(text);
    if (found != m_labelImages.constEnd())
        return *found;
    // Callers hold their own copy of the image, so emptying the cache never pulls one from under them.
    if (m_captionBytes > CaptionBudgetBytes)
        clearCaptionCaches();
    const QFontMetrics metrics(font());
    QImage image(qMax(1, metrics.horizontalAdvance(text)) + 2 * padding, metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(padding, metrics.ascent(), text);
    painter.end();
    m_captionBytes += image.sizeInBytes();
    return *m_labelImages.insert(text, image);
}

bool MapCanvas::placeCaptions(const Item &item, QRect *hostnameRect, QRect *ipRect, bool hostnameWanted, bool ipWanted)
{
    const bool hasHostname = hostnameWanted && m_view.showHostnames && !item.hostnameText.isEmpty();
    const bool hasIp = ipWanted && m_view.showIPs && !item.element.ip.isEmpty();
    if (!hasHostname && !hasIp)
        return false;
    QSize hostname;
    QSize ip;
    captionSizes(item, hasHostname, hasIp, &hostname, &ip);
    // A switched-off caption counts as an empty text when the other one is centred.
    CaptionPlacement place;
    const QRect rect = rectOf(item);
    if (!captionPlacement(item.element.nadpis, rect.left(), rect.top(), m_view.zoom, hostname.width(), ip.width(),
                          &place, m_captionScale))
        return false;
    *hostnameRect = hasHostname ? QRect(place.hostname, hostname) : QRect();
    *ipRect = hasIp ? QRect(place.ip, ip) : QRect();
    return true;
}

void MapCanvas::paintCaptions(QPainter &painter, const Item &item, const QRect &area)
{
    QRect hostnameRect;
    QRect ipRect;
    if (!captionsMayReach(item, area))
        return;
    bool hostnameWanted = true;
    bool ipWanted = true;
    CaptionPlacement core;
    const QRect rect = rectOf(item);
    if (m_occupancy &&
        captionPlacement(item.element.nadpis, rect.left(), rect.top(), m_view.zoom, 1, 1, &core, m_captionScale)) {
        // A caption of any width covers the column of one a pixel wide: where that is taken already, the caption
        // would be left out anyway, and is not measured for it.
        const int line = captionAtlas().metrics().height();
        hostnameWanted = m_occupancy->isFree(QRect(core.hostname, QSize(1, line)));
        ipWanted = m_occupancy->isFree(QRect(core.ip, QSize(1, line)));
    }
    if (!placeCaptions(item, &hostnameRect, &ipRect, hostnameWanted, ipWanted))
        return;
    if (!hostnameRect.isEmpty() && hostnameRect.intersects(area) && (!m_occupancy || m_occupancy->take(hostnameRect))) {
        if (m_captionsAsText)
            paintCaptionText(painter, hostnameRect, item.hostnameText);
        else
            paintFromAtlas(painter, hostnameRect.topLeft(), item.hostnameSlot);
    }
    if (!ipRect.isEmpty() && ipRect.intersects(area) && (!m_occupancy || m_occupancy->take(ipRect))) {
        if (m_captionsAsText)
            paintCaptionText(painter, ipRect, item.element.ip);
        else
            paintFromAtlas(painter, ipRect.topLeft(), item.ipSlot);
    }
}

void MapCanvas::paintCaption(QPainter &painter, const QPoint &at, const QImage &image, const QString &text,
                             int padding) const
{
    if (m_captionsAsText)
        paintCaptionText(painter, QRect(at, image.size()), text, padding);
    else
        painter.drawImage(at, image);
}

void MapCanvas::paintCaptionText(QPainter &painter, const QRect &rect, const QString &text, int padding) const
{
    painter.fillRect(rect, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(rect.x() + padding, rect.y() + QFontMetrics(font()).ascent(), text);
}

bool MapCanvas::captionsMayReach(const Item &item, const QRect &area) const
{
    // Captions sit beside, above or below the picture and are never wider than their widest possible letters, so
    // an item this far outside the area has none to paint and none need be rendered.
    const qsizetype letters = qMax(item.hostnameText.size(), item.element.ip.size());
    const QRect rect = rectOf(item);
    const int reach = int(qMin<qsizetype>(letters * m_shownCaptionLetterWidth, 1 << 20)) + rect.width();
    const int lines = 2 * m_shownCaptionLineHeight + rect.height();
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
    const auto pinged =
        m_pictureOverrides.isEmpty() ? m_pictureOverrides.cend() : m_pictureOverrides.constFind(element.jmeno);
    const bool selected = element.jmeno == m_selectedName;
    if (pinged == m_pictureOverrides.cend() && !selected && m_exportPictureFactor <= 1.0) {
        const QImage &picture = kindPicture(element.prvek, rect.width());
        if (!picture.isNull()) {
            painter.drawImage(rect.topLeft(), picture);
            return;
        }
    }
    const QString file = pinged == m_pictureOverrides.cend() ? kindPictureFile(element.prvek) : pinged->path;
    if (file.isEmpty())
        return; // an unknown kind shows nothing, yet stays selectable
    if (m_exportPictureFactor > 1.0 && !selected) {
        // A picture of the map for print or for zooming in keeps more pixels than the screen needs.
        const QImage sharp = m_pictures.scaled(file, int(std::ceil(rect.width() * m_exportPictureFactor)));
        if (!sharp.isNull()) {
            painter.drawImage(rect, sharp);
            return;
        }
    }
    const QImage picture = selected ? m_pictures.framed(file, rect.width()) : m_pictures.scaled(file, rect.width());
    if (picture.isNull()) {
        // An unreadable picture file leaves a grey outline instead of stopping the redraw.
        painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.drawImage(rect.topLeft(), picture);
}

const QImage &MapCanvas::kindPicture(int prvek, int size)
{
    for (const KindPicture &known : m_kindPictures) {
        if (known.prvek == prvek && known.size == size)
            return known.image;
    }
    const QString file = kindPictureFile(prvek);
    m_kindPictures.push_back({prvek, size, file.isEmpty() ? QImage() : m_pictures.scaled(file, size)});
    return m_kindPictures.back().image;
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
