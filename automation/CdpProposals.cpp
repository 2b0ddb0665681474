#include "automation/CdpProposals.h"

#include "automation/CdpPlacement.h"

#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QCoreApplication>
#include <QHash>
#include <QHostAddress>

namespace velmora {

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("CdpProposals", text);
}

// The map read once, so that a device with thousands of neighbours on a map of thousands of links costs a few
// hash look-ups per neighbour and per link instead of a query each.
struct MapIndex
{
    QHash<QString, Element> lastByIp;      // the last element in table order with this IP
    QHash<QString, int> firstIdByHostname; // as MapTables::elementIdByHostname
    QHash<QString, int> firstIdByIp;       // as MapTables::elementIdByIp

    explicit MapIndex(const QList<Element> &elements)
    {
        for (const Element &e : elements) {
            lastByIp.insert(e.ip, e);
            if (!firstIdByHostname.contains(e.hostname))
                firstIdByHostname.insert(e.hostname, e.id);
            if (!firstIdByIp.contains(e.ip))
                firstIdByIp.insert(e.ip, e.id);
        }
    }
    int idByHostname(const QString &hostname) const { return firstIdByHostname.value(hostname, 0); }
    int idByIp(const QString &ip) const { return firstIdByIp.value(ip, 0); }
};

// The queried device on the map. Looked up by host name as the interface correction names it; a device opened
// without a host name is found by its address instead of by the first element that has no host name.
int targetId(const MapIndex &map, const CdpTarget &target, bool byName)
{
    if (byName && !target.name.isEmpty())
        return map.idByHostname(target.name);
    return map.idByIp(target.address);
}

// The neighbours grouped by the element their device ID names (0 when none), each group in reported order.
QHash<int, QList<const CdpNeighbour *>> neighboursByElement(const MapIndex &map, const QList<CdpNeighbour> &neighbours)
{
    QHash<int, QList<const CdpNeighbour *>> groups;
    for (const CdpNeighbour &n : neighbours)
        groups[map.idByHostname(n.deviceId)].append(&n);
    return groups;
}

// The reported neighbours at the far end of a link of self; a link from self to self has itself at both ends.
QList<const CdpNeighbour *> farEnd(const QHash<int, QList<const CdpNeighbour *>> &groups, const Link &link, int self)
{
    return groups.value(link.id == self ? link.idCile : link.id);
}

bool interfaceNamesDiffer(const MapTables &tables, const MapIndex &map, const QList<CdpNeighbour> &neighbours, int self)
{
    if (self == 0)
        return false;
    const QHash<int, QList<const CdpNeighbour *>> groups = neighboursByElement(map, neighbours);
    for (const Link &link : tables.linksTouching(self)) {
        for (const CdpNeighbour *n : farEnd(groups, link, self)) {
            if (link.id == self && (link.intrem != n->remotePort || link.intloc != n->localInterface))
                return true;
            if (link.idCile == self && (link.intrem != n->localInterface || link.intloc != n->remotePort))
                return true;
        }
    }
    return false;
}

