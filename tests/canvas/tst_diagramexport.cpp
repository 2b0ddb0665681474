/*
 * Exercises the draw.io and GraphML writers on the ExportMap data. readCells flattens the draw.io
 * model into Cell records, and styleValue reads single keys out of a cell's style string. The
 * draw.io tests check the vertices, edges, labels and bends that come out, and that pictures stay
 * small on a 2000-element map. The GraphML test writes a file, runs a Python script that reads it
 * with networkx, and compares the JSON the script prints.
 */
#include "export/DrawIoWriter.h"
#include "export/GraphMlWriter.h"
#include "tests/canvas/ExportMap.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// The attributes of one mxCell. vertex and edge are true only when the attribute is "1".
struct Cell
{
    QString id;
    QString parent;
    QString value;
    QString style;
    QString source;
    QString target;
    bool vertex = false;
    bool edge = false;
    QPointF at; // vertex: x, y; label on an edge: its relative x
};

// Walks the start tags in order. Each mxCell adds a Cell, and each mxGeometry fills in at on the
// most recent cell, so geometry must follow its cell. A geometry before any cell is ignored. On
// malformed XML, error is set and the cells read so far are returned; otherwise error is left
// untouched.
QList<Cell> readCells(const QByteArray &document, QString *error)
{
    QList<Cell> cells;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"mxCell") {
            cells.append({a.value(u"id"_s).toString(),
                          a.value(u"parent"_s).toString(),
                          a.value(u"value"_s).toString(),
                          a.value(u"style"_s).toString(),
                          a.value(u"source"_s).toString(),
                          a.value(u"target"_s).toString(),
                          a.value(u"vertex"_s) == u"1",
                          a.value(u"edge"_s) == u"1",
                          {}});
        } else if (xml.name() == u"mxGeometry" && !cells.isEmpty()) {
            // A missing x or y reads as 0.
            cells.last().at = QPointF(a.value(u"x"_s).toDouble(), a.value(u"y"_s).toDouble());
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return cells;
}

