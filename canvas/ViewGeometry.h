#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// Where the map lands on screen: the view state and the plain arithmetic that turns map units into pixels.
namespace velmora {

inline constexpr double MinZoom = 0.3;
inline constexpr double MaxZoom = 2.0;
inline constexpr int PaletteWidth = 100;
inline constexpr int MapRowSpacing = 80;

struct ViewState
{
    double zoom = 1.0;
    int scrollX = 0;
    int scrollY = 0;
    bool paletteShown = true;
    bool showRaster = false;
    bool showHostnames = true;
    bool showIPs = true;
    bool showInterfaces = false; // the interface names at the ends of the links
    // Pixels scrolled beyond the whole steps of the bars, so that a point can be brought to an exact place
    // (a found element to the centre, the point under the mouse kept there while zooming).
    int shiftX = 0;
    int shiftY = 0;

    // Left edge of the map area: the width of the palette strip.
    int paletteWidth() const { return paletteShown ? PaletteWidth : 0; }
};

int ScreenX(const ViewState &view, int x);
int ScreenY(const ViewState &view, int y);
int S70(double zoom);
int S35(double zoom);
int OX(const ViewState &view);
int OY(const ViewState &view);

// An element is shown only while its left edge is right of the palette and its top edge inside the window.
bool isElementVisible(const ViewState &view, int x, int y);

// Top-left corners of the host-name and IP captions of a device whose picture's top-left corner is left,top.
struct CaptionPlacement
{
    QPoint hostname;
    QPoint ip;
};
// Captions exist only for the positions 0 (above) to 3 (left); any other code gives no placement.
// textScale shrinks the pixel offsets of the lines with a caption font drawn smaller than the default.
bool captionPlacement(int nadpis, int left, int top, double zoom, int hostnameWidth, int ipWidth,
                      CaptionPlacement *placement, double textScale = 1.0);

// How much smaller than the default the captions are drawn at this zoom: below 100 % they shrink with the map,
// down to a size that can still be read.
double captionTextScale(double zoom);
inline constexpr double MinCaptionTextScale = 0.65;

struct LinkPen
{
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    int width = 3;
};
LinkPen linkPen(int typ);

// Top-left corners of the 2 x 2 raster squares of a window width x height; fixed to the window.
QList<QPoint> rasterPoints(double zoom, int paletteWidth, int width, int height);

// Maximum of both scroll bars at this zoom.
int scrollMaximum(double zoom);
// Maximum of one scroll bar that also brings the map's far edge (in map units, the last element's box and a
// margin included) into the visible pixels at this zoom; never below scrollMaximum().
int scrollMaximumToReach(double zoom, int farEdge, int visiblePixels);
inline constexpr int MapEdgeMargin = 70;

// The scroll offset in pixels of whole steps and a shift: how far the map's origin lies left of (above) the map
// area's edge.
double scrollOffset(double zoom, int steps, int shift);

// The range of one scroll bar, in steps: every point of the map's extent (low to high, in pixels at this zoom,
// unscrolled) and of the unscrolled view (0 to visiblePixels) can be brought to the middle of the visible pixels.
// So the map gets half a window of margin on each side, and an empty map (low = high = 0) scrolls half a window.
struct ScrollRange
{
    int minimum = 0;
    int maximum = 0;
};
ScrollRange scrollRangeFor(double zoom, int low, int high, int visiblePixels);

// The steps and shift that scroll by offset pixels as nearly as the range allows.
struct ScrollPosition
{
    int steps = 0;
    int shift = 0;
};
ScrollPosition scrollPositionFor(double zoom, double offset, const ScrollRange &range);

// The largest zoom within the limits at which a map extent of width x height pixels at 100 % fits the visible
// pixels; whole percents, rounded down.
double fitZoom(const QSize &extent, const QSize &visible);

enum class ZoomCommand { ZoomIn, ZoomOut, WheelForward, WheelBack };

struct ZoomStep
{
    double zoom = 1.0;
    bool limited = false; // the step hit a limit and was clamped
    bool redraw = false;  // the view must be redrawn (the zoom value changed)
    bool updateScrollRange = false;
    QString statusText;
};
ZoomStep applyZoomCommand(double zoom, ZoomCommand command);

// "Zoom: 110%": the menu commands print the zoom in the general number format, the wheel rounds it.
QString zoomCommandStatusText(double zoom);
QString wheelZoomStatusText(double zoom);

// Map position of the n-th element placed automatically in one redraw (a row near the visible top-left).
QPoint autoPlacement(const ViewState &view, int n);
// Map position of an element placed from the palette: 35 pixels right of the palette, S35 below the top.
QPoint palettePlacement(const ViewState &view);

// Stored texts: "¬" stands for a space, "|" for a line break in text elements.
QString hostnameCaption(const QString &hostname);
QString textLabelCaption(const QString &text);
// Font size of a text element from its url field; 16 when empty or not a whole number.
int textLabelFontSize(const QString &url);

} // namespace velmora
