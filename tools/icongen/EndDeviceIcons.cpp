/*
 * Draws the end-device icons, a PC, server, NAS, printer, camera and phone, each in its own
 * function that takes a QPainter. Coordinates are fixed numbers in one drawing space and reach
 * about 144. Shared pieces come from IconStyle: endDeviceShade supplies the face, side and top
 * colours, outlinePen the stroke, drawBox fills the faces that boxFaces builds from a front
 * rectangle and an offset, and drawLed places a lamp of a given radius and colour at a point.
 * Shapes are painted back to front, so the order of the calls decides what covers what.
 */
#include "tools/icongen/EndDeviceIcons.h"

#include "tools/icongen/IconStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace velmora::icongen {

namespace {

// Runs diagonally from the screen's top left to its bottom right, from light blue to a deeper
// blue.
QLinearGradient screenGradient(const QRectF &screen)
{
    QLinearGradient gradient(screen.topLeft(), screen.bottomRight());
    gradient.setColorAt(0, QColor(0xb4, 0xdc, 0xf6));
    gradient.setColorAt(1, QColor(0x4f, 0x93, 0xcf));
    return gradient;
}

} // namespace

void drawPc(QPainter &painter)
{
    const Shade shade = endDeviceShade();
    painter.setPen(outlinePen());

    // Stand first, so the monitor covers its top.
    painter.setBrush(shade.side);
    painter.drawRect(QRectF(72, 92, 16, 16));
    // Foot plate from y 104 to 112, under the neck, which runs from y 92 to 108.
    painter.drawRoundedRect(QRectF(52, 104, 56, 8), 3, 3);

    const QRectF monitor(24, 18, 112, 80);
    painter.setBrush(shade.side);
    painter.drawRoundedRect(monitor, 6, 6);
    // Inset 9 on three sides and 13 at the bottom, which leaves a wider lower bezel for the LED
    // placed 6.5 above the monitor's bottom edge, at y 91.5.
    const QRectF screen = monitor.adjusted(9, 9, -9, -13);
    painter.setBrush(screenGradient(screen));
    // Thinner outline for the screen edge.
    painter.setPen(outlinePen(2));
    painter.drawRect(screen);
    drawLed(painter, QPointF(monitor.right() - 10, monitor.bottom() - 6.5), 2.5, ledGreen());

    // Keyboard in perspective with three rows of keys.
    const QPolygonF keyboard({{34, 118}, {126, 118}, {140, 144}, {20, 144}});
    painter.setPen(outlinePen());
    painter.setBrush(shade.top);
    painter.drawPolygon(keyboard);
    painter.setPen(QPen(shade.side, 2.5, Qt::SolidLine, Qt::RoundCap));
    // t is 0.7/3.6, 1.7/3.6 and 2.7/3.6, so the rows stay inside the keyboard and off its edges.
    // Each row's ends follow the slanted sides, which widen by 14 on each side over the full
    // depth, then step in by 6. Row 0: t≈0.194, y≈123.1, left≈37.3, right≈122.7, pitch≈9.49.
    for (int row = 0; row < 3; ++row) {
        const qreal t = (row + 0.7) / 3.6;
        const qreal y = 118 + t * 26;
        const qreal left = 34 - t * 14 + 6;
        const qreal right = 126 + t * 14 - 6;
        const int keys = 9;
        const qreal pitch = (right - left) / keys;
        // Each key is a dash shortened by 1.5 at both ends, which leaves a gap of 3 between
        // neighbouring keys.
        for (int key = 0; key < keys; ++key)
            painter.drawLine(QPointF(left + key * pitch + 1.5, y), QPointF(left + (key + 1) * pitch - 1.5, y));
    }
}

