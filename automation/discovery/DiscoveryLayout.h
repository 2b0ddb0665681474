#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>

namespace velmora::discovery {

// Room one new element takes in the layout: its 70 x 70 picture and the captions below it.
inline constexpr int LayoutBoxWidth = 110;
inline constexpr int LayoutBoxHeight = 130;

struct LayoutInput
{
    QList<int> nodes;               // keys of the elements to place
    QHash<int, int> rank;           // a node's distance from the seed: rank 0 on top
    QList<QPair<int, int>> edges;   // links between nodes (parallel links may repeat)
    QList<QRect> taken;             // boxes of the elements already on the map, which never move
};

// Top-left corners (map units) of the 70 x 70 pictures of the nodes: laid out by Graphviz's dot as a tree that
// reads top-down from rank 0, no two boxes (pictures and captions) overlapping, and the whole drawing placed
// below whatever is on the map already so that it covers none of it. Empty when Graphviz fails.
QHash<int, QPoint> layoutNewElements(const LayoutInput &input);

} // namespace velmora::discovery
