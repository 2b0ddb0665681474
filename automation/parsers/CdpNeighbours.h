#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// One neighbour that a device reports in "sh cdp neigh detail".
struct CdpNeighbour
{
    QString localInterface; // interface of the queried device, spaces removed
    QString deviceId;       // the neighbour's name, kept whole
    QString ip;             // the line after "Entry address(es):" without its "  IP address: " tag
    QString remotePort;     // the neighbour's interface, spaces removed
    QString type;           // element kind code as decimal text: 20, 30 or 120

    bool operator==(const CdpNeighbour &) const = default;
};

// The neighbours in the order the device reported them, one link-list line each.
struct CdpReading
{
    QList<CdpNeighbour> neighbours;
    QStringList linkLines;
};

// Reads the answer of "sh cdp neigh detail". Device ID, IP and type carry over from one neighbour block to the
// next when a block lacks their line; a neighbour whose key (device ID + "(" + IP + ")") was recorded already
// is a second link to the same device and is dropped. An answer in the NX-OS or IOS-XR form is read by that
// platform's reader instead: the device ID is the neighbour's system name, the IP its first address (empty
// when the block lists none), and nothing carries over between blocks.
CdpReading parseCdpNeighbours(const QStringList &lines);

// The link-list line: local interface + "-----------" + device ID + "(" + IP + ") - " + remote port.
QString cdpLinkLine(const CdpNeighbour &neighbour);

} // namespace velmora
