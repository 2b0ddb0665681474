#pragma once

class QPainter;

namespace velmora::icongen {

// Palette picture of the free text tool: a note with a letter sample.
void drawTextNote(QPainter &painter);

// The 256 x 256 window icon: a small network map on a rounded tile.
void drawApplicationIcon(QPainter &painter);

} // namespace velmora::icongen