// Splits the style at ';' and returns the text after the first "key=". Matching the '=' keeps
// "dashed" from matching "dashPattern=…". An absent key yields an empty string, which the tests
// compare against "".
QString styleValue(const QString &style, const QString &key)
{
    for (const QString &pair : style.split(u';')) {
        if (pair.startsWith(key + u'='))
            return pair.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class DiagramExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawIoHasAVertexPerElementAndAnEdgePerLink()
    {
        ExportMap map;
        // A link whose far end is gone has nothing to attach to and is left out.
        map.links.append(test::link(2, 999, LinkCopper, u"Gi0/9"_s));
        // The same 4 by 4 red PNG is served for every element. The check further down decodes it
        // back to red.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        const QByteArray document = drawIoDocument(map.elements, map.links, [&](const Element &) { return png; });
        QString error;
        const QList<Cell> cells = readCells(drawIoModelOf(document), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // One vertex per element on the top layer, at its map position, with its caption and picture.
        QHash<int, QString> cellOfElement;
        QList<Cell> edges;
        QMultiHash<QString, Cell> labelsOfEdge;
        for (const Cell &cell : cells) {
            // Vertices whose parent is "1" are the elements, matched to the element at the same
            // map position. Any other vertex is an edge label, grouped under its parent edge's id.
            if (cell.vertex && cell.parent == u"1") {
                for (const Element &element : map.elements) {
                    if (QPoint(element.x, element.y) == cell.at.toPoint())
                        cellOfElement.insert(element.id, cell.id);
                }
            } else if (cell.edge) {
                edges.append(cell);
            } else if (cell.vertex) {
                labelsOfEdge.insert(cell.parent, cell);
            }
        }
        // Equal sizes mean every element got its own vertex, since the five positions are
        // distinct.
        QCOMPARE(cellOfElement.size(), map.elements.size());
        const auto vertex = [&](int id) {
            for (const Cell &cell : cells) {
                if (cell.id == cellOfElement.value(id))
                    return cell;
            }
            return Cell();
        };
        // The ¬ comes out as a space, and the IP goes on a second line. With no IP, element 3's
        // caption is just its hostname.
        QCOMPARE(vertex(1).value, u"core r1\n10.0.0.1"_s);
        QCOMPARE(vertex(3).value, u"ap-2"_s);
        QCOMPARE(vertex(5).value, u"Patro 2"_s);
        QVERIFY(styleValue(vertex(5).style, u"image"_s).isEmpty());
        const QString image = styleValue(vertex(1).style, u"image"_s);
        QVERIFY(image.startsWith(u"data:image/png,"_s));
        // The 15 characters skipped are "data:image/png,". The base64 after them must decode to
        // the red PNG.
        QCOMPARE(QImage::fromData(QByteArray::fromBase64(image.mid(15).toLatin1()), "PNG").pixelColor(1, 1),
                 QColor(Qt::red));
        QCOMPARE(styleValue(vertex(1).style, u"verticalLabelPosition"_s), u"bottom"_s);

        // One edge per link between the right vertices, in its kind's colour and dash, names at their own ends.
        QCOMPARE(edges.size(), 4);
        struct Expected
        {
            int from, to;
            const char *colour, *dashed, *dashPattern, *loc, *rem;
        };
        // Entries follow the order of the links. An empty string means the key is absent from the
        // style. Only the wireless link has a dash pattern, and the EtherChannel link is dashed
        // without one.
        const Expected expected[] = {{1, 2, "#000000", "", "", "Gi0/1", "Gi0/24"},
                                     {1, 2, "#FF0000", "", "", "Te1/1", "Te1/2"},
                                     {1, 3, "#0000FF", "1", "1 2", "wlan0", "eth0"},
                                     {2, 4, "#000000", "1", "", "Po1", "Po2"}};
        for (int i = 0; i < 4; ++i) {
            const Cell &edge = edges.at(i);
            const Expected &want = expected[i];
            QCOMPARE(edge.source, cellOfElement.value(want.from));
            QCOMPARE(edge.target, cellOfElement.value(want.to));
            QCOMPARE(styleValue(edge.style, u"strokeColor"_s), QString::fromLatin1(want.colour));
            QCOMPARE(styleValue(edge.style, u"dashed"_s), QString::fromLatin1(want.dashed));
            QCOMPARE(styleValue(edge.style, u"dashPattern"_s), QString::fromLatin1(want.dashPattern));
            QCOMPARE(styleValue(edge.style, u"endArrow"_s), u"none"_s);
            const QList<Cell> labels = labelsOfEdge.values(edge.id);
            QCOMPARE(labels.size(), 2);
            for (const Cell &label : labels) {
                // Negative positions run towards the edge's source, positive towards its target.
                const QString near = label.at.x() < 0 ? QString::fromLatin1(want.loc) : QString::fromLatin1(want.rem);
                QCOMPARE(label.value, near);
                // Labels sit between half the edge and its end, on either side.
                QVERIFY(qAbs(label.at.x()) >= 0.5 && qAbs(label.at.x()) <= 1);
            }
        }
    }

    // The two parallel links between the router and the switch bend apart, one to each side of the straight line,
    // so each carries its own pair of names; single links stay straight.
    void parallelLinksBendApart()
    {
        ExportMap map;
        QString error;
        const QList<Cell> cells = readCells(drawIoModelOf(drawIoDocument(map.elements, map.links, {})), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The document is built a second time for a raw read of the mxPoint tags.
        QXmlStreamReader xml(drawIoModelOf(drawIoDocument(map.elements, map.links, {})));
        QList<QPointF> bends;
        while (!xml.atEnd()) {
            // Only mxPoints with an x attribute count as bends.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"mxPoint" &&
                xml.attributes().hasAttribute(u"x"_s))
                bends.append({xml.attributes().value(u"x"_s).toDouble(), xml.attributes().value(u"y"_s).toDouble()});
        }
        // Router at 0,0 and switch at 300,0: the straight line runs along y = 35 with its middle at x = 185.
        QCOMPARE(bends.size(), 2);
        // Element centres are 35 and 335, so the middle is (35 + 335) / 2 = 185. Only the two
        // parallel links bend, mirrored about y = 35.
        QCOMPARE(bends.at(0).x(), 185.0);
        QCOMPARE(bends.at(1).x(), 185.0);
        QVERIFY(bends.at(0).y() != 35.0 && bends.at(0).y() - 35.0 == -(bends.at(1).y() - 35.0));
    }

    // Every kind's picture costs its bytes about once, however many elements show it.
    void largeMapStaysSmall()
    {
        QHash<int, QByteArray> pngs;
        // Twelve kinds, 10 to 120, each with a busy pattern so its PNG stays large.
        for (int kind = 10; kind <= 120; kind += 10) {
            QImage picture(140, 140, QImage::Format_RGB32);
            for (int y = 0; y < 140; ++y)
                for (int x = 0; x < 140; ++x)
                    picture.setPixel(x, y, qRgb((x * kind) % 256, (y * 7 + kind) % 256, (x * y) % 256));
            QBuffer buffer(&pngs[kind]);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        QList<Element> elements;
        // The kind cycles through 10 to 120 by i % 12, on a grid of 50 columns at 150 spacing.
        for (int i = 0; i < 2000; ++i)
            elements.append(test::device(i + 1, u"Pict%1"_s.arg(i), 10 * (1 + i % 12), u"dev-%1"_s.arg(i),
                                         u"10.0.%1.%2"_s.arg(i / 250).arg(i % 250), (i % 50) * 150, (i / 50) * 150));
        qsizetype onePicture = 0;
        for (const QByteArray &png : std::as_const(pngs))
            onePicture += png.toBase64().size();
        const QByteArray document =
            drawIoDocument(elements, {}, [&](const Element &element) { return pngs.value(element.prvek); });
        // The 600 KiB margin leaves about 307 bytes per element (600 × 1024 / 2000) for everything
        // besides the pictures.
        QVERIFY2(document.size() < onePicture + 600 * 1024,
                 qPrintable(u"%1 bytes, the pictures %2"_s.arg(document.size()).arg(onePicture)));
        QString error;
        // Two cells besides one per element, and none for links since none are given.
        QCOMPARE(readCells(drawIoModelOf(document), &error).size(), 2 + 2000);
        QVERIFY(error.isEmpty());
    }

    void graphMlReadsBackInNetworkx()
    {
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        // A missing python3 fails the test rather than skipping it.
        QVERIFY2(!python.isEmpty(), "python3 with networkx is needed (tools/deps.sh)");
        ExportMap map;
        // The dangling link is added here too. The node count must still equal the elements.
        map.links.append(test::link(2, 999, LinkCopper, u"Gi0/9"_s));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"map.graphml"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(graphMlDocument(map.elements, map.links));
        file.close();

        QProcess reader;
        // The script takes the file path and prints the graph as JSON on standard output.
        reader.start(python, {QStringLiteral(VELMORA_SOURCE_DIR) + u"/tests/canvas/read_graphml.py"_s, path});
        QVERIFY(reader.waitForFinished(60000));
        const QByteArray out = reader.readAllStandardOutput();
        // On failure, the script's standard error becomes the message.
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonObject graph = QJsonDocument::fromJson(out).object();
        QCOMPARE(graph.value(u"directed"_s).toBool(), false);

        const QJsonObject nodes = graph.value(u"nodes"_s).toObject();
        QCOMPARE(nodes.size(), map.elements.size());
        // Nodes are keyed by element id as a string.
        const QJsonObject router = nodes.value(u"1"_s).toObject();
        QCOMPARE(router.value(u"id"_s).toInt(), 1);
        QCOMPARE(router.value(u"hostname"_s).toString(), u"core r1"_s);
        QCOMPARE(router.value(u"ip"_s).toString(), u"10.0.0.1"_s);
        QCOMPARE(router.value(u"kind"_s).toString(), u"Router"_s);
        QCOMPARE(router.value(u"kindCode"_s).toInt(), 10);
        QCOMPARE(nodes.value(u"5"_s).toObject().value(u"kind"_s).toString(), u"Text"_s);
        QCOMPARE(nodes.value(u"3"_s).toObject().value(u"kind"_s).toString(), u"Switch"_s);

        // The parallel links stay two edges; each keeps its names and the end they belong to.
        QStringList edges;
        for (const QJsonValue &value : graph.value(u"edges"_s).toArray()) {
            const QJsonObject edge = value.toObject();
            const QJsonArray ends = edge.value(u"ends"_s).toArray();
            // Each edge becomes "a-b kind loc@id rem@id". The ids show which element each
            // interface name belongs to. Sorting makes the comparison independent of the order
            // networkx gives.
            edges << u"%1-%2 %3 %4@%5 %6@%7"_s
                         .arg(ends.at(0).toString(), ends.at(1).toString(), edge.value(u"linkKind"_s).toString(),
                              edge.value(u"intLoc"_s).toString())
                         .arg(edge.value(u"intLocId"_s).toInt())
                         .arg(edge.value(u"intRem"_s).toString())
                         .arg(edge.value(u"intRemId"_s).toInt());
        }
        edges.sort();
        // Four edges: the link to 999 is gone, and the two parallel 1-2 links stay separate.
        QCOMPARE(edges, test::texts({"1-2 Metalika Gi0/1@1 Gi0/24@2", "1-2 Optika Te1/1@1 Te1/2@2",
                                     "1-3 Bezdrát wlan0@1 eth0@3", "2-4 EtherChannel Po1@2 Po2@4"}));
    }
};

QTEST_GUILESS_MAIN(DiagramExportTest)
#include "tst_diagramexport.moc"
