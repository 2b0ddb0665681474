#pragma once

class QPainter;

namespace velmora::icongen {

// End devices, each painted into the 160 x 160 picture area on white.
void drawPc(QPainter &painter);
void drawServer(QPainter &painter);
void drawNas(QPainter &painter);
void drawPrinter(QPainter &painter);
void drawCamera(QPainter &painter);
void drawPhone(QPainter &painter);

} // namespace velmora::icongen