void drawServer(QPainter &painter)
{
    const Shade shade = endDeviceShade();
    // Offsetting the box 20 right and 18 up gives its depth faces.
    const QRectF front(42, 28, 60, 120);
    drawBox(painter, boxFaces(front, QPointF(20, -18)), shade);

    // Drive bays, each with its activity lamp.
    for (int bay = 0; bay < 4; ++bay) {
        // Bays start 10 below the top and repeat every 17 with a height of 12, so the four bays
        // cover y 38 to 101.
        const QRectF slot(front.left() + 8, front.top() + 10 + bay * 17, front.width() - 16, 12);
        painter.setPen(outlinePen(1.5));
        painter.setBrush(shade.side);
        painter.drawRect(slot);
        painter.setPen(QPen(shade.top, 2));
        // The bar stops 14 short of the bay's right edge to leave room for the lamp 6 in from that
        // edge.
        painter.drawLine(QPointF(slot.left() + 5, slot.center().y()), QPointF(slot.right() - 14, slot.center().y()));
        // Bay index 1 gets an amber lamp and the rest green.
        drawLed(painter, QPointF(slot.right() - 6, slot.center().y()), 2.5, bay == 1 ? ledAmber() : ledGreen());
    }
    // Ventilation slots and the power button lower down.
    painter.setPen(QPen(shade.side, 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int vent = 0; vent < 3; ++vent) {
        // Vents sit at y 114, 121 and 128, between the last bay and the power button centred at y
        // 138.
        const qreal y = front.top() + 86 + vent * 7;
        painter.drawLine(QPointF(front.left() + 12, y), QPointF(front.right() - 12, y));
    }
    painter.setPen(outlinePen(2));
    painter.setBrush(symbolColour());
    painter.drawEllipse(QPointF(front.center().x(), front.bottom() - 10), 5, 5);
}

void drawNas(QPainter &painter)
{
    const Shade shade = endDeviceShade();
    const QRectF front(20, 50, 104, 86);
    drawBox(painter, boxFaces(front, QPointF(18, -20)), shade);

    // Four disk trays standing side by side: the look of a disk enclosure.
    for (int tray = 0; tray < 4; ++tray) {
        // Trays are 18 wide and start every 22 from x 29, so the fourth ends at 113, inside the
        // front's right edge at 124.
        const QRectF slot(front.left() + 9 + tray * 22, front.top() + 10, 18, 52);
        painter.setPen(outlinePen(1.5));
        painter.setBrush(shade.top);
        painter.drawRoundedRect(slot, 2, 2);
        painter.setPen(QPen(shade.side, 2, Qt::SolidLine, Qt::RoundCap));
        for (int grip = 0; grip < 4; ++grip) {
            // Four grip lines, 5 apart, starting 8 below the tray top.
            const qreal y = slot.top() + 8 + grip * 5;
            painter.drawLine(QPointF(slot.left() + 4, y), QPointF(slot.right() - 4, y));
        }
        drawLed(painter, QPointF(slot.center().x(), slot.bottom() - 8), 3, ledGreen());
    }
    painter.setPen(outlinePen(1.5));
    painter.setBrush(QColor(0x2c, 0x38, 0x44));
    // A dark strip at the lower left and an amber lamp at the lower right, both below the trays.
    painter.drawRoundedRect(QRectF(front.left() + 9, front.bottom() - 17, 40, 8), 2, 2);
    drawLed(painter, QPointF(front.right() - 14, front.bottom() - 13), 3.5, ledAmber());
}

void drawPrinter(QPainter &painter)
{
    const Shade shade = endDeviceShade();
    const QColor paper(0xf4, 0xf3, 0xec);

    // Blank sheets waiting in the feeder behind the body.
    painter.setPen(outlinePen(2));
    painter.setBrush(paper);
    // Drawn before the body so the box hides the lower part of the feeder. The top edge is shifted
    // right of the bottom, so the stack leans back.
    const QPolygonF feeder({{44, 70}, {116, 70}, {124, 18}, {58, 18}});
    painter.drawPolygon(feeder);

    const QRectF front(16, 66, 112, 52);
    drawBox(painter, boxFaces(front, QPointF(14, -14)), shade);

    // Output slot with a printed page coming out of it.
    painter.setPen(outlinePen(2));
    painter.setBrush(QColor(0x2c, 0x38, 0x44));
    painter.drawRoundedRect(QRectF(30, 92, 84, 7), 3, 3);
    painter.setBrush(paper);
    // The page widens towards the bottom, from x 38–106 at y 96 to x 32–112 at y 142.
    const QPolygonF page({{38, 96}, {106, 96}, {112, 142}, {32, 142}});
    painter.drawPolygon(page);
    painter.setPen(QPen(QColor(0x7d, 0x8a, 0x97), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line) {
        const qreal y = 106 + line * 9;
        const qreal inset = (y - 96) * 6 / 46;
        painter.drawLine(QPointF(46 - inset, y), QPointF((line == 3 ? 78 : 98) + inset, y));
    }
    drawLed(painter, QPointF(112, 78), 3, ledGreen());
    drawLed(painter, QPointF(102, 78), 3, ledAmber());
}

void drawCamera(QPainter &painter)
{
    const Shade shade = endDeviceShade();

    // Ceiling plate and mounting arm, behind the housing.
    painter.setPen(outlinePen());
    painter.setBrush(shade.side);
    painter.drawRoundedRect(QRectF(92, 20, 48, 12), 3, 3);
    painter.setBrush(shade.face);
    painter.drawRect(QRectF(108, 30, 12, 36));
    painter.drawEllipse(QPointF(114, 64), 10, 10);

    // The housing is tilted down towards the scene it watches.
    painter.save();
    // Moves the origin to the housing's centre and turns it 14 degrees; the save before and the
    // restore after keep this transform, pen and brush from reaching anything drawn later.
    painter.translate(78, 90);
    painter.rotate(14);
    painter.setPen(outlinePen());
    painter.setBrush(shade.face);
    painter.drawRoundedRect(QRectF(-52, -18, 100, 36), 8, 8);
    painter.setBrush(shade.top);
    painter.drawRoundedRect(QRectF(-60, -26, 112, 14), 5, 5);
    painter.setBrush(QColor(0x22, 0x2c, 0x36));
    // Dark hood at the housing's left end, with the blue lens and a small highlight drawn on top
    // of it.
    painter.drawRoundedRect(QRectF(-64, -14, 16, 30), 4, 4);
    painter.setBrush(QColor(0x3b, 0x6e, 0xa8));
    painter.drawEllipse(QPointF(-56, 1), 6, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xa7, 0xd2, 0xf2));
    // The highlight has no outline and sits up and to the left of the lens centre.
    painter.drawEllipse(QPointF(-57, -3), 2, 3);
    drawLed(painter, QPointF(30, 6), 3.5, QColor(0xe2, 0x3b, 0x2e));
    painter.restore();
}

void drawPhone(QPainter &painter)
{
    const Shade shade = endDeviceShade();

    // The body is a trapezoid, narrower at y 62 than at y 132, with a strip of height 8 in the top
    // shade along its front.
    const QPolygonF base({{20, 132}, {140, 132}, {130, 62}, {30, 62}});
    painter.setPen(outlinePen());
    painter.setBrush(shade.face);
    painter.drawPolygon(base);
    painter.setBrush(shade.top);
    painter.drawPolygon(QPolygonF({{20, 132}, {140, 132}, {140, 140}, {20, 140}}));

    // Handset resting in its cradle on the left.
    QPainterPath handset;
    // The handset spans y 44 to 140 and reaches above the body's back edge; it is drawn after the
    // body so it lies on top.
    handset.addRoundedRect(QRectF(26, 44, 34, 96), 15, 15);
    painter.setBrush(shade.side);
    painter.drawPath(handset);
    painter.setBrush(QColor(0x2c, 0x38, 0x44));
    // Dark pieces at both ends of the handset.
    painter.drawRoundedRect(QRectF(32, 52, 22, 16), 6, 6);
    painter.drawRoundedRect(QRectF(32, 116, 22, 16), 6, 6);

    // Display and keypad on the right.
    const QRectF display(70, 70, 54, 20);
    painter.setPen(outlinePen(2));
    painter.setBrush(QColor(0xb9, 0xe4, 0xcc));
    painter.drawRect(display);
    painter.setPen(QPen(QColor(0x3f, 0x6b, 0x52), 2));
    painter.drawLine(QPointF(75, 77), QPointF(105, 77));
    painter.drawLine(QPointF(75, 83), QPointF(96, 83));
    painter.setPen(outlinePen(1.2));
    painter.setBrush(symbolColour());
    // A three by three keypad of 13 by 7 keys on a 17 by 11 grid, covering x 73–120 and y 97–126.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawRoundedRect(QRectF(73 + column * 17, 97 + row * 11, 13, 7), 2, 2);
}

} // namespace velmora::icongen
