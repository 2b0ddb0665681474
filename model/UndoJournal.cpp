/*
 * Keeps a bounded list of undo entries and takes back the newest one against the map tables. Each
 * recorder packs the state before an edit into an UndoEntry, with numbers as decimal text in
 * 1-based parameters and the affected links copied, and append() stores it. undoNewest() picks a
 * helper by the entry's kind, and the helper rebuilds records and writes them through MapTables.
 * An entry leaves the list only when its helper reports done or its kind is unknown, so a failed
 * write can be retried by the next undo. canUndoChanged fires only when the list turns empty or
 * not empty.
 */
#include "model/UndoJournal.h"

#include "model/MapTables.h"

namespace velmora {

namespace {

// Keeps a link only when each of its ends either exists now or is the element being restored;
// restoreLink passes 0, so there both ends must already exist in the tables.
QList<Link> restorableLinks(const MapTables &tables, const QList<Link> &links, int restoredId)
{
    // A link whose other end has gone since cannot come back; it would point at nothing.
    QList<Link> result;
    for (const Link &link : links) {
        const bool ownerThere = link.id == restoredId || tables.elementExistsById(link.id);
        const bool targetThere = link.idCile == restoredId || tables.elementExistsById(link.idCile);
        if (ownerThere && targetThere)
            result.append(link);
    }
    return result;
}

UndoOutcome restoreElement(MapTables &tables, const UndoEntry &entry)
{
    UndoOutcome outcome;
    // Parameters follow recordElementDeleted: 1 the ID, 2 the name, 3 prvek, 4 hostname, 5 ip, 6
    // nadpis, 7 and 8 the position.
    const int oldId = entry.param(1).toInt();
    Element e;
    e.id = oldId;
    e.prvek = entry.param(3).toInt();
    e.hostname = entry.param(4);
    e.ip = entry.param(5);
    e.nadpis = entry.param(6).toInt();
    e.x = entry.param(7).toInt();
    e.y = entry.param(8).toInt();
    e.url = entry.url;
    e.presnapoloha = true;
    e.show = false;
    // A fresh name is drawn again and again until no element holds it, so the element cannot
    // collide with one added since.
    do {
        e.jmeno = newElementName(e.isText());
    } while (tables.elementByName(e.jmeno).has_value());

    // Another element may have been given the old ID meanwhile; the links then follow a fresh one.
    if (oldId <= 0 || tables.elementExistsById(oldId)) {
        e.id = newElementId(tables);
        // A zero ID means none is free: the outcome reports mapFull with done still false, so the
        // entry stays in the journal.
        if (e.id == 0) {
            outcome.mapFull = true;
            return outcome;
        }
    }
    QList<Link> links = entry.links;
    // Ends that named the old ID move to the element's ID; for example, old ID 7 reissued as 31
    // turns a link 7 to 12 into 31 to 12. The row is cleared before the records are added anew, as
    // in the other restores.
    for (Link &link : links) {
        link.row = 0;
        if (link.id == oldId)
            link.id = e.id;
        if (link.idCile == oldId)
            link.idCile = e.id;
    }
    // A failing write leaves done false, so the entry stays for another try.
    if (!tables.restoreElement(e, restorableLinks(tables, links, e.id)))
        return outcome;
    outcome.done = true;
    outcome.restoredName = e.jmeno;
    return outcome;
}

UndoOutcome restoreLink(MapTables &tables, const UndoEntry &entry)
{
    UndoOutcome outcome;
    QList<Link> links = entry.links;
    // An entry recorded when no record joined the pair still brings back a plain link between the
    // IDs in parameters 1 and 2.
    if (links.isEmpty()) {
        Link link;
        link.id = entry.param(1).toInt();
        link.idCile = entry.param(2).toInt();
        links.append(link);
    }
    for (Link &link : links)
        link.row = 0;
    const QList<Link> restorable = restorableLinks(tables, links, 0);
    // When no link can come back because an end has gone, the entry still counts as done;
    // otherwise at least one record must be appended.
    outcome.done = restorable.isEmpty() || tables.appendLinks(restorable) > 0;
    return outcome;
}

// The element an entry about a move or an edit means: by its name, else by its ID, because an element that was
// deleted and brought back by an undo keeps its ID under a new name.
std::optional<Element> entryElement(const MapTables &tables, const UndoEntry &entry)
{
    if (std::optional<Element> byName = tables.elementByName(entry.param(2)))
        return byName;
    const int id = entry.param(1).toInt();
    return id > 0 ? tables.elementById(id) : std::nullopt;
}

UndoOutcome putElementBack(MapTables &tables, const UndoEntry &entry)
{
    UndoOutcome outcome;
    std::optional<Element> e = entryElement(tables, entry);
    if (!e) {
        // The element has gone since; there is nothing left to put back.
        outcome.done = true;
        return outcome;
    }
    // Move entries hold x and y in parameters 3 and 4; edit entries hold prvek, hostname, ip and
    // nadpis in parameters 3 to 6.
    if (entry.kind == UndoMoveElement) {
        e->x = entry.param(3).toInt();
        e->y = entry.param(4).toInt();
    } else {
        e->prvek = entry.param(3).toInt();
        e->hostname = entry.param(4);
        e->ip = entry.param(5);
        e->nadpis = entry.param(6).toInt();
        e->url = entry.url;
    }
    // A failed update leaves done false and changedName empty, so the entry stays.
    outcome.done = tables.updateElement(*e);
    if (outcome.done)
        outcome.changedName = e->jmeno;
    return outcome;
}

UndoOutcome putLinksBack(MapTables &tables, const UndoEntry &entry)
{
    // A link removed since has nothing left to put back; the others get their former kind and names.
    for (const Link &link : entry.links)
        tables.updateLink(link);
    // The entry counts as done whatever each updateLink call did.
    UndoOutcome outcome;
    outcome.done = true;
    return outcome;
}

} // namespace

UndoJournal::UndoJournal(QObject *parent) : QObject(parent) {}

void UndoJournal::announce(bool couldUndo)
{
    // Signals only a change between empty and not empty; callers pass the canUndo() value from
    // before they changed the list.
    if (couldUndo != canUndo())
        Q_EMIT canUndoChanged(canUndo());
}

void UndoJournal::append(const UndoEntry &entry)
{
    const bool couldUndo = canUndo();
    // At Capacity the oldest entry goes first, so a full list still holds 10001 entries after the
    // append.
    if (m_entries.size() >= Capacity)
        m_entries.removeFirst();
    m_entries.append(entry);
    announce(couldUndo);
}

void UndoJournal::clear()
{
    const bool couldUndo = canUndo();
    m_entries.clear();
    announce(couldUndo);
}

void UndoJournal::recordElementAdded(int id)
{
    UndoEntry entry;
    entry.kind = UndoAddElement;
    entry.params[0] = QString::number(id);
    append(entry);
}

void UndoJournal::recordElementsAdded(const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    QStringList numbers;
    numbers.reserve(ids.size());
    for (int id : ids)
        numbers.append(QString::number(id));
    UndoEntry entry;
    entry.kind = UndoAddPingResult.toString();
    entry.params[0] = numbers.join(u' ');
    append(entry);
}

bool UndoJournal::recordElementDeleted(const MapTables &tables, const QString &jmeno)
{
    const std::optional<Element> e = tables.elementByName(jmeno);
    // An unknown name records nothing, and false tells the caller.
    if (!e)
        return false;
    UndoEntry entry;
    entry.kind = UndoDeleteElement;
    entry.params[0] = QString::number(e->id);
    entry.params[1] = e->jmeno;
    entry.params[2] = QString::number(e->prvek);
    entry.params[3] = e->hostname;
    entry.params[4] = e->ip;
    entry.params[5] = QString::number(e->nadpis);
    entry.params[6] = QString::number(e->x);
    entry.params[7] = QString::number(e->y);
    entry.url = e->url;
    // Links in both directions are copied now, while the element is still in the tables, because
    // they go together with it.
    entry.links = tables.linksTouching(e->id);
    append(entry);
    return true;
}

void UndoJournal::recordLinkAdded(int firstId, int secondId)
{
    UndoEntry entry;
    entry.kind = UndoAddLink;
    entry.params[0] = QString::number(firstId);
    entry.params[1] = QString::number(secondId);
    append(entry);
}

void UndoJournal::recordLinkRemoved(const MapTables &tables, int firstId, int secondId)
{
    UndoEntry entry;
    entry.kind = UndoDeleteLink;
    entry.params[0] = QString::number(firstId);
    entry.params[1] = QString::number(secondId);
    // Only records joining the two elements, in either direction, are kept, so that undo can
    // append the same records back.
    for (const Link &link : tables.linksTouching(firstId)) {
        if ((link.id == firstId && link.idCile == secondId) || (link.id == secondId && link.idCile == firstId))
            entry.links.append(link);
    }
    append(entry);
}

void UndoJournal::recordElementMoved(const Element &before)
{
    UndoEntry entry;
    entry.kind = UndoMoveElement;
    entry.params[0] = QString::number(before.id);
    entry.params[1] = before.jmeno;
    entry.params[2] = QString::number(before.x);
    entry.params[3] = QString::number(before.y);
    append(entry);
}

void UndoJournal::recordElementEdited(const Element &before)
{
    UndoEntry entry;
    entry.kind = UndoEditElement;
    entry.params[0] = QString::number(before.id);
    entry.params[1] = before.jmeno;
    entry.params[2] = QString::number(before.prvek);
    entry.params[3] = before.hostname;
    entry.params[4] = before.ip;
    entry.params[5] = QString::number(before.nadpis);
    entry.url = before.url;
    append(entry);
}

void UndoJournal::recordLinksEdited(const QList<Link> &before)
{
    UndoEntry entry;
    entry.kind = UndoEditLinks;
    entry.links = before;
    append(entry);
}

void UndoJournal::recordNetworkMapped(const QList<int> &newElements, const QList<std::pair<int, int>> &linkedPairs,
                                      const QList<Link> &linksBefore)
{
    UndoEntry entry;
    entry.kind = UndoMapNetwork.toString();
    QStringList ids;
    for (int id : newElements)
        ids.append(QString::number(id));
    QStringList pairs;
    for (const auto &[a, b] : linkedPairs)
        pairs.append(QStringLiteral("%1:%2").arg(a).arg(b));
    entry.params[0] = ids.join(u' ');
    entry.params[1] = pairs.join(u' ');
    entry.links = linksBefore;
    append(entry);
}

namespace {

// Removes what a network walk added: the links between elements that were on the map come back as they were.
UndoOutcome takeBackNetwork(MapTables &tables, const UndoEntry &entry)
{
    // For each pair, every link between the two elements goes, and the records that joined them
    // before the walk are appended again; malformed text yields ID 0.
    for (const QString &pair : entry.param(2).split(u' ', Qt::SkipEmptyParts)) {
        const int a = pair.section(u':', 0, 0).toInt();
        const int b = pair.section(u':', 1, 1).toInt();
        tables.deleteLinksBetween(a, b);
        for (Link link : entry.links) {
            if ((link.id == a && link.idCile == b) || (link.id == b && link.idCile == a)) {
                link.row = 0;
                tables.appendLink(link);
            }
        }
    }
    // The new elements are removed last, by ID; one already gone gives an empty name and is
    // skipped.
    for (const QString &id : entry.param(1).split(u' ', Qt::SkipEmptyParts)) {
        const QString name = tables.elementNameById(id.toInt());
        if (!name.isEmpty())
            tables.deleteElement(name);
    }
    UndoOutcome outcome;
    outcome.done = true;
    return outcome;
}

} // namespace

UndoOutcome UndoJournal::undoNewest(MapTables &tables)
{
    if (m_entries.isEmpty())
        return {};
    // The entry is copied because it is removed from the list below once it has been applied.
    const UndoEntry entry = m_entries.constLast();
    UndoOutcome outcome;
    bool known = true;
    if (entry.kind == UndoDeleteElement) {
        outcome = restoreElement(tables, entry);
    } else if (entry.kind == UndoAddElement) {
        // An element already gone leaves removedName empty, yet the entry still counts as done.
        outcome.removedName = tables.elementNameById(entry.param(1).toInt());
        if (!outcome.removedName.isEmpty())
            tables.deleteElement(outcome.removedName);
        outcome.done = true;
    } else if (entry.kind == UndoAddPingResult) {
        // Elements removed meanwhile by the user are gone already; one that cannot be deleted now keeps the
        // entry, and the next undo takes back what is left.
        outcome.done = true;
        const QString ids = entry.param(1);
        for (QStringView number : QStringView(ids).split(u' ', Qt::SkipEmptyParts)) {
            const QString name = tables.elementNameById(number.toInt());
            if (name.isEmpty())
                continue;
            if (tables.deleteElement(name) > 0)
                outcome.removedName = name;
            else
                outcome.done = false;
        }
    } else if (entry.kind == UndoDeleteLink) {
        outcome = restoreLink(tables, entry);
    } else if (entry.kind == UndoAddLink) {
        // Removes the links between the two IDs kept in parameters 1 and 2.
        tables.deleteLinksBetween(entry.param(1).toInt(), entry.param(2).toInt());
        outcome.done = true;
    } else if (entry.kind == UndoMoveElement || entry.kind == UndoEditElement) {
        outcome = putElementBack(tables, entry);
    } else if (entry.kind == UndoEditLinks) {
        outcome = putLinksBack(tables, entry);
    } else if (entry.kind == UndoMapNetwork) {
        outcome = takeBackNetwork(tables, entry);
    } else {
        // An unknown kind cannot be applied; it is dropped below without the undone signal, so it
        // cannot block older entries.
        known = false;
    }
    outcome.kind = entry.kind;
    // An entry that cannot be applied stays, so a passing storage fault does not lose it.
    if (outcome.done || !known) {
        const bool couldUndo = canUndo();
        m_entries.removeLast();
        announce(couldUndo);
    }
    if (outcome.done)
        Q_EMIT undone();
    if (outcome.mapFull)
        Q_EMIT undoRefusedMapFull();
    return outcome;
}

} // namespace velmora
