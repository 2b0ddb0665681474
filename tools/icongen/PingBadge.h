#pragma once

class QPainter;

namespace velmora::icongen {

enum class PingMark { Answered, NotAnswered };

// Paints the ping result mark over a device picture: a green tick or a red cross in the lower right corner.
void drawPingBadge(QPainter &painter, PingMark mark);

} // namespace velmora::icongen
