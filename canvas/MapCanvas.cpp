// The canvas's items: the mirror of the tables, where each item is placed, the selection and the arrow-key preview.
#include "canvas/MapCanvas.h"

#include "canvas/FreeSpots.h"
#include "model/MapTables.h"

#include <QTimer>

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
    itemsChanged();
    if (!m_tables || !m_tables->isOpen())
        return;

    const QList<Element> elements = m_tables->elements();
    m_items.reserve(elements.size());
    for (const Element &element : elements) {
        m_indexByName.insert(element.jmeno, int(m_items.size()));
        if (!m_indexById.contains(element.id))
            m_indexById.insert(element.id, int(m_items.size()));
        m_items.append(makeItem(element));
        if (!element.show)
            m_pendingItems = true;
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
    item.unplacedIn = m_placeGeneration;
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
    if (!now.show)
        m_pendingItems = true;
    // One moved record leaves the grids as they are; it and its links are looked at apart until they are made again.
    m_pictureBoundsDirty = true;
    m_extents.clear();
    loosenItem(*found);
    dropStalePictureOverride(now.jmeno);
}

void MapCanvas::itemsChanged()
{
    m_pictureBoundsDirty = true;
    m_gridDirty = true;
    m_extents.clear();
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
    if (!m_pendingItems)
        return;
    m_pendingItems = false;
    std::optional<FreeSpots> spots;
    QList<Element> placed;
    bool marked = false;
    for (Item &item : m_items) {
        Element &element = item.element;
        if (element.show)
            continue;
        element.show = true;
        marked = true;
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
            placed.append(element);
        }
    }
    if (!marked || !m_tables)
        return;
    itemsChanged();
    // The items are the tables' records: every record not shown yet is one of those just marked.
    m_writingTables = true;
    m_tables->markShown(placed);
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
    // The items' places follow from this view when asked (rectOf()), so placing them costs nothing per item.
    m_placedView = m_view;
    m_placedNudge = m_nudgePreview;
    m_placedSelected = m_selectedName;
    ++m_placeGeneration;
    refreshPictureBounds();
    QRect bounds = m_pictureBounds;
    for (const int i : std::as_const(m_textItems)) {
        const Item &item = m_items.at(i);
        bounds |= QRect(QPoint(item.element.x, item.element.y), item.labelSize / m_view.zoom);
    }
    if (bounds != m_boxBounds) {
        m_boxBounds = bounds;
        Q_EMIT mapBoundsChanged();
    }
}

void MapCanvas::refreshPictureBounds()
{
    if (!m_pictureBoundsDirty)
        return;
    m_pictureBoundsDirty = false;
    m_pictureBounds = QRect();
    m_textItems.clear();
    m_mostCaptionLetters = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        if (item.element.isText() && !item.labelSize.isEmpty())
            m_textItems.append(i);
        else
            m_pictureBounds |= QRect(item.element.x, item.element.y, 70, 70);
        if (!item.element.isText())
            m_mostCaptionLetters = qMax(m_mostCaptionLetters, qMax(item.hostnameText.size(), item.element.ip.size()));
    }
}

