#include "automation/discovery/DiscoveryLayout.h"

#include <graphviz/gvc.h>

#include <QByteArray>
#include <QMap>
#include <QSet>

namespace velmora::discovery {

namespace {

// Graphviz takes names and values as writable C strings.
char *text(QByteArray &storage)
{
    return storage.data();
}

void set(void *object, int kind, const char *name, const QByteArray &value, const char *fallback)
{
    QByteArray n(name);
    QByteArray v(value);
    QByteArray f(fallback);
    agsafeset(object, text(n), text(v), text(f));
    Q_UNUSED(kind);
}

} // namespace

QHash<int, QPoint> layoutNewElements(const LayoutInput &input)
{
    QHash<int, QPoint> positions;
    if (input.nodes.isEmpty())
        return positions;
    GVC_t *gvc = gvContext();
    if (!gvc)
        return positions;
    QByteArray graphName("discovery");
    Agraph_t *g = agopen(text(graphName), Agdirected, nullptr);
    set(g, AGRAPH, "rankdir", "TB", "");
    set(g, AGRAPH, "nodesep", "0.15", "");
    set(g, AGRAPH, "ranksep", "0.35", "");
    set(g, AGRAPH, "splines", "false", "");
    // Fewer crossing-reduction passes: a big walk must lay out in about a second.
    set(g, AGRAPH, "mclimit", "0.3", "");
    set(g, AGRAPH, "nslimit1", "2", "");

    const QByteArray width = QByteArray::number(LayoutBoxWidth / 72.0, 'f', 4);
    const QByteArray height = QByteArray::number(LayoutBoxHeight / 72.0, 'f', 4);
    QHash<int, Agnode_t *> nodes;
    for (int key : input.nodes) {
        QByteArray name = QByteArray::number(key);
        Agnode_t *n = agnode(g, text(name), 1);
        set(n, AGNODE, "shape", "box", "ellipse");
        set(n, AGNODE, "fixedsize", "true", "false");
        set(n, AGNODE, "width", width, "0.75");
        set(n, AGNODE, "height", height, "0.5");
        set(n, AGNODE, "label", "", "\\N");
        nodes.insert(key, n);
    }
    // Same-rank groups keep each hop on one row, so the tree reads down from the seed.
    QMap<int, QList<int>> byRank;
    for (int key : input.nodes)
        byRank[input.rank.value(key)].append(key);
    QSet<QPair<int, int>> seen;
    for (const auto &[a, b] : input.edges) {
        if (!nodes.contains(a) || !nodes.contains(b) || a == b)
            continue;
        // Parallel links are one edge for the layout; the edge points away from the seed.
        const bool down = input.rank.value(a) <= input.rank.value(b);
        const QPair<int, int> edge = down ? qMakePair(a, b) : qMakePair(b, a);
        if (seen.contains(edge))
            continue;
        seen.insert(edge);
        QByteArray none;
        Agedge_t *e = agedge(g, nodes.value(edge.first), nodes.value(edge.second), text(none), 1);
        if (input.rank.value(a) == input.rank.value(b))
            set(e, AGEDGE, "constraint", "false", "true");
    }
    int subgraph = 0;
    for (auto it = byRank.cbegin(); it != byRank.cend(); ++it) {
        QByteArray name = "rank" + QByteArray::number(subgraph++);
        Agraph_t *sg = agsubg(g, text(name), 1);
        set(sg, AGRAPH, "rank", it.key() == byRank.firstKey() ? "min" : "same", "");
        for (int key : it.value())
            agsubnode(sg, nodes.value(key), 1);
    }

    if (gvLayout(gvc, g, "dot") == 0) {
        // dot's y grows upwards; the map's grows downwards.
        double top = 0;
        double left = 0;
        bool first = true;
        QHash<int, QPointF> centres;
        for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
            const pointf p = ND_coord(it.value());
            const QPointF c(p.x, -p.y);
            centres.insert(it.key(), c);
            if (first || c.y() < top)
                top = c.y();
            if (first || c.x() < left)
                left = c.x();
            first = false;
        }
        // Below everything on the map, so that no new box covers an old one.
        int originY = 0;
        int originX = 0;
        bool any = false;
        for (const QRect &r : input.taken) {
            if (!any || r.bottom() + 1 > originY)
                originY = r.bottom() + 1;
            if (!any || r.left() < originX)
                originX = r.left();
            any = true;
        }
        if (any)
            originY += 40;
        for (auto it = centres.cbegin(); it != centres.cend(); ++it) {
            const int boxLeft = originX + int(it.value().x() - left);
            const int boxTop = originY + int(it.value().y() - top);
            // The picture sits centred at the top of its box; the captions take the room below it.
            positions.insert(it.key(), QPoint(boxLeft + (LayoutBoxWidth - 70) / 2, boxTop));
        }
        gvFreeLayout(gvc, g);
    }
    agclose(g);
    gvFreeContext(gvc);
    return positions;
}

} // namespace velmora::discovery
