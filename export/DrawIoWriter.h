#pragma once

#include "model/MapRecords.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace velmora {

// The PNG bytes of an element's picture; empty when it has none (texts, unknown kinds, unreadable files). An
// empty function gives every device a plain box.
using ElementPng = std::function<QByteArray(const Element &element)>;

// The map as a draw.io file that opens as an editable diagram: one vertex per element at its map position
// (70 x 70, the picture embedded, the caption as its label on the caption's side) and one edge per link in the link
// kind's colour and dash style, with the two interface names as labels near their own ends; parallel links bend
// apart so each pair of names sits on its own line. Links to an element that does not exist are left out. The
// diagram is stored in the tool's compressed form, which keeps each kind's picture once however many elements
// show it.
QByteArray drawIoDocument(const QList<Element> &elements, const QList<Link> &links, const ElementPng &pngOf);
// The diagram's model (mxGraphModel) as plain XML, and its compressed form as stored in the file.
QByteArray drawIoModel(const QList<Element> &elements, const QList<Link> &links, const ElementPng &pngOf);
QByteArray compressDrawIoModel(const QByteArray &model);
// The plain model of a file written by drawIoDocument(); empty when it cannot be read.
QByteArray drawIoModelOf(const QByteArray &document);

// The kind pictures of the program folder as PNG, white transparent as on the map, each encoded once.
ElementPng kindPicturePngs(const QString &programDir);

} // namespace velmora
