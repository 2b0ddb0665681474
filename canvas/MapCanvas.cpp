#include "canvas/MapCanvas.h"
#include "canvas/LinkLabelPlacement.h"

#include "canvas/CaptionOccupancy.h"
#include "canvas/FreeSpots.h"
#include "dialogs/ElementLinkSummary.h"
#include "model/MapTables.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace velmora {

MapCanvas::MapCanvas(MapTables *tables, const QString &programDir, QWidget *parent)
    : QWidget(parent), m_tables(tables), m_pictures(programDir)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    if (m_tables) {
        connect(m_tables, &MapTables::elementUpdated, this, [this](const Element &element) {
            if (m_writingTables || m_tablesDirty)
                return;
            patchItem(element);
            m_changePatched = true;
        });
        connect(m_tables, &MapTables::changed, this, [this] {
            if (m_writingTables)
                return;
            // A rewritten record is already followed; anything else is read again from the tables.
            if (m_changePatched)
                m_changePatched = false;
            else
                m_tablesDirty = true;
            // Several edits in a row end in one redraw.
            if (!m_redrawQueued) {
                m_redrawQueued = true;
                QTimer::singleShot(0, this, [this] {
                    if (m_redrawQueued)
                        redrawMap();
                });
            }
        });
    }
}

void MapCanvas::setView(const ViewState &view)
{
    m_view = view;
}

void MapCanvas::redrawMap()
{
    m_redrawQueued = false;
    if (m_tablesDirty)
        readTables();
    createPendingItems();
    placeItems();
    update();
}

void MapCanvas::readTables()
{
    m_tablesDirty = false;
    m_items.clear();
    m_indexByName.clear();
    m_indexById.clear();
    m_linksByOwner.clear();
    m_linkPairs.clear();
    m_linkPairsDirty = true;
    if (!m_tables || !m_tables->isOpen())
        return;

    const QList<Element> elements = m_tables->elements();
    m_items.reserve(elements.size());
    for (const Element &element : elements) {
        m_indexByName.insert(element.jmeno, int(m_items.size()));
        if (!m_indexById.contains(element.id))
            m_indexById.insert(element.id, int(m_items.size()));
        m_items.append(makeItem(element));
    }
    for (const Link &link : m_tables->links())
        m_linksByOwner[link.id].append(link);

    if (!m_selectedName.isEmpty() && !m_indexByName.contains(m_selectedName)) {
        m_selectedName.clear();
        Q_EMIT selectionCleared();
    }
    const QStringList pinged = m_pictureOverrides.keys();
    for (const QString &name : pinged)
        dropStalePictureOverride(name);
}

void MapCanvas::dropStalePictureOverride(const QString &name)
{
    // A ping look describes the kind and address it was probed with; another kind or address shows the plain
    // picture until the next sweep.
    const auto look = m_pictureOverrides.constFind(name);
    if (look == m_pictureOverrides.cend())
        return;
    const auto found = m_indexByName.constFind(name);
    const Element *now = found == m_indexByName.cend() ? nullptr : &m_items.at(*found).element;
    if (!now || now->prvek != look->prvek || now->ip != look->ip)
        m_pictureOverrides.remove(name);
}

MapCanvas::Item MapCanvas::makeItem(const Element &element) const
{
    Item item;
    item.element = element;
    if (element.isText()) {
        item.labelText = textLabelCaption(element.hostname);
        const QFontMetrics labelMetrics(labelFont(element));
        item.labelSize = labelMetrics.boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, item.labelText).size();
    } else {
        item.hostnameText = hostnameCaption(element.hostname);
    }
    return item;
}

void MapCanvas::patchItem(const Element &element)
{
    const auto found = m_indexByName.constFind(element.jmeno);
    if (found == m_indexByName.cend()) {
        m_tablesDirty = true;
        return;
    }
    Item &item = m_items[*found];
    // The tables keep a record's ID and link count on an update, and so does the copy.
    Element now = element;
    now.id = item.element.id;
    now.propojeIndex = item.element.propojeIndex;
    item = makeItem(now);
    dropStalePictureOverride(now.jmeno);
}

QRect MapCanvas::boxOf(const Item &item) const
{
    const bool fitted = item.element.isText() && !item.labelSize.isEmpty();
    return QRect(QPoint(item.element.x, item.element.y), fitted ? item.labelSize / m_view.zoom : QSize(70, 70));
}

QList<QRect> MapCanvas::elementBoxes()
{
    if (m_tablesDirty)
        redrawMap();
    QList<QRect> boxes;
    boxes.reserve(m_items.size());
    for (const Item &item : std::as_const(m_items))
        boxes.append(boxOf(item));
    return boxes;
}

