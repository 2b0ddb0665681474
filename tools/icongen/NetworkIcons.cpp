/*
 * Paints the network device pictures into the 160 x 160 area, each function with fixed coordinates
 * and its own pens and brushes. Round bodies come from drawDisc and boxy ones from boxFaces and
 * drawBox. Symbols are then drawn under a transform so they seem to lie on the lid or top face.
 * save and restore bracket each transform so that later steps draw in picture pixels again. Pen
 * and brush are left changed afterwards.
 */
#include "tools/icongen/NetworkIcons.h"

#include "tools/icongen/IconStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace velmora::icongen {

namespace {

// A thin outline with the light fill keeps the arrows readable on the blue faces.
void drawSymbolArrow(QPainter &painter, QPointF from, QPointF to, qreal shaft, qreal head, qreal headWidth)
{
    painter.setPen(outlinePen(1.5));
    painter.setBrush(symbolColour());
    painter.drawPolygon(arrowPolygon(from, to, shaft, head, headWidth));
}

// Angles run counter-clockwise from the +x axis about the origin; y is negated because screen y
// grows downward, so 90 degrees gives (0, -radius), straight up.
QPointF onCircle(qreal radius, qreal degrees)
{
    const qreal radians = degrees * M_PI / 180.0;
    return {radius * std::cos(radians), -radius * std::sin(radians)};
}

// A flat cylinder seen from above: the router's body and the access point's base.
void drawDisc(QPainter &painter, const Shade &shade, QPointF topCentre, qreal radiusX, qreal radiusY, qreal height)
{
    // The body runs down the left side, along the lower half of the bottom ellipse (from 180
    // degrees, sweeping 180), up the right side and back. The lid ellipse painted afterwards
    // covers its straight top edge.
    QPainterPath body;
    body.moveTo(topCentre.x() - radiusX, topCentre.y());
    body.lineTo(topCentre.x() - radiusX, topCentre.y() + height);
    body.arcTo(QRectF(topCentre.x() - radiusX, topCentre.y() + height - radiusY, 2 * radiusX, 2 * radiusY), 180, 180);
    body.lineTo(topCentre.x() + radiusX, topCentre.y());
    body.closeSubpath();
    painter.setPen(outlinePen());
    painter.setBrush(shade.face);
    painter.drawPath(body);
    painter.setBrush(shade.top);
    painter.drawEllipse(topCentre, radiusX, radiusY);
}

} // namespace

void drawRouter(QPainter &painter)
{
    const Shade shade = networkShade();
    const QPointF topCentre(80, 60);
    const qreal radiusX = 64;
    const qreal radiusY = 30;
    const qreal height = 40;

    drawDisc(painter, shade, topCentre, radiusX, radiusY, height);

    // Two arrows point in and two point out, flattened onto the lid like the classic router symbol.
    painter.save();
    painter.translate(topCentre);
    // Scaling y by 30/64 squashes circles about the lid centre to the lid's shape, so an arrow end
    // at radius 56 lands at most 26.25 above or below the centre, inside the 30 high lid.
    painter.scale(1.0, radiusY / radiusX);
    const qreal inner = 12;
    const qreal outer = 56;
    // The 135 and 315 degree arrows run from outer to inner radius and point in; the 45 and 225
    // ones run outward. Each is 44 long with a 20 long head.
    drawSymbolArrow(painter, onCircle(outer, 135), onCircle(inner, 135), 11, 20, 30);
    drawSymbolArrow(painter, onCircle(outer, 315), onCircle(inner, 315), 11, 20, 30);
    drawSymbolArrow(painter, onCircle(inner, 45), onCircle(outer, 45), 11, 20, 30);
    drawSymbolArrow(painter, onCircle(inner, 225), onCircle(outer, 225), 11, 20, 30);
    painter.restore();
}

