#pragma once

class QPainter;

namespace velmora::icongen {

// Network devices, each painted into the 160 x 160 picture area on white.
void drawRouter(QPainter &painter);
void drawSwitch(QPainter &painter);
void drawAccessPoint(QPainter &painter);
void drawFirewall(QPainter &painter);
void drawModem(QPainter &painter);
void drawCloud(QPainter &painter);

} // namespace velmora::icongen
