#pragma once

#include "automation/parsers/CdpNeighbours.h"

#include <QList>
#include <QString>

namespace velmora {

class MapTables;
class UndoJournal;

// One line of the CDP window's proposal list.
struct CdpProposal
{
    enum Kind { AddElement, FixHostname, FixInterfaceNames };
    Kind kind = AddElement;
    QString deviceId; // AddElement, FixHostname: the neighbour the proposal is about
    QString ip;
    QString text; // the line the user ticks

    bool operator==(const CdpProposal &) const = default;
};

// The device the neighbours were read from: its address and host name as the opener set them.
struct CdpTarget
{
    QString address;
    QString name;
};

// Compares the neighbours with the map: a neighbour whose IP no element has is proposed as a new element with
// its link; one whose element carries another host name gets a host-name correction; and when there is no
// host-name correction, one line proposes correcting the interface names of the target's links to neighbours
// when any of them differs from what the device reported.
QList<CdpProposal> cdpProposals(const MapTables &tables, const QList<CdpNeighbour> &neighbours,
                                const CdpTarget &target);

// What accepting changed in the map.
struct CdpAcceptance
{
    QList<int> addedIds; // new elements, in the order they were added (each has an undo entry)
    bool changed = false;
};

// Applies the ticked proposals in list order, each change one undo step: a new element (with its copper link to
// the target, placed around the target on a free spot and given an IP only when the neighbour reported an IPv4
// address), a host-name correction, and the interface-name correction of all the target's links. The neighbour
// of a proposal is the last one with its device ID and IP.
CdpAcceptance acceptCdpProposals(MapTables &tables, UndoJournal &journal, const QList<CdpNeighbour> &neighbours,
                                 const CdpTarget &target, const QList<CdpProposal> &ticked);

} // namespace velmora