void drawSwitch(QPainter &painter)
{
    const QRectF front(14, 84, 114, 36);
    const QPointF depth(18, -44);
    const BoxFaces faces = boxFaces(front, depth);
    drawBox(painter, faces, networkShade());

    // Arrows drawn in the top face's own coordinates, so that they lie flat on it.
    QTransform onTop;
    // The reversed corner order puts unit (0,0) on the back-left corner and (0,1) on the
    // front-left one. Symbol x then runs left to right across the face and y runs from the back
    // edge to the front.
    QTransform::quadToQuad(QPolygonF({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                           QPolygonF({faces.top.at(3), faces.top.at(2), faces.top.at(1), faces.top.at(0)}), onTop);
    painter.save();
    // true combines the face mapping with the painter's current transform instead of replacing it.
    painter.setTransform(onTop, true);
    // The width is in unit-square units, so it scales with the face: 0.012 of the 114 pixel front
    // width is about 1.4 pixels.
    painter.setPen(QPen(outlineColour(), 0.012));
    painter.setBrush(symbolColour());
    // Each row is a pair of arrows facing each other with a 0.04 gap, the meeting point right of
    // centre in the upper row and left of centre in the lower.
    painter.drawPolygon(arrowPolygon({0.10, 0.30}, {0.62, 0.30}, 0.13, 0.13, 0.30));
    painter.drawPolygon(arrowPolygon({0.90, 0.30}, {0.66, 0.30}, 0.13, 0.13, 0.30));
    painter.drawPolygon(arrowPolygon({0.90, 0.72}, {0.38, 0.72}, 0.13, 0.13, 0.30));
    painter.drawPolygon(arrowPolygon({0.10, 0.72}, {0.34, 0.72}, 0.13, 0.13, 0.30));
    painter.restore();

    // A row of ports on the front.
    painter.setPen(outlinePen(1.5));
    painter.setBrush(QColor(0x16, 0x3d, 0x62));
    // Ports step 12.5 from x 22; the eighth spans 109.5 to 118.5, inside the front's right edge at
    // 128.
    for (int port = 0; port < 8; ++port)
        painter.drawRect(QRectF(22 + port * 12.5, 96, 9, 8));
    drawLed(painter, QPointF(24, 112), 2.5, ledGreen());
}

void drawAccessPoint(QPainter &painter)
{
    const Shade shade = networkShade();
    const QPointF topCentre(80, 104);
    const qreal radiusX = 52;
    const qreal radiusY = 17;
    const qreal height = 16;

    drawDisc(painter, shade, topCentre, radiusX, radiusY, height);
    drawLed(painter, topCentre, 5, ledGreen());

    // Radio waves rising from the device, outlined so that they stay crisp when scaled down.
    const QPointF waveCentre(80, 90);
    // Rings of radius 22, 41 and 60 share a centre just above the lid centre. Each arc spans 42 to
    // 138 degrees, 96 degrees centred on straight up.
    for (int ring = 0; ring < 3; ++ring) {
        const qreal radius = 22 + ring * 19;
        const QRectF box(waveCentre.x() - radius, waveCentre.y() - radius, 2 * radius, 2 * radius);
        QPainterPath arc;
        // Moving to the arc start first keeps arcTo from drawing a line from the path's origin.
        arc.arcMoveTo(box, 42);
        arc.arcTo(box, 42, 96);
        painter.setPen(QPen(outlineColour(), 11, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // A wide dark stroke under a narrower stroke in the lid shade gives each wave an outline.
        painter.drawPath(arc);
        painter.setPen(QPen(shade.top, 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arc);
    }
}

void drawFirewall(QPainter &painter)
{
    const QRectF front(22, 42, 102, 92);
    const BoxFaces faces = boxFaces(front, QPointF(16, -16));
    const QColor mortar(0xd8, 0xd0, 0xc4);
    const QColor brick(0xc2, 0x4e, 0x36);
    const QColor brickTop(0xd9, 0x74, 0x5c);
    const QColor brickSide(0x93, 0x36, 0x24);
    drawBox(painter, faces, {mortar, brickTop, brickSide});

    painter.save();
    // Bricks are clipped to just inside the front so that partial bricks at the row ends stop at
    // the outline.
    painter.setClipRect(front.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setPen(outlinePen(1.5));
    painter.setBrush(brick);
    const qreal rowHeight = front.height() / 5.0;
    const qreal brickWidth = 34;
    for (int row = 0; row < 5; ++row) {
        const qreal y = front.top() + row * rowHeight;
        // With rowHeight 18.4, even rows put bricks at x 22, 56 and 90, and odd rows start half a
        // brick earlier at 5, 39, 73 and 107. The loop stops once x reaches the right edge and the
        // clip trims the overhang. The 2 pixel inset shows the mortar between bricks.
        const qreal shift = (row % 2 == 0) ? 0.0 : -brickWidth / 2.0;
        for (qreal x = front.left() + shift; x < front.right(); x += brickWidth)
            painter.drawRoundedRect(QRectF(x + 2, y + 2, brickWidth - 4, rowHeight - 4), 2, 2);
    }
    painter.restore();
    // Redraws the front outline over the bricks' clipped edges.
    painter.setPen(outlinePen());
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(faces.front);
}

void drawModem(QPainter &painter)
{
    const QRectF front(18, 78, 110, 42);
    const BoxFaces faces = boxFaces(front, QPointF(16, -22));

    // The antenna stands behind the box, so it is painted first.
    painter.setPen(QPen(outlineColour(), 8, Qt::SolidLine, Qt::RoundCap));
    // The antenna foot at (122, 66) lies inside the top face that is painted next, which hides the
    // lower end.
    painter.drawLine(QPointF(122, 66), QPointF(130, 22));
    painter.setPen(QPen(QColor(0x44, 0x55, 0x66), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(122, 66), QPointF(130, 22));

    drawBox(painter, faces, networkShade());

    // A carrier wave on the left and the status lamps on the right tell a modem apart from other boxes.
    QPainterPath wave;
    wave.moveTo(28, 99);
    // 32 steps of 1.25 cover x 28 to 68, and sin(step * pi / 8) repeats every 16 steps, so the
    // line makes two full waves of height 8 about y 99.
    for (int step = 1; step <= 32; ++step) {
        const qreal x = 28 + step * 1.25;
        wave.lineTo(x, 99 - 8 * std::sin(step * M_PI / 8.0));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outlineColour(), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);
    painter.setPen(QPen(symbolColour(), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(wave);

    const QColor lamps[] = {ledGreen(), ledGreen(), ledAmber(), ledGreen(), QColor(0x9a, 0xa8, 0xb5)};
    // Five lamps at x 80 to 120 sit on the front's middle line.
    for (int lamp = 0; lamp < 5; ++lamp)
        drawLed(painter, QPointF(80 + lamp * 10, 99), 3.5, lamps[lamp]);
}

void drawCloud(QPainter &painter)
{
    QPainterPath cloud;
    cloud.addEllipse(QPointF(46, 96), 28, 26);
    cloud.addEllipse(QPointF(78, 72), 34, 32);
    cloud.addEllipse(QPointF(114, 88), 28, 27);
    cloud.addEllipse(QPointF(124, 108), 22, 20);
    cloud.addRoundedRect(QRectF(22, 92, 120, 36), 18, 18);
    cloud.setFillRule(Qt::WindingFill);
    // Winding fill makes the overlapping shapes one area, and simplified() merges them into a
    // single outline so the pen traces only the outer edge.
    const QPainterPath outline = cloud.simplified();

    // The gradient runs from y 40, the top of the middle ellipse, to near the bottom of the
    // rounded base at 128.
    QLinearGradient fill(0, 40, 0, 130);
    fill.setColorAt(0, QColor(0xdc, 0xea, 0xf7));
    fill.setColorAt(1, QColor(0xa9, 0xc8, 0xe6));
    painter.setPen(outlinePen());
    painter.setBrush(fill);
    painter.drawPath(outline);
}

} // namespace velmora::icongen
