#pragma once

#include <QString>

namespace velmora {

class MapTables;

// The tooltip of an element's picture: one line per link, the element's own links first, then the links that
// point at it, each "own interface -> other host name-other interface" ending with CR LF. Empty without links.
QString elementLinkSummary(const MapTables &tables, const QString &jmeno);

} // namespace velmora
