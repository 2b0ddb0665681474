#pragma once

#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace velmora::icongen {

// Every map picture is this many pixels square; the map stretches it to the element's size.
inline constexpr int PictureSize = 160;

// One colour family per device group keeps the set looking like a single diagram style.
struct Shade
{
    QColor face;
    QColor top;
    QColor side;
};

Shade networkShade();
Shade endDeviceShade();

QColor outlineColour();
// Light details on a device; never pure white, because pure white is the map's transparent colour.
QColor symbolColour();
QColor screenColour();
QColor ledGreen();
QColor ledAmber();

QPen outlinePen(qreal width = 3.0);

// A filled arrow from `from` to `to`, the head at `to`.
QPolygonF arrowPolygon(QPointF from, QPointF to, qreal shaftWidth, qreal headLength, qreal headWidth);

// Three faces of a box seen from the front, slightly from above and right; `depth` is the offset of the back edge.
struct BoxFaces
{
    QPolygonF front;
    QPolygonF top;
    QPolygonF side;
};
BoxFaces boxFaces(const QRectF &front, QPointF depth);
void drawBox(QPainter &painter, const BoxFaces &faces, const Shade &shade);

// A small round indicator lamp.
void drawLed(QPainter &painter, QPointF centre, qreal radius, const QColor &colour);

} // namespace velmora::icongen
