#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

// Where the interface names of links sit on the map: plain arithmetic in pixels, shared by the canvas and tests.
namespace velmora {

// Space kept between a label and the picture or the captions it must not cover.
inline constexpr int LinkLabelGap = 2;
// Space between the names of parallel links: a stretch of line shows between them, so they read as two names.
inline constexpr int LinkLabelSpacing = 10;
// The smallest zoom at which interface names are drawn: below it the names of neighbouring elements run into each
// other and cannot be read.
inline constexpr double InterfaceNamesMinZoom = 0.5;
// White space left and right of the name on a label, so the line does not run into its first or last letter.
inline constexpr int LinkLabelPadding = 2;

// Parallel links between the same two elements are drawn as separate lines this far apart (pixels at 100 %).
inline constexpr double ParallelLinkSpacing = 8.0;
// The sideways offset of the index-th of count parallel links: the lines lie symmetrically about the middle one.
double parallelLinkOffset(int index, int count, double spacing);
// The unit vector at a right angle to the line from a to b (turned clockwise on screen); (0, 1) when a is b.
QPointF linkNormal(const QPointF &a, const QPointF &b);

// One end of the links between a pair of elements, as its interface labels see it.
struct LinkLabelEnd
{
    QPoint centre;          // where the link lines start
    QRect box;              // the element's 70 x 70 box in pixels
    QList<QRect> keepClear; // its captions: a label that would cover one moves further along the line
    QList<QSize> labels;    // the interface name at this end of each link between the pair, in link order
    // Each label's own line, moved sideways from the centres (parallel links drawn apart); none when empty.
    QList<QPointF> shifts;
    // On a line steeper than 45 degrees a label centred across it would read as one more caption line under the
    // picture: it sits beside its line instead, right of it (left of a line moved left), touching it.
    bool besideSteepLines = false;
};

// Interface names in the short form of the device's own listings: GigabitEthernet1/0/1 is Gi1/0/1; names
// without a known long prefix stay as they are.
QString abbreviatedInterfaceName(const QString &name);

// The labels of one end, in the order given: each centred on the line towards otherCentre, as near to this end
// as it can be without covering the box, the captions or the labels placed before it. So the names of parallel
// links, whose lines lie on top of each other, line up one after another along the line.
QList<QRect> linkLabelRects(const LinkLabelEnd &end, const QPoint &otherCentre);

} // namespace velmora
