#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora::discovery {

// Which of a device's own interfaces its neighbour answer shows as members of a bundle: Junos lists the parent
// interface ("ae0") beside each member, EOS says "Link Aggregation Status: Capable, Enabled" in the member's
// block. Keyed by the interface as the answer prints it; the value is the bundle's name, or "*" where the answer
// shows membership without naming the bundle. Other platforms' neighbour answers do not show bundles.
QHash<QString, QString> bundleMembers(Platform platform, const QStringList &lines);

} // namespace velmora::discovery
