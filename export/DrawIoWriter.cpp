/*
 * Exports the map in the diagram tool's file format. drawIoModel writes an mxGraphModel: two root
 * cells, one vertex for each element (an embedded PNG picture, a plain rectangle or a text style),
 * and one edge for each link whose ends both resolve, with interface labels and a bend for
 * parallel links. compressDrawIoModel packs that model the way the tool stores compressed
 * diagrams, drawIoDocument wraps it in mxfile/diagram, and drawIoModelOf undoes the packing to
 * read a model back. kindPicturePngs supplies the PNG callback with a cache shared across its
 * calls.
 */
#include "export/DrawIoWriter.h"

#include "canvas/ElementPictures.h"
#include "canvas/LinkLabelPlacement.h"
#include "canvas/ViewGeometry.h"
#include "export/XmlSafeText.h"

#include <QBuffer>
#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <numeric>
#include <optional>

#include <memory>

namespace velmora {

namespace {

// How far apart the middles of parallel links are bent, in map units.
constexpr double DrawIoLinkSpacing = 16.0;

quint64 pairKey(int a, int b)
{
    // The result does not depend on argument order: the smaller index goes in the high 32 bits, so
    // (5, 2) and (2, 5) both give 2<<32 | 5.
    return (quint64(quint32(qMin(a, b))) << 32) | quint32(qMax(a, b));
}

// Where the diagram tool puts a label relative to the picture, for each caption position.
QString labelSideStyle(int nadpis)
{
    // Any other caption value, unknown ones included, puts the label below the picture.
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
    // Empty parts are skipped, so an element with neither host name nor IP gets an empty label.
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
    // A text element gets no picture and no label side, and its font size comes from its url
    // field.
    if (element.isText()) {
        return QStringLiteral("text;html=0;align=left;verticalAlign=top;fontSize=") +
               QString::number(textLabelFontSize(element.url)) + u';';
    }
    // The diagram tool reads "data:image/png," followed by base64 in a style; a ";base64" would end the value.
    QString style = png.isEmpty() ? QStringLiteral("rounded=0;whiteSpace=wrap;html=0;")
                                  : QStringLiteral("shape=image;html=0;image=data:image/png,") +
                                        QString::fromLatin1(png.toBase64()) + u';';
    // The label side is added to both the picture style and the rectangle style.
    return style + labelSideStyle(element.nadpis);
}

QString colourName(const QColor &colour)
{
    // For example #ff8000 becomes #FF8000; HexRgb drops the alpha channel.
    return colour.name(QColor::HexRgb).toUpper();
}

QString edgeStyle(int typ)
{
    const LinkPen pen = linkPen(typ);
    QString style = QStringLiteral("endArrow=none;html=0;rounded=0;strokeWidth=") + QString::number(pen.width) +
                    QStringLiteral(";strokeColor=") + colourName(pen.colour) + u';';
    // Dotted pens get a 1-on 2-off pattern, dashed pens get the tool's default dash, and any other
    // style stays solid.
    if (pen.style == Qt::DotLine)
        style += QStringLiteral("dashed=1;dashPattern=1 2;");
    else if (pen.style == Qt::DashLine)
        style += QStringLiteral("dashed=1;");
    return style;
}

void writeGeometry(QXmlStreamWriter &xml, int x, int y, int width, int height)
{
    // The geometry is absolute and in map units, the parent being the layer cell.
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
    // The label is a separate, non-connectable vertex that is parented to the edge. Its relative x
    // runs from -1 at the source to 1 at the target.
    xml.writeStartElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("value"), xmlSafeText(text));
    xml.writeAttribute(QStringLiteral("style"),
                       QStringLiteral("edgeLabel;html=0;align=center;verticalAlign=middle;resizable=0;points=[];"
                                      "labelBackgroundColor=#FFFFFF;"));
    xml.writeAttribute(QStringLiteral("vertex"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("connectable"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("parent"), parent);
    xml.writeStartElement(QStringLiteral("mxGeometry"));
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
    {
        // The writer lives only inside the braces, so it is done with out before out is returned.
        QXmlStreamWriter file(&out);
        file.setAutoFormatting(true);
        file.writeStartDocument();
        file.writeStartElement(QStringLiteral("mxfile"));
        file.writeAttribute(QStringLiteral("host"), QStringLiteral("Velmora2"));
        // Marks the diagram text as the compressed model rather than plain XML.
        file.writeAttribute(QStringLiteral("compressed"), QStringLiteral("true"));
        file.writeStartElement(QStringLiteral("diagram"));
        file.writeAttribute(QStringLiteral("id"), QStringLiteral("map"));
        file.writeAttribute(QStringLiteral("name"), QStringLiteral("Mapa"));
        // The compressed model is base64 and so pure Latin-1; if compression fails, the diagram
        // element is left empty.
        file.writeCharacters(QString::fromLatin1(compressDrawIoModel(drawIoModel(elements, links, pngOf))));
        file.writeEndElement(); // diagram
        file.writeEndElement(); // mxfile
        file.writeEndDocument();
    }
    return out;
}

QByteArray drawIoModel(const QList<Element> &elements, const QList<Link> &links, const ElementPng &pngOf)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // No XML declaration is written, because this model is meant to be embedded in the diagram
    // element.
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
    // Cell 0 is the root and cell 1 is the layer that every vertex and edge below names as its
    // parent.
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("0"));

