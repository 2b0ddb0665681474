#include "canvas/MapCanvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>
#include <utility>

namespace velmora {

namespace {

// Room left free around everything painted, also for the interface names at the ends of the links.
constexpr int WholeMapMargin = 20;
// The resolution of the element pictures in a picture of the whole map, on paper or zoomed in.
constexpr double ExportPictureDpi = 300.0;

// How many scroll steps of 70 pixels (at 100 %) move an edge at least margin pixels inside the picture.
int stepsToShift(int edge)
{
    return edge >= WholeMapMargin ? 0 : int(std::ceil((WholeMapMargin - edge) / 70.0));
}

} // namespace

ViewState MapCanvas::wholeMapView(QSize *size)
{
    if (m_tablesDirty)
        readTables();
    ViewState view = m_view;
    view.zoom = 1.0;
    view.scrollX = 0;
    view.scrollY = 0;
    view.paletteShown = false;
    view.showRaster = false;

    // Everything painted lies in the boxes and beside them in the captions; both are measured as painted.
    const QFontMetrics metrics(font());
    QRect bounds;
    for (const Item &item : std::as_const(m_items)) {
        const Element &element = item.element;
        const bool fitted = element.isText() && !item.labelSize.isEmpty();
        const QRect box(element.x, element.y, fitted ? item.labelSize.width() : 70,
                        fitted ? item.labelSize.height() : 70);
        bounds |= box;
        if (element.isText())
            continue;
        const bool hasHostname = view.showHostnames && !item.hostnameText.isEmpty();
        const bool hasIp = view.showIPs && !element.ip.isEmpty();
        const int hostnameWidth = hasHostname ? qMax(1, metrics.horizontalAdvance(item.hostnameText)) : 0;
        const int ipWidth = hasIp ? qMax(1, metrics.horizontalAdvance(element.ip)) : 0;
        CaptionPlacement place;
        if (!captionPlacement(element.nadpis, element.x, element.y, 1.0, hostnameWidth, ipWidth, &place))
            continue;
        if (hasHostname)
            bounds |= QRect(place.hostname, QSize(hostnameWidth, metrics.height()));
        if (hasIp)
            bounds |= QRect(place.ip, QSize(ipWidth, metrics.height()));
    }
    if (bounds.isEmpty()) {
        *size = QSize(2 * WholeMapMargin, 2 * WholeMapMargin);
        return view;
    }
    // Scrolling back by whole steps moves what lies left of or above the map's origin into the picture.
    view.scrollX = -stepsToShift(bounds.left());
    view.scrollY = -stepsToShift(bounds.top());
    const QPoint shift(ScreenX(view, 0), ScreenY(view, 0));
    const QRect shifted = bounds.translated(shift);
    *size = QSize(shifted.right() + 1 + WholeMapMargin, shifted.bottom() + 1 + WholeMapMargin);
    return view;
}

QSize MapCanvas::wholeMapSize()
{
    QSize size;
    wholeMapView(&size);
    return size;
}

void MapCanvas::paintWholeMap(QPainter &painter)
{
    QSize size;
    const ViewState whole = wholeMapView(&size);
    // The items are placed for the whole map only while it is painted; nobody outside sees the detour.
    const QSignalBlocker quiet(this);
    const ViewState shown = std::exchange(m_view, whole);
    const QString selected = std::exchange(m_selectedName, QString());
    const QPoint nudge = std::exchange(m_nudgePreview, QPoint());
    m_captionsAsText = true;
    const QTransform toDevice = painter.deviceTransform();
    const int dpi = painter.device() ? qMax(1, painter.device()->logicalDpiX()) : 96;
    m_exportPictureFactor = qMax(1.0, std::hypot(toDevice.m11(), toDevice.m12()) * ExportPictureDpi / dpi);
    placeItems();
    paintMap(painter, size);
    m_captionsAsText = false;
    m_exportPictureFactor = 1.0;
    m_view = shown;
    m_selectedName = selected;
    m_nudgePreview = nudge;
    placeItems();
}

} // namespace velmora
