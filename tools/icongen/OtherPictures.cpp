/*
 * Paints the two pictures that are not devices, the text tool's note in the 160 x 160 area and the
 * 256 x 256 window icon, both with fixed coordinates. Pen, brush and font are left as set.
 */
#include "tools/icongen/OtherPictures.h"

#include "tools/icongen/IconStyle.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace velmora::icongen {

void drawTextNote(QPainter &painter)
{
    const QColor note(0xff, 0xe3, 0x7a);
    const QColor fold(0xe8, 0xc2, 0x4a);
    // The sheet's lower right corner is cut from (134, 110) to (108, 136), and the triangle drawn
    // next fills it as the folded flap.
    const QPolygonF sheet({{26, 24}, {134, 24}, {134, 110}, {108, 136}, {26, 136}});
    painter.setPen(outlinePen());
    painter.setBrush(note);
    painter.drawPolygon(sheet);
    painter.setBrush(fold);
    painter.drawPolygon(QPolygonF({{134, 110}, {108, 110}, {108, 136}}));

    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size fixes the glyph height in picture pixels whatever the screen resolution.
    font.setPixelSize(58);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(outlineColour());
    painter.drawText(QRectF(26, 30, 108, 84), Qt::AlignCenter, QStringLiteral("Aa"));
    painter.setPen(QPen(QColor(0xb0, 0x8c, 0x2a), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(40, 112), QPointF(96, 112));
    painter.drawLine(QPointF(40, 123), QPointF(84, 123));
}

void drawApplicationIcon(QPainter &painter)
{
    QLinearGradient tile(0, 16, 0, 240);
    tile.setColorAt(0, QColor(0x3a, 0x8c, 0xd0));
    tile.setColorAt(1, QColor(0x1a, 0x4c, 0x7a));
    painter.setPen(QPen(outlineColour(), 4));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(14, 14, 228, 228), 44, 44);

    const QPointF nodes[] = {{72, 78}, {184, 70}, {128, 138}, {68, 192}, {190, 188}};
    // Each link is a pair of indices into nodes: node 2 joins all four others, and the last two
    // links join the top pair and the bottom pair.
    const int links[][2] = {{0, 2}, {1, 2}, {2, 3}, {2, 4}, {0, 1}, {3, 4}};
    painter.setPen(QPen(QColor(0xdc, 0xe9, 0xf5), 7, Qt::SolidLine, Qt::RoundCap));
    // Links are drawn before the nodes so that the circles cover the line ends.
    for (const auto &link : links)
        painter.drawLine(nodes[link[0]], nodes[link[1]]);

    painter.setPen(QPen(outlineColour(), 4));
    for (int node = 0; node < 5; ++node) {
        const bool hub = node == 2;
        painter.setBrush(hub ? ledGreen() : symbolColour());
        // Node 2 is drawn as the larger green hub of radius 26, the others at 19.
        painter.drawEllipse(nodes[node], hub ? 26 : 19, hub ? 26 : 19);
    }
}

} // namespace velmora::icongen