    // Cells are numbered by table order; links reach the first element with their ID, as on the map.
    QHash<int, QString> cellOfId;
    // With duplicate IDs the first element wins. For elements with IDs [4, 9, 4], IDs 4 and 9 map
    // to v0 and v1, and the third element is drawn as v2 but no link reaches it.
    for (int i = 0; i < elements.size(); ++i) {
        if (!cellOfId.contains(elements.at(i).id))
            cellOfId.insert(elements.at(i).id, u'v' + QString::number(i));
    }
    // Elements of a kind are written one after another, so the compression finds each kind's picture again
    // close by and keeps it once; the elements do not overlap, so their order on the page does not matter.
    QList<int> order(elements.size());
    // The stable sort keeps table order within each kind, and cell names come from the table
    // index, so sorting does not change them.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&elements](int a, int b) { return elements.at(a).prvek < elements.at(b).prvek; });
    for (const int i : std::as_const(order)) {
        const Element &element = elements.at(i);
        const QString cell = u'v' + QString::number(i);
        xml.writeStartElement(QStringLiteral("mxCell"));
        xml.writeAttribute(QStringLiteral("id"), cell);
        xml.writeAttribute(QStringLiteral("value"), xmlSafeText(element.isText() ? textLabelCaption(element.hostname)
                                                                                   : deviceLabel(element)));
        xml.writeAttribute(QStringLiteral("style"),
                           vertexStyle(element, element.isText() || !pngOf ? QByteArray() : pngOf(element)));
        xml.writeAttribute(QStringLiteral("vertex"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        // Every vertex is 70 by 70, which is why the centres used below are x + 35 and y + 35.
        writeGeometry(xml, element.x, element.y, 70, 70);
        xml.writeEndElement();
    }

    // Links between the same two elements: each one's place among them, so they can bend apart.
    QHash<int, int> indexOfId;
    // Walking backwards lets the lowest index overwrite later ones, so each ID resolves to the
    // same element as in cellOfId.
    for (int i = int(elements.size()) - 1; i >= 0; --i)
        indexOfId.insert(elements.at(i).id, i);
    QHash<quint64, QList<int>> parallel;
    for (int i = 0; i < links.size(); ++i) {
        const Link &link = links.at(i);
        // Self-links and links with an unknown end are left out of the parallel groups.
        if (indexOfId.contains(link.id) && indexOfId.contains(link.idCile) && link.id != link.idCile)
            parallel[pairKey(indexOfId.value(link.id), indexOfId.value(link.idCile))].append(i);
    }

    int edgeNumber = 0;
    for (int i = 0; i < links.size(); ++i) {
        const Link &link = links.at(i);
        const QString source = cellOfId.value(link.id);
        const QString target = cellOfId.value(link.idCile);
        // A skipped link does not use an edge number, so edge IDs stay consecutive: e0, e1, and so
        // on.
        if (source.isEmpty() || target.isEmpty())
            continue;
        std::optional<QPointF> bend;
        if (link.id != link.idCile) {
            const int a = indexOfId.value(link.id);
            const int b = indexOfId.value(link.idCile);
            const QList<int> &same = parallel.value(pairKey(a, b));
            if (same.size() > 1) {
                // The line always runs from the lower-index element to the higher one, so every
                // link of a pair bends against the same normal whichever way it points.
                const Element &first = elements.at(qMin(a, b));
                const Element &second = elements.at(qMax(a, b));
                const QPointF from(first.x + 35, first.y + 35);
                const QPointF to(second.x + 35, second.y + 35);
                // Each link's place is its position in table order among the links of the pair; a
                // lone link gets no bend.
                const double offset = parallelLinkOffset(int(same.indexOf(i)), int(same.size()), DrawIoLinkSpacing);
                bend = (from + to) / 2 + linkNormal(from, to) * offset;
            }
        }
        const QString cell = u'e' + QString::number(edgeNumber++);
        xml.writeStartElement(QStringLiteral("mxCell"));
        xml.writeAttribute(QStringLiteral("id"), cell);
        xml.writeAttribute(QStringLiteral("value"), QString());
        xml.writeAttribute(QStringLiteral("style"), edgeStyle(link.typ));
        xml.writeAttribute(QStringLiteral("edge"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("source"), source);
        xml.writeAttribute(QStringLiteral("target"), target);
        xml.writeStartElement(QStringLiteral("mxGeometry"));
        xml.writeAttribute(QStringLiteral("relative"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
        if (bend) {
            xml.writeStartElement(QStringLiteral("Array"));
            xml.writeAttribute(QStringLiteral("as"), QStringLiteral("points"));
            xml.writeEmptyElement(QStringLiteral("mxPoint"));
            // The bend point is rounded to whole map units.
            xml.writeAttribute(QStringLiteral("x"), QString::number(qRound(bend->x())));
            xml.writeAttribute(QStringLiteral("y"), QString::number(qRound(bend->y())));
            xml.writeEndElement(); // Array
        }
        xml.writeEndElement(); // mxGeometry
        xml.writeEndElement();
        // The labels sit a little inside the ends, so they stay clear of the pictures.
        if (!link.intloc.isEmpty())
            writeEndLabel(xml, cell + QStringLiteral("-loc"), cell, link.intloc, -0.7);
        if (!link.intrem.isEmpty())
            writeEndLabel(xml, cell + QStringLiteral("-rem"), cell, link.intrem, 0.7);
    }

    xml.writeEndElement(); // root
    xml.writeEndElement(); // mxGraphModel
    return out;
}

QByteArray compressDrawIoModel(const QByteArray &model)
{
    // The diagram tool's own compressed form: the URI-component encoding of the text, raw deflate, base64.
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(model), "!*'()");
    // The stream must start zeroed so that zlib uses its default allocators. windowBits -15
    // selects raw deflate with no zlib header or checksum.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound is an upper limit for the whole output, so one deflate call with Z_FINISH is
    // enough and must end the stream.
    QByteArray deflated(qsizetype(deflateBound(&stream, uLong(encoded.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(encoded.constData()));
    stream.avail_in = uInt(encoded.size());
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trimmed to the bytes actually produced.
    deflated.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Any other result than Z_STREAM_END yields an empty array, and so an empty diagram.
    return result == Z_STREAM_END ? deflated.toBase64() : QByteArray();
}

QByteArray drawIoModelOf(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        // Only the first diagram element is read; the function returns from inside this loop.
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"diagram")
            continue;
        // Surrounding whitespace is trimmed before the base64 is decoded.
        const QByteArray deflated = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1());
        z_stream stream{};
        // Raw inflate, matching the headerless deflate used on write.
        if (inflateInit2(&stream, -15) != Z_OK)
            return {};
        QByteArray encoded;
        char chunk[65536];
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
        stream.avail_in = uInt(deflated.size());
        int result = Z_OK;
        // Each pass fills at most one 64 KiB chunk and keeps the bytes it produced. Z_STREAM_END
        // ends the loop successfully, while any error, such as truncated input giving Z_BUF_ERROR,
        // ends it as a failure.
        while (result == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            result = inflate(&stream, Z_NO_FLUSH);
            encoded.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        }
        inflateEnd(&stream);
        // The percent-decoding reads the bytes as UTF-8 text, and toUtf8 turns that text back into
        // bytes.
        return result == Z_STREAM_END ? QUrl::fromPercentEncoding(encoded).toUtf8() : QByteArray();
    }
    // A document without a diagram element gives an empty model.
    return {};
}

ElementPng kindPicturePngs(const QString &programDir)
{
    struct Encoded
    {
        PictureCache pictures;
        QHash<QString, QByteArray> pngs;
    };
    // The cache is held by a shared pointer, so copies of the returned callable share one cache
    // and keep it alive.
    auto encoded = std::make_shared<Encoded>(Encoded{PictureCache(programDir), {}});
    return [encoded](const Element &element) {
        // The cache is keyed by picture file, so kinds that share a file share one PNG. A kind
        // without a file gets an empty PNG and is drawn as a rectangle.
        const QString file = kindPictureFile(element.prvek);
        if (file.isEmpty())
            return QByteArray();
        const auto found = encoded->pngs.constFind(file);
        if (found != encoded->pngs.constEnd())
            return *found;
        // Twice the map's size, so the picture stays sharp when the diagram is zoomed in.
        const QImage picture = encoded->pictures.scaled(file, 140);
        QByteArray png;
        // A picture that fails to load is cached as an empty PNG, so it is not tried again and its
        // elements are drawn as rectangles.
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
