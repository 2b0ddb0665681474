/*
 * Paints the ping badge over the lower right of a picture. A light disc slightly larger than the
 * coloured one parts the badge from the device drawing, and the tick or cross is then stroked on
 * top in the same light colour. save and restore leave the caller's pen and brush as they were.
 */
#include "tools/icongen/PingBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora::icongen {

void drawPingBadge(QPainter &painter, PingMark mark)
{
    const bool answered = mark == PingMark::Answered;
    const QPointF centre(122, 122);
    const qreal radius = 28;
    // Near white instead of white: pure white would turn transparent on the map.
    const QColor light(0xfc, 0xfc, 0xfc);

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    // The outer disc of radius 32 spans 90 to 154, inside the 160 pixel picture.
    painter.drawEllipse(centre, radius + 4, radius + 4);
    // The darker rim and the fill both follow the result, one colour pair for a reply and one for
    // none.
    painter.setPen(QPen(answered ? QColor(0x0f, 0x5e, 0x22) : QColor(0x82, 0x14, 0x10), 3));
    painter.setBrush(answered ? QColor(0x1f, 0xa3, 0x45) : QColor(0xdc, 0x2b, 0x22));
    painter.drawEllipse(centre, radius, radius);

    QPen markPen(light, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(markPen);
    painter.setBrush(Qt::NoBrush);
    if (answered) {
        QPainterPath tick;
        // A short stroke down to the right, then a longer one up to the right.
        tick.moveTo(centre + QPointF(-14, 1));
        tick.lineTo(centre + QPointF(-4, 11));
        tick.lineTo(centre + QPointF(14, -10));
        painter.drawPath(tick);
    } else {
        const qreal arm = 11;
        // Arms of 11 along both diagonals reach about 15.6 from the centre, well inside the disc
        // of radius 28.
        painter.drawLine(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
        painter.drawLine(centre + QPointF(-arm, arm), centre + QPointF(arm, -arm));
    }
    painter.restore();
}

} // namespace velmora::icongen
