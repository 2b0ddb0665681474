/*
 * Holds the arithmetic between map units and screen pixels for a ViewState. It also places
 * captions and new elements, computes scroll ranges and positions, steps the zoom with its status
 * text, and decodes stored texts. A scroll offset is whole steps of 70 / zoom pixels plus the
 * shift pixels, and ScreenX/Y, OX/OY and autoPlacement() all use that same offset. Most results
 * are truncated toward zero with trunc().
 */
#include "canvas/ViewGeometry.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

int trunc(double value)
{
    // Truncation toward zero turns −1.5 into −1, not −2.
    return static_cast<int>(std::trunc(value));
}

// Zoom steps are added in extended precision and stored back as a double, which keeps 0.1 steps on round values.
double addStep(double zoom, long double step)
{
    return static_cast<double>(static_cast<long double>(zoom) + step);
}

} // namespace

int ScreenX(const ViewState &view, int x)
{
    // For example, at zoom 1 with scrollX 2, shiftX 5 and the palette shown, map x 300 lands at
    // 300 − 140 − 5 + 100 = 255.
    return trunc(x * view.zoom - view.scrollX * 70 / view.zoom - view.shiftX + view.paletteWidth());
}

int ScreenY(const ViewState &view, int y)
{
    return trunc(y * view.zoom - view.scrollY * 70 / view.zoom - view.shiftY);
}

int S70(double zoom)
{
    return trunc(70 * zoom);
}

int S35(double zoom)
{
    return trunc(35 * zoom);
}

int OX(const ViewState &view)
{
    return trunc(70 * view.scrollX / view.zoom) + view.shiftX;
}

int OY(const ViewState &view)
{
    return trunc(70 * view.scrollY / view.zoom) + view.shiftY;
}

bool isElementVisible(const ViewState &view, int x, int y)
{
    return ScreenX(view, x) >= view.paletteWidth() && ScreenY(view, y) >= 0;
}

bool captionPlacement(int nadpis, int left, int top, double zoom, int hostnameWidth, int ipWidth,
                      CaptionPlacement *placement, double textScale)
{
    const int s70 = S70(zoom);
    const int s35 = S35(zoom);
    // Half-widths truncate, and pixel offsets stay exact at scale 1 but otherwise round; at scale
    // 0.65, 35 becomes 23.
    const auto half = [](int width) { return trunc(width * 0.5); };
    const auto px = [textScale](int pixels) { return textScale == 1.0 ? pixels : int(std::lround(pixels * textScale)); };
    // Captions are centred over the box (0) or under it (2). At 1 they start half a box past its
    // right edge; at 3 they end one box width left of its left edge.
    switch (nadpis) {
    case 0:
        *placement = {{left + s35 - half(hostnameWidth), top - px(35)}, {left + s35 - half(ipWidth), top - px(20)}};
        return true;
    case 1:
        *placement = {{left + s70 + s35, top + s35 - px(15)}, {left + s70 + s35, top + s35}};
        return true;
    case 2:
        *placement = {{left + s35 - half(hostnameWidth), top + s70},
                      {left + s35 - half(ipWidth), top + s70 + px(15)}};
        return true;
    case 3:
        *placement = {{left - s70 - hostnameWidth, top + s35 - px(15)}, {left - s70 - ipWidth, top + s35}};
        return true;
    default:
        return false;
    }
}

LinkPen linkPen(int typ)
{
    switch (typ) {
    case 10:
        return {Qt::red, Qt::SolidLine};
    case 20:
        return {Qt::blue, Qt::DotLine};
    case 30:
        return {Qt::black, Qt::DashLine};
    default:
        return {Qt::black, Qt::SolidLine};
    }
}

QList<QPoint> rasterPoints(double zoom, int paletteWidth, int width, int height)
{
    QList<QPoint> points;
    // The loops run inclusive, so a 700-pixel width at zoom 1 gives 10 columns but 11 x positions,
    // from paletteWidth + 10 onward.
    const int columns = trunc(width / (70 * zoom));
    const int rows = trunc(height / (70 * zoom));
    points.reserve((columns + 1) * (rows + 1));
    for (int i = 0; i <= columns; ++i) {
        for (int j = 0; j <= rows; ++j)
            points.append(QPoint(paletteWidth + 10 + trunc(70 * i * zoom), trunc(70 * j * zoom)));
    }
    return points;
}

int scrollMaximum(double zoom)
{
    // For example, zoom 1 gives (10 − 3) × 5 = 35, zoom 0.3 gives 0 and zoom 2 gives 85.
    return trunc((10 * zoom - 3) * 5);
}

int scrollMaximumToReach(double zoom, int farEdge, int visiblePixels)
{
    // A step scrolls 70 / zoom pixels, so the far edge at farEdge x zoom pixels needs this many steps to
    // come within the visible width; one more covers the truncation of the offset.
    const double overhang = (farEdge + MapEdgeMargin) * zoom - qMax(0, visiblePixels);
    // For example, zoom 1, farEdge 3000 and 800 visible pixels give an overhang of 2270, so needed
    // = ceil(32.4) + 1 = 34, and scrollMaximum's 35 still wins.
    const int needed = overhang <= 0 ? 0 : int(std::ceil(overhang * zoom / 70.0)) + 1;
    return qMax(scrollMaximum(zoom), needed);
}