int MapCanvas::visibleRightEdge() const
{
    return int((OX(m_view) + width() - m_view.paletteWidth()) / m_view.zoom);
}

void MapCanvas::createPendingItems()
{
    // Elements without a chosen position go in rows from the visible top-left that wrap at the visible width
    // and skip the boxes already taken.
    std::optional<FreeSpots> spots;
    QList<Element> written;
    for (Item &item : m_items) {
        Element &element = item.element;
        if (element.show)
            continue;
        element.show = true;
        // Only an element without a chosen position is placed and captioned afresh; a loaded one keeps both.
        if (!element.presnapoloha) {
            if (!spots) {
                QList<QRect> taken;
                for (const Item &other : std::as_const(m_items)) {
                    if (other.element.show || other.element.presnapoloha)
                        taken.append(boxOf(other));
                }
                spots.emplace(taken);
            }
            const QPoint place = spots->nextInRows(autoPlacement(m_view, 0), visibleRightEdge());
            element.x = place.x();
            element.y = place.y();
            element.nadpis = element.isText() ? CaptionText : CaptionBelow;
        }
        written.append(element);
    }
    if (written.isEmpty() || !m_tables)
        return;
    m_writingTables = true;
    m_tables->updateElements(written);
    m_writingTables = false;
}

QFont MapCanvas::labelFont(const Element &element) const
{
    QFont labelFont = font();
    labelFont.setPointSize(textLabelFontSize(element.url));
    return labelFont;
}

void MapCanvas::placeItems()
{
    const int size = S70(m_view.zoom);
    QRect bounds;
    for (Item &item : m_items) {
        const Element &element = item.element;
        const QPoint shown = shownPosition(item);
        const QPoint topLeft(ScreenX(m_view, shown.x()), ScreenY(m_view, shown.y()));
        item.visible = isElementVisible(m_view, shown.x(), shown.y());
        // A text label fits itself to its text; a picture is S70 square.
        const bool fitted = element.isText() && !item.labelSize.isEmpty();
        item.rect = QRect(topLeft, fitted ? item.labelSize : QSize(size, size));
        const QSize units = fitted ? item.labelSize / m_view.zoom : QSize(70, 70);
        bounds |= QRect(QPoint(element.x, element.y), units);
    }
    if (bounds != m_boxBounds) {
        m_boxBounds = bounds;
        Q_EMIT mapBoundsChanged();
    }
}

QRect MapCanvas::mapExtent(double zoom)
{
    if (m_tablesDirty)
        redrawMap();
    const QFontMetrics metrics(font());
    const double scale = captionTextScale(zoom);
    const int lineHeight = int(std::ceil(metrics.height() * scale));
    const int size = S70(zoom);
    QRect extent;
    for (Item &item : m_items) {
        const Element &element = item.element;
        const int left = int(element.x * zoom);
        const int top = int(element.y * zoom);
        const bool fitted = element.isText() && !item.labelSize.isEmpty();
        extent |= QRect(left, top, fitted ? item.labelSize.width() : size, fitted ? item.labelSize.height() : size);
        if (element.isText())
            continue;
        const bool hasHostname = m_view.showHostnames && !item.hostnameText.isEmpty();
        const bool hasIp = m_view.showIPs && !element.ip.isEmpty();
        if (hasHostname && item.hostnameWidth < 0)
            item.hostnameWidth = metrics.horizontalAdvance(item.hostnameText);
        if (hasIp && item.ipWidth < 0)
            item.ipWidth = metrics.horizontalAdvance(element.ip);
        const int hostnameWidth = hasHostname ? int(std::ceil(item.hostnameWidth * scale)) : 0;
        const int ipWidth = hasIp ? int(std::ceil(item.ipWidth * scale)) : 0;
        CaptionPlacement place;
        if (!captionPlacement(element.nadpis, left, top, zoom, hostnameWidth, ipWidth, &place, scale))
            continue;
        if (hasHostname)
            extent |= QRect(place.hostname, QSize(hostnameWidth, lineHeight));
        if (hasIp)
            extent |= QRect(place.ip, QSize(ipWidth, lineHeight));
    }
    return extent;
}

bool MapCanvas::hasItem(const QString &name) const
{
    return m_indexByName.contains(name);
}

QStringList MapCanvas::itemNames() const
{
    QStringList names;
    names.reserve(m_items.size());
    for (const Item &item : m_items)
        names.append(item.element.jmeno);
    return names;
}

QString MapCanvas::itemAt(const QPoint &point) const
{
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        if (it->visible && it->rect.contains(point))
            return it->element.jmeno;
    }
    return {};
}

QRect MapCanvas::itemRect(const QString &name) const
{
    const auto found = m_indexByName.constFind(name);
    return found == m_indexByName.constEnd() ? QRect() : m_items.at(*found).rect;
}

