/*
 * Supplies the shared palette, pen and geometry helpers that the device drawings are built from. A
 * box is made by passing the faces from boxFaces, with a Shade, to drawBox. arrowPolygon only
 * returns a shape, and the caller fills it with its own pen and brush. Every colour helper builds
 * a new value on each call, so the helpers share no state.
 */
#include "tools/icongen/IconStyle.h"

#include <QLineF>
#include <QPainter>

namespace velmora::icongen {

Shade networkShade()
{
    return {QColor(0x2f, 0x7f, 0xc1), QColor(0x5c, 0xa2, 0xdc), QColor(0x1f, 0x5c, 0x92)};
}

Shade endDeviceShade()
{
    return {QColor(0x5d, 0x6d, 0x7e), QColor(0x8a, 0x99, 0xa8), QColor(0x42, 0x50, 0x5e)};
}

QColor outlineColour()
{
    return QColor(0x1c, 0x2b, 0x3a);
}

QColor symbolColour()
{
    return QColor(0xf1, 0xf5, 0xf9);
}

QColor screenColour()
{
    return QColor(0x8e, 0xc8, 0xee);
}

QColor ledGreen()
{
    return QColor(0x3c, 0xd0, 0x5a);
}

QColor ledAmber()
{
    return QColor(0xf2, 0xa9, 0x1e);
}

// Round joins and caps keep polygon corners from showing sharp mitre spikes at the default width
// of 3.
QPen outlinePen(qreal width)
{
    QPen pen(outlineColour(), width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QPolygonF arrowPolygon(QPointF from, QPointF to, qreal shaftWidth, qreal headLength, qreal headWidth)
{
    const QLineF axis(from, to);
    const qreal length = axis.length();
    // A zero-length arrow has no direction, so an empty polygon is returned instead of dividing by
    // a zero length.
    if (length <= 0.0)
        return {};
    // along is the unit direction and across its perpendicular; from (0,0) to (10,0) gives along
    // (1,0) and across (0,1), and neck is headLength back from the tip. The seven points run up
    // one side of the shaft, out to a head corner, to the tip and back down the other side.
    const QPointF along = (to - from) / length;
    const QPointF across(-along.y(), along.x());
    const QPointF neck = to - along * headLength;
    const qreal halfShaft = shaftWidth / 2.0;
    const qreal halfHead = headWidth / 2.0;
    return QPolygonF({from + across * halfShaft, neck + across * halfShaft, neck + across * halfHead, to,
                      neck - across * halfHead, neck - across * halfShaft, from - across * halfShaft});
}

BoxFaces boxFaces(const QRectF &front, QPointF depth)
{
    BoxFaces faces;
    faces.front = QPolygonF(front);
    // A polygon made from a rectangle repeats its first corner to close itself; dropping it leaves
    // the four corners.
    faces.front.removeLast();
    // depth is added to the top edge for the top face and to the right edge for the side face, so
    // a negative y such as (18, -44) puts both above and right of the front.
    faces.top = QPolygonF({front.topLeft(), front.topRight(), front.topRight() + depth, front.topLeft() + depth});
    faces.side =
        QPolygonF({front.topRight(), front.bottomRight(), front.bottomRight() + depth, front.topRight() + depth});
    return faces;
}

void drawBox(QPainter &painter, const BoxFaces &faces, const Shade &shade)
{
    // The front is painted last so that its whole outline lies over the edges it shares with the
    // other two faces.
    painter.setPen(outlinePen());
    painter.setBrush(shade.side);
    painter.drawPolygon(faces.side);
    painter.setBrush(shade.top);
    painter.drawPolygon(faces.top);
    painter.setBrush(shade.face);
    painter.drawPolygon(faces.front);
}

void drawLed(QPainter &painter, QPointF centre, qreal radius, const QColor &colour)
{
    painter.setPen(outlinePen(1.5));
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace velmora::icongen
