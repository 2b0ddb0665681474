/*
 * Compares a walk's result with the elements and links on the map and adds the ticked findings.
 * matchWithMap pairs each device with an element by name, then by address. It pairs each found
 * link with an unused map link. It gives one row per device and link and, when comparing, rows for
 * map links that were renamed or have gone. addToMap reads those rows with the set of ticked row
 * numbers. It creates elements, rewrites the links of each touched pair of existing elements as a
 * whole, appends links to new elements and records one undo entry.
 */
#include "automation/discovery/MapMatch.h"

#include "automation/discovery/DiscoveryScope.h"
#include "automation/parsers/InterfaceNames.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QCoreApplication>

namespace velmora::discovery {

namespace {

// The host name as stored on the map: spaces become "¬", the unverified mark is no part of the name.
QString storedName(const QString &name)
{
    QString text = name;
    // Stored names hold no spaces; mapNameKey turns the ¬ back into a space.
    text.replace(u' ', u'¬');
    return text;
}

QString mapNameKey(const QString &hostname)
{
    QString name = hostname;
    name.replace(u'¬', u' ');
    // elementFor puts the mark after a space, so it is cut before the key is made; otherwise an
    // unverified element would never match its device by name.
    const QString mark = u' ' + unverifiedMark();
    if (name.endsWith(mark))
        name.chop(mark.size());
    return deviceNameKey(name);
}

bool hasCapability(const DiscoveredDevice &d, const char *word)
{
    for (const QString &c : d.capabilities) {
        if (c.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString unverifiedMark()
{
    return QCoreApplication::translate("NetworkDiscovery", "(neověřeno)");
}

MapMatch matchWithMap(const DiscoveryResult &result, const QList<Element> &elements, const QList<Link> &links,
                      bool compare)
{
    MapMatch match;
    QHash<QString, int> byName;
    QHash<QString, int> byAddress;
    for (const Element &e : elements) {
        if (e.isText())
            continue;
        const QString key = mapNameKey(e.hostname);
        // When names or addresses repeat, the first element in the list wins.
        if (!key.isEmpty() && !byName.contains(key))
            byName.insert(key, e.id);
        if (!e.ip.isEmpty() && !byAddress.contains(e.ip.trimmed()))
            byAddress.insert(e.ip.trimmed(), e.id);
    }
    const QList<DiscoveredDevice> &devices = result.devices();
    match.elementOf.resize(devices.size());
    for (int i = 0; i < devices.size(); ++i) {
        const DiscoveredDevice &d = devices.at(i);
        if (d.mergedInto >= 0)
            continue;
        // An ID of 0 means no match. The name is tried first, then each reported address, then the
        // asked one.
        int id = byName.value(deviceNameKey(d.hostname));
        for (qsizetype k = 0; id == 0 && k < d.addresses.size(); ++k)
            id = byAddress.value(d.addresses.at(k));
        if (id == 0 && !d.address.isEmpty())
            id = byAddress.value(d.address);
        match.elementOf[i] = id;
        match.rows.append({id ? ResultRow::DeviceOnMap : ResultRow::NewDevice, i, -1, id, {}});
    }
    QList<bool> used(links.size(), false);
    for (int k = 0; k < result.links().size(); ++k) {
        const DiscoveredLink &l = result.links().at(k);
        const int a = match.elementOf.value(result.resolve(l.a));
        const int b = match.elementOf.value(result.resolve(l.b));
        bool onMap = false;
        if (a && b) {
            for (int m = 0; m < links.size() && !onMap; ++m) {
                const Link &x = links.at(m);
                // Each map link can pair with one found link only, so parallel links between one
                // pair match one to one.
                if (used.at(m))
                    continue;
                // A map link may run in either direction; the swapped direction also swaps its
                // interfaces.
                const bool forward = x.id == a && x.idCile == b && sameInterface(x.intloc, l.aInterface) &&
                                     sameInterface(x.intrem, l.bInterface);
                const bool backward = x.id == b && x.idCile == a && sameInterface(x.intloc, l.bInterface) &&
                                      sameInterface(x.intrem, l.aInterface);
                if (forward || backward) {
                    used[m] = true;
                    onMap = true;
                }
            }
        }
        match.rows.append({onMap ? ResultRow::LinkOnMap : ResultRow::NewLink, -1, k, 0, {}});
    }
    if (!compare)
        return match;
    QSet<int> asked; // elements whose device told its own neighbours
    for (int i = 0; i < devices.size(); ++i) {
        if (match.elementOf.at(i) && devices.at(i).mergedInto < 0 && devices.at(i).state == DeviceState::Answered)
            asked.insert(match.elementOf.at(i));
    }
    for (int m = 0; m < links.size(); ++m) {
        const Link &x = links.at(m);
        // A map link is judged only when one of its ends belongs to a device that answered; an
        // unasked device says nothing about its links.
        if (used.at(m) || (!asked.contains(x.id) && !asked.contains(x.idCile)))
            continue;
        bool renamed = false;
        for (ResultRow &row : match.rows) {
            if (row.kind != ResultRow::NewLink)
                continue;
            const DiscoveredLink &l = result.links().at(row.link);
            const int a = match.elementOf.value(result.resolve(l.a));
            const int b = match.elementOf.value(result.resolve(l.b));
            // The first new link between the same two elements is taken as this map link under
            // other interface names. The row becomes a rename and is not offered to another map
            // link.
            if ((a == x.id && b == x.idCile) || (a == x.idCile && b == x.id)) {
                row.kind = ResultRow::InterfacesChanged;
                row.mapLink = x;
                renamed = true;
                break;
            }
        }
        if (!renamed)
            match.rows.append({ResultRow::LinkGone, -1, -1, 0, x});
    }
    return match;
}

int elementKindFor(const DiscoveredDevice &d)
{
    // Order sets priority: a device with both Phone and Switch becomes a phone, and one with
    // Router plus Switch or Bridge becomes a switch.
    if (hasCapability(d, "Phone") || hasCapability(d, "Telephone"))
        return KindPhone;
    if (hasCapability(d, "WLAN") || hasCapability(d, "Trans-Bridge"))
        return KindAccessPoint;
    const bool bridge = hasCapability(d, "Switch") || hasCapability(d, "Bridge");
    if (hasCapability(d, "Router") && !bridge)
        return KindRouter;
    if (!bridge && (hasCapability(d, "Host") || hasCapability(d, "Station")))
        return KindPc;
    if (d.capabilities.isEmpty() && d.platform == Platform::IosXr)
        return KindRouter;
    return KindSwitch;
}

Element elementFor(const DiscoveredDevice &d)
{
    Element e;
    e.prvek = elementKindFor(d);
    QString name = d.hostname;
    // A device that did not answer itself gets the unverified mark after its name, or after its
    // address when the name is empty.
    if (!wasContacted(d.state) || d.state != DeviceState::Answered)
        name = (name.isEmpty() ? d.address : name) + u' ' + unverifiedMark();
    e.hostname = storedName(name);
    e.ip = d.address.isEmpty() ? d.addresses.value(0) : d.address;
    e.nadpis = CaptionBelow;
    e.presnapoloha = true;
    e.show = false;
    return e;
}

MapAddition addToMap(MapTables &tables, UndoJournal &journal, const DiscoveryResult &result, const MapMatch &match,
                     const QSet<int> &tickedRows, const QHash<int, QPoint> &positions)
{
    MapAddition added;
    QHash<int, int> elementOf; // device index -> element ID, for devices on the map and those added now
    for (int i = 0; i < match.elementOf.size(); ++i) {
        if (match.elementOf.at(i))
            elementOf.insert(i, match.elementOf.at(i));
    }
    for (int r = 0; r < match.rows.size(); ++r) {
        const ResultRow &row = match.rows.at(r);
        if (row.kind != ResultRow::NewDevice || !tickedRows.contains(r))
            continue;
        Element e = elementFor(result.devices().at(row.device));
        e.id = newElementId(tables);
        if (e.id == 0)
            break; // the map is full
        e.jmeno = newElementName(false);
        // A device with no given position lands at 0,0.
        const QPoint at = positions.value(row.device);
        e.x = at.x();
        e.y = at.y();
        // An element the tables refuse gets no entry in elementOf, so its links are skipped below.
        if (!tables.appendElement(e))
            continue;
        elementOf.insert(row.device, e.id);
        added.newElementIds.append(e.id);
        ++added.elementsAdded;
    }
    // Links between elements that were on the map already are rewritten pair by pair, so that the journal can
    // put each pair back as it was.
    QList<std::pair<int, int>> pairs;
    QList<Link> before;
    QHash<std::pair<int, int>, QList<Link>> wanted;
    const auto pairOf = [](int a, int b) { return std::pair<int, int>{qMin(a, b), qMax(a, b)}; };
    // Runs once per pair, before that pair's first change. It saves the pair's current links in
    // before for the journal and copies them into wanted, the list that will replace them.
    const auto touchPair = [&](int a, int b) {
        const std::pair<int, int> pair = pairOf(a, b);
        if (pairs.contains(pair))
            return;
        pairs.append(pair);
        QList<Link> current;
        for (const Link &x : tables.linksTouching(a)) {
            if ((x.id == a && x.idCile == b) || (x.id == b && x.idCile == a))
                current.append(x);
        }
        before += current;
        wanted.insert(pair, current);
    };
    const auto sameRecord = [](const Link &x, const Link &y) { return x.row == y.row && x.sameContent(y); };
    QList<Link> toAdd;
    for (int r = 0; r < match.rows.size(); ++r) {
        const ResultRow &row = match.rows.at(r);
        if (!tickedRows.contains(r))
            continue;
        if (row.kind == ResultRow::LinkGone) {
            touchPair(row.mapLink.id, row.mapLink.idCile);
            QList<Link> &list = wanted[pairOf(row.mapLink.id, row.mapLink.idCile)];
            // Only the matching record is removed; the pair's other links are written back
            // unchanged.
            list.removeIf([&](const Link &x) { return sameRecord(x, row.mapLink); });
            ++added.linksRemoved;
            continue;
        }
        if (row.kind != ResultRow::NewLink && row.kind != ResultRow::InterfacesChanged)
            continue;
        const DiscoveredLink &l = result.links().at(row.link);
        const int a = elementOf.value(result.resolve(l.a));
        const int b = elementOf.value(result.resolve(l.b));
        // A link with an end that has no element, because its device was not ticked or was not
        // added, is left out.
        if (!a || !b)
            continue;
        if (row.kind == ResultRow::InterfacesChanged) {
            touchPair(a, b);
            for (Link &x : wanted[pairOf(a, b)]) {
                if (!sameRecord(x, row.mapLink))
                    continue;
                // Names follow the map link's own direction: its local side gets the found
                // interface of the end that is its id.
                x.intloc = x.id == a ? l.aInterface : l.bInterface;
                x.intrem = x.id == a ? l.bInterface : l.aInterface;
                ++added.linksRenamed;
            }
            continue;
        }
        Link link;
        link.id = a;
        link.idCile = b;
        link.typ = l.kind;
        link.intloc = l.aInterface;
        link.intrem = l.bInterface;
        // Links between two existing elements go through the pair rewrite so that undo can restore
        // the pair; links touching a new element are appended in one batch.
        if (!added.newElementIds.contains(a) && !added.newElementIds.contains(b)) {
            touchPair(a, b);
            wanted[pairOf(a, b)].append(link);
            ++added.linksAdded;
        } else {
            toAdd.append(link);
        }
    }
    for (const std::pair<int, int> &pair : std::as_const(pairs)) {
        // Every link of the pair is deleted and its wanted list appended anew, with row reset to
        // 0, so removed records vanish and renamed ones replace their old form.
        tables.deleteLinksBetween(pair.first, pair.second);
        for (Link x : wanted.value(pair)) {
            x.row = 0;
            tables.appendLink(x);
        }
    }
    added.linksAdded += tables.appendLinks(toAdd);
    // The journal gets the new element IDs, the rewritten pairs and their links as they were
    // before; nothing is recorded when nothing changed.
    if (added.elementsAdded || added.linksAdded || added.linksRemoved || added.linksRenamed)
        journal.recordNetworkMapped(added.newElementIds, pairs, before);
    return added;
}

} // namespace velmora::discovery
