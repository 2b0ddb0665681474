/*
 * Writes the map's element and link tables as GraphML text into a byte array with
 * QXmlStreamWriter. The Keys table is written first as the document's <key> declarations;
 * graphMlDocument then writes one node per distinct element ID and one edge per link whose two
 * ends were written, each field as a <data> child through writeData. Every key string passed to
 * writeData must match an id in Keys, and nodes must come before edges, because the set of written
 * IDs filters the links.
 */
#include "export/GraphMlWriter.h"

#include "canvas/ViewGeometry.h"
#include "export/MapDiagramNames.h"
#include "export/XmlSafeText.h"

#include <QSet>
#include <QXmlStreamWriter>

namespace velmora {

namespace {

// One GraphML attribute declaration: id is what writeData's key attribute refers to, domain
// becomes the "for" attribute, and name and type become attr.name and attr.type.
struct DataKey
{
    const char *id;
    const char *domain; // "node" or "edge"
    const char *name;
    const char *type;
};

constexpr DataKey Keys[] = {
    {"id", "node", "id", "int"},
    {"name", "node", "name", "string"},
    {"hostname", "node", "hostname", "string"},
    {"ip", "node", "ip", "string"},
    {"kind", "node", "kind", "string"},
    {"kindCode", "node", "kindCode", "int"},
    {"x", "node", "x", "int"},
    {"y", "node", "y", "int"},
    {"intLoc", "edge", "intLoc", "string"},
    {"intRem", "edge", "intRem", "string"},
    {"intLocId", "edge", "intLocId", "int"},
    {"intRemId", "edge", "intRemId", "int"},
    {"linkKind", "edge", "linkKind", "string"},
    {"linkKindCode", "edge", "linkKindCode", "int"},
};

// One <data key="…"> child holding the value as text after it has gone through xmlSafeText.
void writeData(QXmlStreamWriter &xml, const char *key, const QString &value)
{
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("key"), QString::fromLatin1(key));
    xml.writeCharacters(xmlSafeText(value));
    xml.writeEndElement();
}

// Node IDs are the element ID in decimal, so the node's id and the edge's source and target come
// from the same text and always match.
QString nodeId(int id)
{
    return QString::number(id);
}

} // namespace

QByteArray graphMlDocument(const QList<Element> &elements, const QList<Link> &links)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("graphml"));
    xml.writeDefaultNamespace(QStringLiteral("http://graphml.graphdrawing.org/xmlns"));
    // Every key is declared before the graph, for node and edge fields alike.
    for (const DataKey &key : Keys) {
        xml.writeEmptyElement(QStringLiteral("key"));
        xml.writeAttribute(QStringLiteral("id"), QString::fromLatin1(key.id));
        xml.writeAttribute(QStringLiteral("for"), QString::fromLatin1(key.domain));
        xml.writeAttribute(QStringLiteral("attr.name"), QString::fromLatin1(key.name));
        xml.writeAttribute(QStringLiteral("attr.type"), QString::fromLatin1(key.type));
    }
    xml.writeStartElement(QStringLiteral("graph"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("edgedefault"), QStringLiteral("undirected"));

    // The first element with an ID is the one the links reach, as everywhere on the map; a node ID is written once.
    QSet<int> written;
    for (const Element &element : elements) {
        if (written.contains(element.id))
            continue;
        written.insert(element.id);
        xml.writeStartElement(QStringLiteral("node"));
        xml.writeAttribute(QStringLiteral("id"), nodeId(element.id));
        writeData(xml, "id", QString::number(element.id));
        writeData(xml, "name", element.jmeno);
        // Text elements get their caption through textLabelCaption, all other kinds through
        // hostnameCaption.
        writeData(xml, "hostname",
                  element.isText() ? textLabelCaption(element.hostname) : hostnameCaption(element.hostname));
        writeData(xml, "ip", element.ip);
        writeData(xml, "kind", diagramElementKindName(element.prvek));
        writeData(xml, "kindCode", QString::number(element.prvek));
        writeData(xml, "x", QString::number(element.x));
        writeData(xml, "y", QString::number(element.y));
        xml.writeEndElement();
    }

    // Edge IDs count only the edges actually written, so skipped links leave no gaps: e0, e1, e2
    // and so on.
    int edgeNumber = 0;
    for (const Link &link : links) {
        // A link is written only when both its ends were written as nodes; a link to ID 7 when no
        // element 7 exists is dropped.
        if (!written.contains(link.id) || !written.contains(link.idCile))
            continue;
        xml.writeStartElement(QStringLiteral("edge"));
        xml.writeAttribute(QStringLiteral("id"), u'e' + QString::number(edgeNumber++));
        xml.writeAttribute(QStringLiteral("source"), nodeId(link.id));
        xml.writeAttribute(QStringLiteral("target"), nodeId(link.idCile));
        writeData(xml, "intLoc", link.intloc);
        writeData(xml, "intRem", link.intrem);
        // The end IDs are repeated as data fields as well as source and target.
        writeData(xml, "intLocId", QString::number(link.id));
        writeData(xml, "intRemId", QString::number(link.idCile));
        writeData(xml, "linkKind", diagramLinkKindName(link.typ));
        writeData(xml, "linkKindCode", QString::number(link.typ));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // graph
    xml.writeEndElement(); // graphml
    xml.writeEndDocument();
    return out;
}

} // namespace velmora
