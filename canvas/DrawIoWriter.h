#pragma once

#include "model/MapRecords.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace velmora {

// The PNG bytes of an element's picture; empty when it has none (texts, unknown kinds, unreadable files). An
// empty function gives every device a plain box.
using ElementPng = std::function<QByteArray(const Element &element)>;

// The map as an uncompressed draw.io file that opens as an editable diagram: one vertex per element at its map
// position (70 x 70, the picture embedded, the caption as its label on the caption's side) and one edge per link
// in the link kind's colour and dash style, with the two interface names as labels near their own ends. Links to
// an element that does not exist are left out.
QByteArray drawIoDocument(const QList<Element> &elements, const QList<Link> &links, const ElementPng &pngOf);

// The kind pictures of the program folder as PNG, white transparent as on the map, each encoded once.
ElementPng kindPicturePngs(const QString &programDir);

} // namespace velmora