// Only an IPv4 address goes into the new element; a neighbour that reported an IPv6 address, or whose address
// line was something else, gets none rather than that text.
QString ipv4Only(const QString &text)
{
    const QString trimmed = text.trimmed();
    QHostAddress address;
    if (!address.setAddress(trimmed) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    return address.toString() == trimmed ? trimmed : QString();
}

int addNeighbour(MapTables &tables, const CdpNeighbour &n, int targetElement, CdpPlacement &placement)
{
    Element element;
    element.id = newElementId(tables);
    if (element.id == 0)
        return 0;
    element.jmeno = newElementName(false);
    element.prvek = n.type.toInt();
    element.hostname = n.deviceId;
    element.ip = ipv4Only(n.ip);
    const QPoint place = placement.next(element.hostname, element.ip);
    element.x = place.x();
    element.y = place.y();
    element.presnapoloha = true;
    element.nadpis = CaptionBelow;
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

bool fixHostname(MapTables &tables, UndoJournal &journal, const CdpNeighbour &n)
{
    std::optional<Element> element = tables.elementById(tables.elementIdByIp(n.ip));
    if (!element || element->hostname == n.deviceId)
        return false;
    const Element before = *element;
    element->hostname = n.deviceId;
    if (!tables.updateElement(*element))
        return false;
    journal.recordElementEdited(before);
    return true;
}

bool fixInterfaceNames(MapTables &tables, UndoJournal &journal, const QList<CdpNeighbour> &neighbours,
                       const CdpTarget &target)
{
    const MapIndex map(tables.elements());
    const int self = targetId(map, target, true);
    if (self == 0)
        return false;
    const QHash<int, QList<const CdpNeighbour *>> groups = neighboursByElement(map, neighbours);
    QList<Link> before;
    QList<Link> after;
    for (const Link &link : tables.linksTouching(self)) {
        Link fixed = link;
        // Every matching report is applied in order, so the last one for a pair of devices wins.
        for (const CdpNeighbour *n : farEnd(groups, link, self)) {
            if (link.id == self) {
                fixed.intloc = n->localInterface;
                fixed.intrem = n->remotePort;
            }
            if (link.idCile == self) {
                fixed.intrem = n->localInterface;
                fixed.intloc = n->remotePort;
            }
        }
        if (!fixed.sameContent(link)) {
            before.append(link);
            after.append(fixed);
        }
    }
    QList<Link> changed;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (tables.updateLink(after.at(i)))
            changed.append(before.at(i));
    }
    if (changed.isEmpty())
        return false;
    journal.recordLinksEdited(changed);
    return true;
}

QString neighbourKey(const QString &deviceId, const QString &ip)
{
    return deviceId + u'\n' + ip;
}

} // namespace

QList<CdpProposal> cdpProposals(const MapTables &tables, const QList<CdpNeighbour> &neighbours, const CdpTarget &target)
{
    QList<CdpProposal> proposals;
    const MapIndex map(tables.elements());
    bool hostnameProposed = false;
    for (const CdpNeighbour &n : neighbours) {
        if (n.deviceId.isEmpty() || n.ip.isEmpty())
            continue;
        const auto match = map.lastByIp.constFind(n.ip);
        if (match == map.lastByIp.cend()) {
            proposals.append({CdpProposal::AddElement, n.deviceId, n.ip,
                              n.deviceId + u' ' + n.ip + u' ' + translate("přidat prvek včetně propojů")});
        } else if (match->hostname != n.deviceId) {
            proposals.append({CdpProposal::FixHostname, n.deviceId, n.ip,
                              n.deviceId + u' ' + n.ip + u' ' + translate("změnit hostname")});
            hostnameProposed = true;
        }
    }
    if (!hostnameProposed && interfaceNamesDiffer(tables, map, neighbours, targetId(map, target, false)))
        proposals.append(
            {CdpProposal::FixInterfaceNames, {}, {}, target.name + u' ' + translate("opravit názvy všech propojů")});
    return proposals;
}

CdpAcceptance acceptCdpProposals(MapTables &tables, UndoJournal &journal, const QList<CdpNeighbour> &neighbours,
                                 const CdpTarget &target, const QList<CdpProposal> &ticked)
{
    CdpAcceptance outcome;
    QHash<QString, const CdpNeighbour *> lastReported;
    for (const CdpNeighbour &n : neighbours)
        lastReported.insert(neighbourKey(n.deviceId, n.ip), &n);
    const auto reported = [&lastReported](const CdpProposal &p) {
        return lastReported.value(neighbourKey(p.deviceId, p.ip), nullptr);
    };
    std::optional<CdpPlacement> placement;
    for (const CdpProposal &proposal : ticked) {
        switch (proposal.kind) {
        case CdpProposal::AddElement:
            if (const CdpNeighbour *n = reported(proposal)) {
                const int self = tables.elementIdByIp(target.address);
                if (!placement)
                    placement.emplace(tables, self);
                if (const int id = addNeighbour(tables, *n, self, *placement)) {
                    journal.recordElementAdded(id);
                    outcome.addedIds.append(id);
                    outcome.changed = true;
                }
            }
            break;
        case CdpProposal::FixHostname:
            if (const CdpNeighbour *n = reported(proposal))
                outcome.changed = fixHostname(tables, journal, *n) || outcome.changed;
            break;
        case CdpProposal::FixInterfaceNames:
            outcome.changed = fixInterfaceNames(tables, journal, neighbours, target) || outcome.changed;
            break;
        }
    }
    return outcome;
}

} // namespace velmora
