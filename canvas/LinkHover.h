#pragma once

#include <QPointF>
#include <QString>

// Finding the link under the mouse and the text of its tooltip.
namespace velmora {

// How near the mouse must come to a link's line, in pixels, to point at it.
inline constexpr double LinkHoverReach = 4.0;

// Distance from point to the segment from a to b (to a itself when both ends are one point).
double distanceToSegment(const QPointF &point, const QPointF &a, const QPointF &b);

// One end of a link as its tooltip names it.
struct LinkEndText
{
    QString hostname; // as stored, "¬" standing for a space
    QString interfaceName;
};

// "core1 (Gi0/1) – sw1 (Gi0/24)" and on a second line the link kind as the link editor names it; a missing host
// name reads as in the element tooltip, an unknown kind as its code.
QString linkToolTip(const LinkEndText &local, const LinkEndText &remote, int typ);

} // namespace velmora
