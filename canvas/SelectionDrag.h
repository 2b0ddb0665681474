#pragma once

#include "canvas/ViewGeometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

// The arithmetic of moving elements and the view with the mouse and the arrow keys.
namespace velmora {

// Map position of an element dropped at a canvas point: the centre of its 70 x 70 box lands on the point,
// never left of or above the map's origin. Nothing for a refused drop, which arrives as a point on an axis.
std::optional<QPoint> dropPosition(const ViewState &view, const QPoint &dropPoint);

// Map position under a canvas point, as status panel 1 shows it.
QPoint mapPositionAt(const ViewState &view, const QPoint &point);

// Scroll steps for a press and a release on the canvas surface; positive steps scroll toward the start.
QPoint pressReleaseScrollSteps(double zoom, const QPoint &press, const QPoint &release);

enum class ArrowKey { Left, Up, Right, Down };

// Presses of each arrow key counted since its last accepted release.
class ArrowCounts
{
public:
    void press(ArrowKey key) { ++m_counts[index(key)]; }
    int count(ArrowKey key) const { return m_counts[index(key)]; }
    void reset(ArrowKey key) { m_counts[index(key)] = 0; }

private:
    static int index(ArrowKey key) { return int(key); }
    std::array<int, 4> m_counts{};
};

struct ArrowMove
{
    bool accepted = false; // the edge test let the element move; the count is then spent
    QPoint delta;          // map units
};

// What releasing an arrow key does to a selected element whose item lies at itemRect on a canvas of canvasSize.
// A refused move keeps the count for the next accepted one.
ArrowMove arrowMove(ArrowKey key, int count, const QRect &itemRect, const QSize &canvasSize, const ViewState &view);

// The element's new position after an accepted move; a nudge never takes it left of or above the origin,
// where it could be neither seen nor grabbed again.
QPoint nudgedPosition(const QPoint &position, const QPoint &delta);

// One scroll step for an arrow released without a selection.
QPoint arrowScrollStep(ArrowKey key);

} // namespace velmora
