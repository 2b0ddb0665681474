#include "automation/CdpProposals.h"

#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QCoreApplication>

namespace velmora {

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("CdpProposals", text);
}

const CdpNeighbour *lastNeighbour(const QList<CdpNeighbour> &neighbours, const QString &deviceId, const QString &ip)
{
    for (qsizetype i = neighbours.size() - 1; i >= 0; --i) {
        if (neighbours.at(i).deviceId == deviceId && neighbours.at(i).ip == ip)
            return &neighbours.at(i);
    }
    return nullptr;
}

// The queried device on the map. Looked up by host name as the interface correction names it; a device opened
// without a host name is found by its address instead of by the first element that has no host name.
int targetId(const MapTables &tables, const CdpTarget &target, bool byName)
{
    if (byName && !target.name.isEmpty())
        return tables.elementIdByHostname(target.name);
    return tables.elementIdByIp(target.address);
}

bool interfaceNamesDiffer(const MapTables &tables, const QList<CdpNeighbour> &neighbours, int self)
{
    if (self == 0)
        return false;
    QList<int> neighbourIds;
    for (const CdpNeighbour &n : neighbours)
        neighbourIds.append(tables.elementIdByHostname(n.deviceId));
    for (const Link &link : tables.links()) {
        for (qsizetype i = 0; i < neighbours.size(); ++i) {
            const CdpNeighbour &n = neighbours.at(i);
            if (link.id == self && link.idCile == neighbourIds.at(i) &&
                (link.intrem != n.remotePort || link.intloc != n.localInterface))
                return true;
            if (link.idCile == self && link.id == neighbourIds.at(i) &&
                (link.intrem != n.localInterface || link.intloc != n.remotePort))
                return true;
        }
    }
    return false;
}

int addNeighbour(MapTables &tables, const CdpNeighbour &n, int targetElement)
{
    Element element;
    element.id = newElementId(tables);
    element.jmeno = newElementName(false);
    element.x = 200;
    element.y = 40;
    element.presnapoloha = false;
    element.prvek = n.type.toInt();
    element.hostname = n.deviceId;
    element.ip = n.ip;
    element.nadpis = CaptionAbove;
    element.propojeIndex = 0; // the link below raises it to 1
    element.show = false;
    if (!tables.appendElement(element))
        return 0;
    // A link needs both ends on the map; a target that is not there (opened from an unsaved dialog) gets none.
    if (targetElement != 0) {
        Link link;
        link.id = element.id;
        link.idCile = targetElement;
        link.typ = LinkCopper;
        link.intloc = n.remotePort;
        link.intrem = n.localInterface;
        tables.appendLink(link);
    }
    return element.id;
}

bool fixInterfaceNames(MapTables &tables, const QList<CdpNeighbour> &neighbours, int self)
{
    if (self == 0)
        return false;
    bool changed = false;
    for (Link link : tables.links()) {
        const Link before = link;
        for (const CdpNeighbour &n : neighbours) {
            const int other = tables.elementIdByHostname(n.deviceId);
            if (link.id == self && link.idCile == other) {
                link.intloc = n.localInterface;
                link.intrem = n.remotePort;
            }
            if (link.idCile == self && link.id == other) {
                link.intrem = n.localInterface;
                link.intloc = n.remotePort;
            }
        }
        if (!link.sameContent(before) && tables.updateLink(link))
            changed = true;
    }
    return changed;
}

} // namespace

QList<CdpProposal> cdpProposals(const MapTables &tables, const QList<CdpNeighbour> &neighbours, const CdpTarget &target)
{
    QList<CdpProposal> proposals;
    const QList<Element> elements = tables.elements();
    bool hostnameProposed = false;
    for (const CdpNeighbour &n : neighbours) {
        const Element *match = nullptr;
        for (const Element &e : elements) {
            if (e.ip == n.ip)
                match = &e;
        }
        if (n.deviceId.isEmpty() || n.ip.isEmpty())
            continue;
        if (!match) {
            proposals.append({CdpProposal::AddElement, n.deviceId, n.ip,
                              n.deviceId + u' ' + n.ip + u' ' + translate("přidat prvek včetně propojů")});
        } else if (match->hostname != n.deviceId) {
            proposals.append({CdpProposal::FixHostname, n.deviceId, n.ip,
                              n.deviceId + u' ' + n.ip + u' ' + translate("změnit hostname")});
            hostnameProposed = true;
        }
    }
    if (!hostnameProposed && interfaceNamesDiffer(tables, neighbours, targetId(tables, target, false)))
        proposals.append(
            {CdpProposal::FixInterfaceNames, {}, {}, target.name + u' ' + translate("opravit názvy všech propojů")});
    return proposals;
}

CdpAcceptance acceptCdpProposals(MapTables &tables, UndoJournal &journal, const QList<CdpNeighbour> &neighbours,
                                 const CdpTarget &target, const QList<CdpProposal> &ticked)
{
    CdpAcceptance outcome;
    for (const CdpProposal &proposal : ticked) {
        switch (proposal.kind) {
        case CdpProposal::AddElement:
            if (const CdpNeighbour *n = lastNeighbour(neighbours, proposal.deviceId, proposal.ip)) {
                if (const int id = addNeighbour(tables, *n, tables.elementIdByIp(target.address))) {
                    journal.recordElementAdded(id);
                    outcome.addedIds.append(id);
                    outcome.changed = true;
                }
            }
            break;
        case CdpProposal::FixHostname:
            if (const CdpNeighbour *n = lastNeighbour(neighbours, proposal.deviceId, proposal.ip)) {
                if (auto element = tables.elementById(tables.elementIdByIp(n->ip))) {
                    element->hostname = n->deviceId;
                    outcome.changed = tables.updateElement(*element) || outcome.changed;
                }
            }
            break;
        case CdpProposal::FixInterfaceNames:
            outcome.changed = fixInterfaceNames(tables, neighbours, targetId(tables, target, true)) || outcome.changed;
            break;
        }
    }
    return outcome;
}

} // namespace velmora
