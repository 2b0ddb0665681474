/*
 * Writes the map as a draw.io XML document with QXmlStreamWriter. drawIoDocument() writes one
 * vertex cell per element, then one edge cell per link whose two ends resolve, each edge followed
 * by up to two label cells that are its children. The helpers in the anonymous namespace build the
 * style strings and geometry. Pictures come through an ElementPng callback; kindPicturePngs()
 * builds one that encodes each kind's picture once and reuses the bytes for every later element of
 * that kind.
 */
#include "canvas/DrawIoWriter.h"

#include "canvas/ElementPictures.h"
#include "canvas/ViewGeometry.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamWriter>

#include <memory>

namespace velmora {

namespace {

// Where the diagram tool puts a label relative to the picture, for each caption position.
QString labelSideStyle(int nadpis)
{
    // Any value other than above, right or left puts the label below the picture.
    switch (nadpis) {
    case CaptionAbove:
        return QStringLiteral("verticalLabelPosition=top;verticalAlign=bottom;");
    case CaptionRight:
        return QStringLiteral("labelPosition=right;align=left;");
    case CaptionLeft:
        return QStringLiteral("labelPosition=left;align=right;");
    default:
        return QStringLiteral("verticalLabelPosition=bottom;verticalAlign=top;");
    }
}

QString deviceLabel(const Element &element)
{
    // The hostname caption comes first and the IP address goes on a second line; either is left
    // out when empty, so an element with neither gets an empty label.
    QStringList lines;
    const QString hostname = hostnameCaption(element.hostname);
    if (!hostname.isEmpty())
        lines << hostname;
    if (!element.ip.isEmpty())
        lines << element.ip;
    return lines.join(u'\n');
}

QString vertexStyle(const Element &element, const QByteArray &png)
{
    // Text elements draw no picture: their style is a plain text block whose font size comes from
    // textLabelFontSize() of the element's url field.
    if (element.isText()) {
        return QStringLiteral("text;html=0;align=left;verticalAlign=top;fontSize=") +
               QString::number(textLabelFontSize(element.url)) + u';';
    }
    // The diagram tool reads "data:image/png," followed by base64 in a style; a ";base64" would end the value.
    QString style = png.isEmpty() ? QStringLiteral("rounded=0;whiteSpace=wrap;html=0;")
                                  : QStringLiteral("shape=image;html=0;image=data:image/png,") +
                                        QString::fromLatin1(png.toBase64()) + u';';
    // An empty PNG gives a plain rectangle instead of an image shape, and either way the label
    // side is appended.
    return style + labelSideStyle(element.nadpis);
}

QString colourName(const QColor &colour)
{
    // Alpha is dropped and the hex is uppercased, so red becomes #FF0000.
    return colour.name(QColor::HexRgb).toUpper();
}

QString edgeStyle(int typ)
{
    const LinkPen pen = linkPen(typ);
    QString style = QStringLiteral("endArrow=none;html=0;rounded=0;strokeWidth=") + QString::number(pen.width) +
                    QStringLiteral(";strokeColor=") + colourName(pen.colour) + u';';
    // Only dotted and dashed pens map to dash styles; any other pen style is written as a solid
    // line.
    if (pen.style == Qt::DotLine)
        style += QStringLiteral("dashed=1;dashPattern=1 2;");
    else if (pen.style == Qt::DashLine)
        style += QStringLiteral("dashed=1;");
    return style;
}

void writeGeometry(QXmlStreamWriter &xml, int x, int y, int width, int height)
{
    xml.writeEmptyElement(QStringLiteral("mxGeometry"));
    xml.writeAttribute(QStringLiteral("x"), QString::number(x));
    xml.writeAttribute(QStringLiteral("y"), QString::number(y));
    xml.writeAttribute(QStringLiteral("width"), QString::number(width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(height));
    xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
}

// An interface name riding on its edge near one end: -1 is the edge's source, 1 its target.
void writeEndLabel(QXmlStreamWriter &xml, const QString &id, const QString &parent, const QString &text, double at)
{
    xml.writeStartElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("value"), text);
    xml.writeAttribute(QStringLiteral("style"),
                       QStringLiteral("edgeLabel;html=0;align=center;verticalAlign=middle;resizable=0;points=[];"
                                      "labelBackgroundColor=#FFFFFF;"));
    xml.writeAttribute(QStringLiteral("vertex"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("connectable"), QStringLiteral("0"));
    // The label's parent is the edge cell, so the label moves with the edge.
    xml.writeAttribute(QStringLiteral("parent"), parent);
    xml.writeStartElement(QStringLiteral("mxGeometry"));
    // With relative geometry, x is a fraction along the edge rather than a coordinate; the empty
    // offset point leaves the label on the line.
    xml.writeAttribute(QStringLiteral("x"), QString::number(at));
    xml.writeAttribute(QStringLiteral("relative"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
    xml.writeEmptyElement(QStringLiteral("mxPoint"));
    xml.writeAttribute(QStringLiteral("as"), QStringLiteral("offset"));
    xml.writeEndElement(); // mxGeometry
    xml.writeEndElement(); // mxCell
}

} // namespace

QByteArray drawIoDocument(const QList<Element> &elements, const QList<Link> &links, const ElementPng &pngOf)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mxfile"));
    xml.writeAttribute(QStringLiteral("host"), QStringLiteral("Velmora2"));
    xml.writeStartElement(QStringLiteral("diagram"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Mapa"));
    xml.writeStartElement(QStringLiteral("mxGraphModel"));
    for (const auto &[name, value] : {std::pair{"grid", "0"},
                                      {"guides", "1"},
                                      {"connect", "1"},
                                      {"arrows", "0"},
                                      {"page", "0"},
                                      {"math", "0"},
                                      {"shadow", "0"}}) {
        xml.writeAttribute(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    xml.writeStartElement(QStringLiteral("root"));
    // Cell 0 is the model's root, and cell 1 is the default layer that every vertex and edge below
    // names as its parent.
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("0"));

    // Cells are numbered by table order; links reach the first element with their ID, as on the map.
    QHash<int, QString> cellOfId;
    // Vertex ids come from the table index, not the element ID, so they stay unique even when two
    // elements share an ID.
    for (int i = 0; i < elements.size(); ++i) {
        const Element &element = elements.at(i);
        const QString cell = u'v' + QString::number(i);
        // When IDs repeat, the first element keeps the mapping, and later ones get a vertex that
        // no link can reach.
        if (!cellOfId.contains(element.id))
            cellOfId.insert(element.id, cell);
        xml.writeStartElement(QStringLiteral("mxCell"));
        xml.writeAttribute(QStringLiteral("id"), cell);
        xml.writeAttribute(QStringLiteral("value"),
                           element.isText() ? textLabelCaption(element.hostname) : deviceLabel(element));
        xml.writeAttribute(QStringLiteral("style"),
                           vertexStyle(element, element.isText() || !pngOf ? QByteArray() : pngOf(element)));
        xml.writeAttribute(QStringLiteral("vertex"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        writeGeometry(xml, element.x, element.y, 70, 70);
        xml.writeEndElement();
    }

    // Edges are numbered on their own counter, so skipped links leave no gaps in the e-ids.
    int edgeNumber = 0;
    for (const Link &link : links) {
        const QString source = cellOfId.value(link.id);
        const QString target = cellOfId.value(link.idCile);
        // A link whose source or target ID maps to no element gets no cell, because value()
        // returns an empty string for a missing key.
        if (source.isEmpty() || target.isEmpty())
            continue;
        const QString cell = u'e' + QString::number(edgeNumber++);
        xml.writeStartElement(QStringLiteral("mxCell"));
        xml.writeAttribute(QStringLiteral("id"), cell);
        xml.writeAttribute(QStringLiteral("value"), QString());
        xml.writeAttribute(QStringLiteral("style"), edgeStyle(link.typ));
        xml.writeAttribute(QStringLiteral("edge"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("source"), source);
        xml.writeAttribute(QStringLiteral("target"), target);
        xml.writeEmptyElement(QStringLiteral("mxGeometry"));
        xml.writeAttribute(QStringLiteral("relative"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
        xml.writeEndElement();
        // The labels sit a little inside the ends, so they stay clear of the pictures.
        if (!link.intloc.isEmpty())
            writeEndLabel(xml, cell + QStringLiteral("-loc"), cell, link.intloc, -0.7);
        // The remote interface name sits near the target end; its id, such as e3-rem, is unique
        // because each edge id is.
        if (!link.intrem.isEmpty())
            writeEndLabel(xml, cell + QStringLiteral("-rem"), cell, link.intrem, 0.7);
    }

    xml.writeEndElement(); // root
    xml.writeEndElement(); // mxGraphModel
    xml.writeEndElement(); // diagram
    xml.writeEndElement(); // mxfile
    xml.writeEndDocument();
    // The bytes are the UTF-8 text that QXmlStreamWriter wrote into the array.
    return out;
}

ElementPng kindPicturePngs(const QString &programDir)
{
    struct Encoded
    {
        PictureCache pictures;
        QHash<QString, QByteArray> pngs;
    };
    // The cache sits behind a shared pointer because the lambda's call operator is const and
    // copies of the returned function must share one cache, which it changes through the pointer.
    auto encoded = std::make_shared<Encoded>(Encoded{PictureCache(programDir), {}});
    return [encoded](const Element &element) {
        const QString file = kindPictureFile(element.prvek);
        // Texts and unknown kinds have no file and give empty bytes without touching the cache.
        if (file.isEmpty())
            return QByteArray();
        const auto found = encoded->pngs.constFind(file);
        if (found != encoded->pngs.constEnd())
            return *found;
        // Twice the map's size, so the picture stays sharp when the diagram is zoomed in.
        const QImage picture = encoded->pictures.scaled(file, 140);
        QByteArray png;
        // An unreadable picture leaves png empty, and that empty result is cached too, so the file
        // is not tried again.
        if (!picture.isNull()) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        encoded->pngs.insert(file, png);
        return png;
    };
}

} // namespace velmora