bool MapCanvas::isItemVisible(const QString &name) const
{
    const auto found = m_indexByName.constFind(name);
    return found != m_indexByName.constEnd() && m_items.at(*found).visible;
}

std::optional<Element> MapCanvas::itemElement(const QString &name)
{
    if (m_tablesDirty)
        redrawMap();
    const auto found = m_indexByName.constFind(name);
    if (found == m_indexByName.cend())
        return std::nullopt;
    return m_items.at(*found).element;
}

void MapCanvas::setPictureOverride(const QString &name, const QString &relativePath)
{
    const std::optional<Element> element = relativePath.isEmpty() ? std::nullopt : itemElement(name);
    if (element)
        m_pictureOverrides.insert(name, {relativePath, element->prvek, element->ip});
    else
        m_pictureOverrides.remove(name);
    update(itemRect(name));
}

void MapCanvas::setSelectedName(const QString &name)
{
    if (name == m_selectedName)
        return;
    const QRect before = itemRect(m_selectedName);
    m_selectedName = hasItem(name) ? name : QString();
    update(before);
    update(itemRect(m_selectedName));
    updateNudgePreview();
}

QPoint MapCanvas::shownPosition(const Item &item) const
{
    const QPoint stored(item.element.x, item.element.y);
    if (m_nudgePreview.isNull() || item.element.jmeno != m_selectedName)
        return stored;
    return nudgedPosition(stored, m_nudgePreview);
}

QRect MapCanvas::restingRect(const Item &item) const
{
    return item.rect.translated(ScreenX(m_view, item.element.x) - item.rect.left(),
                                ScreenY(m_view, item.element.y) - item.rect.top());
}

void MapCanvas::updateNudgePreview()
{
    // The held keys show now what their release will do: only moves the edge tests will accept count.
    QPoint preview;
    const auto found = m_indexByName.constFind(m_selectedName);
    if (found != m_indexByName.cend()) {
        const QRect resting = restingRect(m_items.at(*found));
        for (const ArrowKey key : {ArrowKey::Left, ArrowKey::Up, ArrowKey::Right, ArrowKey::Down}) {
            if (m_arrowCounts.count(key) > 0)
                preview += arrowMove(key, m_arrowCounts.count(key), resting, size(), m_view).delta;
        }
    }
    if (preview == m_nudgePreview)
        return;
    m_nudgePreview = preview;
    placeItems();
    update();
}

