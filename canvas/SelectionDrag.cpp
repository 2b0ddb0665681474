/*
 * Converts between canvas pixels and map positions for drops, the status panel and
 * press-and-release scrolling, using the OX/OY offsets and the zoom. It also decides arrow-key
 * effects: arrowMove() tests the edge, nudgedPosition() keeps the result at or past the origin,
 * and arrowScrollStep() scrolls when nothing is selected.
 */
#include "canvas/SelectionDrag.h"

#include <cmath>

namespace velmora {

namespace {

// Rounds to the nearest integer, halves to the even one (the default rounding mode).
int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

std::optional<QPoint> dropPosition(const ViewState &view, const QPoint &dropPoint)
{
    // Either coordinate being zero marks a refused drop.
    if (dropPoint.x() == 0 || dropPoint.y() == 0)
        return std::nullopt;
    const double zoom = view.zoom;
    // For example, at zoom 1 with OX 0 and the palette shown, a drop at x 135 gives 135 − 35 =
    // 100, minus the 100-pixel palette, so the element lands at map x 0; negatives are clamped to
    // 0 below.
    int x = int((OX(view) + dropPoint.x() - 35 * zoom) / zoom);
    if (view.paletteShown)
        x -= int(PaletteWidth / zoom);
    const int y = int((OY(view) + dropPoint.y() - 35 * zoom) / zoom);
    return QPoint(qMax(0, x), qMax(0, y));
}

QPoint mapPositionAt(const ViewState &view, const QPoint &point)
{
    // The inverse of ScreenX and ScreenY: the scroll offset in pixels is undone by the zoom with the point.
    const double zoom = view.zoom;
    const int x = int((point.x() - view.paletteWidth() + OX(view)) / zoom);
    const int y = int((point.y() + OY(view)) / zoom);
    return {x, y};
}

QPoint pressReleaseScrollSteps(double zoom, const QPoint &press, const QPoint &release)
{
    const int dx = int((release.x() - press.x()) / zoom);
    const int dy = int((release.y() - press.y()) / zoom);
    // dx is already in map units, and one scroll step is 70 / zoom of them. At zoom 2, a 105-pixel
    // drag gives dx 52 and a step of 35, so 1.49 rounds to 1 step.
    const double step = 70 / zoom;
    return {roundHalfEven(dx / step), roundHalfEven(dy / step)};
}

ArrowMove arrowMove(ArrowKey key, int count, const QRect &itemRect, const QSize &canvasSize, const ViewState &view)
{
    ArrowMove move;
    switch (key) {
    case ArrowKey::Left:
        // Left is allowed only while the item's left edge is still right of the palette, and Up
        // only while it is below the window top.
        move.accepted = itemRect.left() > view.paletteWidth();
        move.delta = QPoint(-count, 0);
        break;
    case ArrowKey::Up:
        move.accepted = itemRect.top() > 0;
        move.delta = QPoint(0, -count);
        break;
    case ArrowKey::Right:
        // Right and Down stop once the item's edge is within one scaled 70-unit box of the
        // canvas's far edge.
        move.accepted = canvasSize.width() - 70 * view.zoom > itemRect.left();
        move.delta = QPoint(count, 0);
        break;
    case ArrowKey::Down:
        move.accepted = canvasSize.height() - 70 * view.zoom > itemRect.top();
        move.delta = QPoint(0, count);
        break;
    }
    // A refused move yields no delta, and the caller keeps the count.
    if (!move.accepted)
        move.delta = QPoint();
    return move;
}

QPoint nudgedPosition(const QPoint &position, const QPoint &delta)
{
    const QPoint moved = position + delta;
    return {qMax(0, moved.x()), qMax(0, moved.y())};
}

QPoint arrowScrollStep(ArrowKey key)
{
    switch (key) {
    case ArrowKey::Left:
        return {-1, 0};
    case ArrowKey::Up:
        return {0, -1};
    case ArrowKey::Right:
        return {1, 0};
    case ArrowKey::Down:
        return {0, 1};
    }
    // Reached only for a value outside the four keys, which scrolls nothing.
    return {};
}

} // namespace velmora
