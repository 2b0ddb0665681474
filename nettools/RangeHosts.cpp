/*
 * Adds one element per new address in two passes. The first pass refuses addresses seen earlier in
 * the list or already on the map. The second creates an element for each queued address until
 * newElementId returns 0.
 */
#include "nettools/RangeHosts.h"

#include "model/MapTables.h"

#include <QSet>

namespace velmora {

RangeHostsAdded addRangeHosts(MapTables &tables, const QStringList &addresses, int kind)
{
    RangeHostsAdded outcome;
    QStringList queue;
    QSet<QString> queued;
    for (const QString &address : addresses) {
        // Refused addresses keep their input order, and any repeat is refused even when its first
        // occurrence was accepted.
        if (queued.contains(address) || tables.elementExistsByIp(address)) {
            outcome.refused.append(address);
            continue;
        }
        queued.insert(address);
        queue.append(address);
    }
    for (const QString &address : std::as_const(queue)) {
        Element element;
        element.id = newElementId(tables);
        if (element.id == 0) {
            outcome.mapFull = true;
            // The addresses left in the queue are neither added nor listed in refused.
            break;
        }
        element.jmeno = newElementName(false);
        element.x = 200;
        element.y = 40;
        element.presnapoloha = false;
        element.prvek = kind;
        element.ip = address;
        element.nadpis = CaptionAbove;
        element.propojeIndex = 0;
        element.show = false;
        // An element that appendElement refuses gets no entry in ids but does not stop the loop.
        if (tables.appendElement(element))
            outcome.ids.append(element.id);
    }
    return outcome;
}

} // namespace velmora
