#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QString>

namespace velmora {

class MapTables;

// Elements, in table order, whose host name as shown (spaces, not "¬"), stored host name or IP address contains
// text regardless of letter case; text elements are searched too. An empty text finds nothing.
QList<Element> findElements(const MapTables &tables, const QString &text);

// The list line of a found element: host name as shown on one line and IP address, joined by " - ".
QString searchResultText(const Element &element);

} // namespace velmora