double captionTextScale(double zoom)
{
    return std::clamp(zoom, MinCaptionTextScale, 1.0);
}

double scrollOffset(double zoom, int steps, int shift)
{
    return trunc(70 * steps / zoom) + shift;
}

ScrollRange scrollRangeFor(double zoom, int low, int high, int visiblePixels)
{
    const double half = qMax(0, visiblePixels) / 2.0;
    const double step = 70 / zoom;
    const double lowest = qMin(low, 0) - half;
    const double highest = qMax(high, qMax(0, visiblePixels)) - half;
    // For example, zoom 1, low 0, high 1000 and 800 visible pixels give −400 / 70 → −6 and 600 /
    // 70 → 9, so the range is −6 to 9.
    return {int(std::floor(lowest / step)), int(std::ceil(highest / step))};
}

ScrollPosition scrollPositionFor(double zoom, double offset, const ScrollRange &range)
{
    const double step = 70 / zoom;
    const double lowest = scrollOffset(zoom, range.minimum, 0);
    const double highest = scrollOffset(zoom, range.maximum, 0);
    // qMax keeps the clamp bounds ordered, as std::clamp requires, even for an inverted range.
    offset = std::clamp(offset, lowest, qMax(lowest, highest));
    ScrollPosition position;
    // For example, at zoom 1 an offset of 150 becomes 2 whole steps (140) and a shift of 10.
    position.steps = std::clamp(int(std::floor(offset / step)), range.minimum, range.maximum);
    position.shift = int(std::lround(offset - scrollOffset(zoom, position.steps, 0)));
    return position;
}

double fitZoom(const QSize &extent, const QSize &visible)
{
    if (extent.isEmpty() || visible.isEmpty())
        return 1.0;
    const double fit = qMin(double(visible.width()) / extent.width(), double(visible.height()) / extent.height());
    // The epsilon keeps a ratio such as 0.57 from landing a hair under 57 percent and flooring to
    // 56. The result is then held between MinZoom and MaxZoom.
    return std::clamp(std::floor(fit * 100 + 1e-9) / 100, MinZoom, MaxZoom);
}

QString zoomCommandStatusText(double zoom)
{
    // Fifteen significant digits hide binary noise, so 1.1 × 100 prints as 110, with the locale's
    // decimal separator.
    return QStringLiteral("Zoom: ") + QLocale().toString(zoom * 100, 'g', 15) + QLatin1Char('%');
}

QString wheelZoomStatusText(double zoom)
{
    // std::rint rounds halves to the even neighbour under the default rounding mode.
    return QStringLiteral("Zoom: ") + QString::number(static_cast<long long>(std::rint(zoom * 100))) + QLatin1Char('%');
}

ZoomStep applyZoomCommand(double zoom, ZoomCommand command)
{
    const bool forward = command == ZoomCommand::ZoomIn || command == ZoomCommand::WheelForward;
    ZoomStep step;
    step.zoom = addStep(zoom, forward ? 0.1L : -0.1L);
    if (forward && step.zoom > MaxZoom) {
        step.zoom = MaxZoom;
        step.limited = true;
    } else if (!forward && step.zoom < MinZoom) {
        step.zoom = MinZoom;
        step.limited = true;
    }
    // A clamped step that still moved the zoom (from a value read off the settings) must show the new zoom too.
    step.redraw = step.zoom != zoom;
    const bool wheel = command == ZoomCommand::WheelForward || command == ZoomCommand::WheelBack;
    // The menu commands always refresh the scroll range, while the wheel does so only when the
    // zoom actually changed.
    step.updateScrollRange = wheel ? step.redraw : true;
    step.statusText = wheel ? wheelZoomStatusText(step.zoom) : zoomCommandStatusText(step.zoom);
    return step;
}

QPoint autoPlacement(const ViewState &view, int n)
{
    const double z = view.zoom;
    // Elements sit MapRowSpacing × zoom pixels apart, truncated; at zoom 1 the n-th is 80·n pixels
    // right of the first.
    const int x = trunc((n * trunc(MapRowSpacing * z) + 70 * view.scrollX / z + view.shiftX + 35) / z);
    const int y = trunc((S35(z) + OY(view)) / z);
    return {x, y};
}

QPoint palettePlacement(const ViewState &view)
{
    const double z = view.zoom;
    const int x = trunc((70 * view.scrollX / z + view.shiftX + 35) / z);
    const int y = trunc((S35(z) + OY(view)) / z);
    return {x, y};
}

QString hostnameCaption(const QString &hostname)
{
    QString caption = hostname;
    return caption.replace(QChar(0x00AC), QLatin1Char(' '));
}

QString textLabelCaption(const QString &text)
{
    QString caption = text;
    // Line breaks are replaced first, so both markers are decoded independently.
    caption.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return caption.replace(QChar(0x00AC), QLatin1Char(' '));
}

int textLabelFontSize(const QString &url)
{
    bool ok = false;
    const int size = url.trimmed().toInt(&ok);
    // Only whole numbers from 1 to 500 are taken, after trimming, so " 24 " gives 24, while "0" or
    // "600" gives 16.
    return ok && size > 0 && size <= 500 ? size : 16;
}

} // namespace velmora
