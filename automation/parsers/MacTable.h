#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// One MAC address learned on a port, as the switch prints it.
struct MacEntry
{
    QString vlan;
    QString mac;
    QString port;

    bool operator==(const MacEntry &) const = default;
};

// A row of the MAC search: the switch and one address learned on one of its access ports.
struct MacRow
{
    QString hostname;
    QString ip;
    QString vlan;
    QString port;
    QString mac;

    bool operator==(const MacRow &) const = default;
};

// Reads "sh mac address-table": lines with DYNAMIC or STATIC and without CPU, in answer order, leaving out the
// ports listed in trunkPorts ("," + port + "," form) and entries with an empty VLAN, MAC or port.
// The plain VLAN MAC TYPE PORT line takes its words by place. Other layouts (a flag column before the VLAN,
// learn and age columns, a protocols column, the address first) are read by form: the dotted MAC address, the
// VLAN beside it and the port as the last word; a line without a dotted address, with a VLAN that is no number
// ("---" on router entries) or with the address second but no fourth word gives nothing. Trunk ports match in
// any letter case.
QList<MacEntry> parseMacTable(const QStringList &lines, const QString &trunkPorts);

// The rows one switch adds. MAC mode: one row per entry. Hub mode: a port's first address is kept aside, and
// every further address on that port adds that row and then the first one, so only shared ports appear.
QList<MacRow> macRowsOfSwitch(const Element &sw, const QList<MacEntry> &entries, bool hubMode);

// The rows one switch adds from its answers to "sh int status" (its trunks are left out) and
// "sh mac address-table".
QList<MacRow> macRowsFromAnswers(const Element &sw, const QStringList &portStatus, const QStringList &macTable,
                                 bool hubMode);

// The elements a search walks, in table order: all of them, or in one-device mode those whose IP is address.
QList<Element> macSearchElements(const QList<Element> &elements, bool oneDevice, const QString &address);
// Whether the search asks element e: a switch with an IP.
bool macSearchAsks(const Element &e);

// Sorts by host name without regard to letter case; rows of one switch keep their order.
void sortMacRows(QList<MacRow> &rows);

// The rows whose MAC contains filter as typed (any case); an empty filter keeps every row.
QList<MacRow> filterMacRows(const QList<MacRow> &rows, const QString &filter);

} // namespace velmora