QRect MapCanvas::mapExtent(double zoom)
{
    if (m_tablesDirty)
        redrawMap();
    // Every zoom step asks for the scroll range; the answer stays the same until the items change.
    const QString key = QString::number(zoom, 'g', 17) + QLatin1Char(m_view.showHostnames ? 'h' : '-') +
                        QLatin1Char(m_view.showIPs ? 'i' : '-');
    const auto known = m_extents.constFind(key);
    if (known != m_extents.cend())
        return *known;
    const QFontMetrics metrics(font());
    const double scale = captionTextScale(zoom);
    const int lineHeight = int(std::ceil(metrics.height() * scale));
    const int size = S70(zoom);
    refreshPictureBounds();
    QRect extent;
    if (!m_pictureBounds.isNull() && size > 0) {
        // A picture's place, int(x * zoom), never decreases with x: the outermost pictures bound all the others.
        const QPoint first(int(m_pictureBounds.left() * zoom), int(m_pictureBounds.top() * zoom));
        const QPoint last(int((m_pictureBounds.right() - 69) * zoom), int((m_pictureBounds.bottom() - 69) * zoom));
        extent = QRect(first, QSize(last.x() - first.x() + size, last.y() - first.y() + size));
    }
    for (const int i : std::as_const(m_textItems)) {
        const Item &item = m_items.at(i);
        extent |= QRect(QPoint(int(item.element.x * zoom), int(item.element.y * zoom)), item.labelSize);
    }
    const qsizetype mostLetters = m_mostCaptionLetters;
    // Measuring a caption means shaping its text, which for every caption of a big map costs more than the rest
    // of the first redraw. A caption is never wider than one more of the font's widest letter than it has letters,
    // so one whose widest possible place already lies within the extent cannot widen it and is not measured: on a
    // big map only the captions along its edges are.
    const qint64 letterWidth = metrics.maxWidth();
    const auto widest = [&](qsizetype letters) {
        return int(std::ceil(double(qMin<qint64>(letters + 1, 1 << 20) * letterWidth) * scale));
    };
    // Captions lie beside, above or below their picture, at most this far from its top-left corner.
    const qint64 reachLimit = 2 * qint64(size) + widest(mostLetters) + 2 * lineHeight + 40;
    const int farthest = int(qMin<qint64>(reachLimit, 1 << 29));
    // Nothing of a picture this far inside the extent can reach out of it (a small map has no such inside).
    const QRect inner = extent.adjusted(farthest, farthest, -farthest, -farthest);
    const bool hasInner = inner.isValid();
    // On a big map only the items near its edges are looked at; the test below still decides for each of them.
    std::vector<int> edgeItems;
    // Map units whose place at this zoom surely lies within the inner rectangle (int() moves it less than 1).
    const QRect innerUnits =
        hasInner
            ? QRect(QPoint(int(std::ceil((inner.left() + 1) / zoom)) + 1, int(std::ceil((inner.top() + 1) / zoom)) + 1),
                    QPoint(int(std::floor((inner.right() - 1) / zoom)) - 1,
                           int(std::floor((inner.bottom() - 1) / zoom)) - 1))
            : QRect();
    itemsOutside(innerUnits, edgeItems);
    for (const int index : edgeItems) {
        Item &item = m_items[index];
        const Element &element = item.element;
        if (element.isText())
            continue;
        const int left = int(element.x * zoom);
        const int top = int(element.y * zoom);
        if (hasInner && inner.contains(left, top))
            continue;
        const bool hasHostname = m_view.showHostnames && !item.hostnameText.isEmpty();
        const bool hasIp = m_view.showIPs && !element.ip.isEmpty();
        if (!hasHostname && !hasIp)
            continue;
        CaptionPlacement place;
        const int hostnameBound = hasHostname ? widest(item.hostnameText.size()) : 0;
        const int ipBound = hasIp ? widest(element.ip.size()) : 0;
        if (!captionPlacement(element.nadpis, left, top, zoom, hostnameBound, ipBound, &place, scale))
            continue;
        QRect reach;
        if (hasHostname)
            reach |= QRect(place.hostname, QSize(hostnameBound, lineHeight));
        if (hasIp)
            reach |= QRect(place.ip, QSize(ipBound, lineHeight));
        if (extent.contains(reach))
            continue;
        if (hasHostname && item.hostnameWidth < 0)
            item.hostnameWidth = metrics.horizontalAdvance(item.hostnameText);
        if (hasIp && item.ipWidth < 0)
            item.ipWidth = metrics.horizontalAdvance(element.ip);
        const int hostnameWidth = hasHostname ? int(std::ceil(item.hostnameWidth * scale)) : 0;
        const int ipWidth = hasIp ? int(std::ceil(item.ipWidth * scale)) : 0;
        captionPlacement(element.nadpis, left, top, zoom, hostnameWidth, ipWidth, &place, scale);
        if (hasHostname)
            extent |= QRect(place.hostname, QSize(hostnameWidth, lineHeight));
        if (hasIp)
            extent |= QRect(place.ip, QSize(ipWidth, lineHeight));
    }
    m_extents.insert(key, extent);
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
    std::vector<int> near;
    itemCandidates(QRect(point, QSize(1, 1)), near);
    for (auto it = near.crbegin(); it != near.crend(); ++it) {
        const Item &item = m_items.at(*it);
        if (visibleOf(item) && rectOf(item).contains(point))
            return item.element.jmeno;
    }
    return {};
}

QRect MapCanvas::itemRect(const QString &name) const
{
    const auto found = m_indexByName.constFind(name);
    return found == m_indexByName.constEnd() ? QRect() : rectOf(m_items.at(*found));
}

bool MapCanvas::isItemVisible(const QString &name) const
{
    const auto found = m_indexByName.constFind(name);
    return found != m_indexByName.constEnd() && visibleOf(m_items.at(*found));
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
    const QRect rect = rectOf(item);
    return rect.translated(ScreenX(m_view, item.element.x) - rect.left(), ScreenY(m_view, item.element.y) - rect.top());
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

} // namespace velmora