void MapCanvas::clearSelection()
{
    if (m_selectedName.isEmpty())
        return;
    setSelectedName(QString());
    Q_EMIT selectionCleared();
}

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
        m_captionImages.clear();
        m_smallCaptionImages.clear();
        m_labelImages.clear();
        m_captionBytes = 0;
        m_tablesDirty = true;
    }
}

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        Q_EMIT wheelZoomRequested(delta > 0, event->position().toPoint());
    event->accept();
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
    for (int i = 0; i < m_items.size(); ++i) {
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
    for (const Item &item : std::as_const(m_items)) {
        if (item.visible && item.rect.intersects(area))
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
    const QFont textFont = small ? captionFont() : font();
    const QFontMetrics metrics(textFont);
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
    if (!captionPlacement(item.element.nadpis, item.rect.left(), item.rect.top(), m_view.zoom, hostname.width(),
                          ip.width(), &place, m_captionScale))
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
    const int reach = int(qMin<qsizetype>(letters * m_captionLetterWidth, 1 << 20)) + item.rect.width();
    const int lines = 2 * m_captionLineHeight + item.rect.height();
    return item.rect.adjusted(-reach, -lines, reach, lines).intersects(area);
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
    if (element.isText()) {
        painter.setFont(labelFont(element));
        painter.setPen(Qt::black);
        painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignTop, item.labelText);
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
        const QImage sharp = m_pictures.scaled(file, int(std::ceil(item.rect.width() * m_exportPictureFactor)));
        if (!sharp.isNull()) {
            painter.drawImage(item.rect, sharp);
            return;
        }
    }
    const QImage picture =
        selected ? m_pictures.framed(file, item.rect.width()) : m_pictures.scaled(file, item.rect.width());
    if (picture.isNull()) {
        // An unreadable picture file leaves a grey outline instead of stopping the redraw.
        painter.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
        painter.drawRect(item.rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.drawImage(item.rect.topLeft(), picture);
}

} // namespace velmora

namespace velmora {

namespace {

std::optional<ArrowKey> arrowKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Right:
        return ArrowKey::Right;
    case Qt::Key_Down:
        return ArrowKey::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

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

QString MapCanvas::itemToolTip(const QString &name) const
{
    if (!m_tables || !m_tables->isOpen() || !hasItem(name))
        return {};
    QString summary = elementLinkSummary(*m_tables, name);
    summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (summary.endsWith(u'\n'))
        summary.chop(1);
    return summary;
}

bool MapCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString name = itemAt(help->pos());
        const QString tip = name.isEmpty() ? linkToolTipAt(help->pos()) : itemToolTip(name);
        // Off an item the tip belongs to the few pixels around the line that was pointed at.
        const QRect owner = name.isEmpty() ? QRect(help->pos() - QPoint(4, 4), QSize(9, 9)) : itemRect(name);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            // Both tips quote host names and interface names: shown as plain text, never as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap), this, owner);
        return true;
    }
    return QWidget::event(event);
}

bool MapCanvas::acceptsDrop(const QPoint &point) const
{
    // Only the empty canvas right of the palette takes a drop; an element, itself included, refuses it.
    return rect().contains(point) && point.x() >= m_view.paletteWidth() && itemAt(point).isEmpty();
}

QRect MapCanvas::dragGhostRect() const
{
    const auto found = m_indexByName.constFind(m_dragName);
    if (!m_dragPoint || found == m_indexByName.cend())
        return {};
    // The drop centres the element's 70 x 70 box on the mouse, so the copy is drawn there too.
    const int half = S35(m_view.zoom);
    return QRect(*m_dragPoint - QPoint(half, half), m_items.at(*found).rect.size());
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

void MapCanvas::endDrag(const QPoint &dropPoint)
{
    const QString name = m_dragName;
    update(dragGhostRect());
    m_dragPoint.reset();
    m_dragName.clear();
    unsetCursor();
    Q_EMIT elementDropped(name, dropPoint);
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QString name = itemAt(point);
    if (!name.isEmpty()) {
        if (event->button() != Qt::LeftButton)
            return;
        if (!m_dragName.isEmpty())
            endDrag(point);
        setSelectedName(name);
        // The drag starts on the press: no movement threshold.
        m_dragName = name;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::LeftButton)
        clearSelection();
    m_surfacePress = point;
    m_surfaceButton = event->button();
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragName.isEmpty()) {
        setCursor(acceptsDrop(point) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        // A translucent copy follows the mouse; the element itself stays put until the drop.
        const QRect before = dragGhostRect();
        m_dragPoint = point;
        update(before.united(dragGhostRect()));
    }
    Q_EMIT mouseMovedTo(point);
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragName.isEmpty() && event->button() == Qt::LeftButton) {
        endDrag(acceptsDrop(point) ? point : QPoint());
        return;
    }
    if (m_surfacePress && event->button() == m_surfaceButton) {
        const QPoint press = *m_surfacePress;
        m_surfacePress.reset();
        Q_EMIT surfacePressReleased(press, point);
    }
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QString name = itemAt(event->position().toPoint());
    if (name.isEmpty() || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The dialog edits the selected element, whatever came before the double click.
    setSelectedName(name);
    Q_EMIT elementDoubleClicked(name);
}

void MapCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    const QString name = itemAt(event->pos());
    const auto found = m_indexByName.constFind(name);
    if (found == m_indexByName.constEnd() || m_items.at(*found).element.isText())
        return;
    Q_EMIT contextMenuRequested(name, event->globalPos());
}

void MapCanvas::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<ArrowKey> arrow = arrowKeyOf(event->key())) {
        // Held keys repeat: every press counts and shows at once; the record moves by all of them when the key
        // is let go.
        m_arrowCounts.press(*arrow);
        if (selectionActive())
            updateNudgePreview();
        return;
    }
    if (event->key() == Qt::Key_Escape && !m_dragName.isEmpty()) {
        endDrag(QPoint());
        return;
    }
    if (event->key() == Qt::Key_Delete)
        return;
    QWidget::keyPressEvent(event);
}

void MapCanvas::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    if (const std::optional<ArrowKey> arrow = arrowKeyOf(event->key())) {
        if (!selectionActive()) {
            m_arrowCounts.reset(*arrow);
            Q_EMIT scrollStepRequested(arrowScrollStep(*arrow));
            return;
        }
        const auto found = m_indexByName.constFind(m_selectedName);
        const QRect resting = found == m_indexByName.cend() ? QRect() : restingRect(m_items.at(*found));
        const ArrowMove move = arrowMove(*arrow, m_arrowCounts.count(*arrow), resting, size(), m_view);
        if (move.accepted)
            m_arrowCounts.reset(*arrow);
        // The preview of this key ends as its move reaches the record; the redraw that follows places the item.
        m_nudgePreview = QPoint();
        updateNudgePreview();
        placeItems();
        Q_EMIT elementNudged(m_selectedName, move.delta);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (selectionActive())
            Q_EMIT deleteRequested(m_selectedName);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace velmora
