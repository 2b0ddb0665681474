#pragma once

#include "model/MapRecords.h"

#include <QByteArray>
#include <QList>

namespace velmora {

// The map as a GraphML document for graph tools and scripts: one node per element (keyed by its ID, with the
// host name, IP address, kind and position as data) and one undirected edge per link (both interface names,
// the IDs of the elements they belong to and the link kind). Links to an element that does not exist are left out.
QByteArray graphMlDocument(const QList<Element> &elements, const QList<Link> &links);

} // namespace velmora
