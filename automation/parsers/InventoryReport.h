#pragma once

#include "model/MapRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// One row of the hardware report; a placeholder row holds " " in model, serial and description.
struct InventoryRow
{
    QString hostname;
    QString model;
    QString ip;
    QString serial;
    QString description;

    bool operator==(const InventoryRow &) const = default;
};

// Reads the module rows of one switch's "sh inv". The description runs on from line to line and from one
// switch to the next (it becomes "x" after each row), so the caller hands the same running value to every call.
QList<InventoryRow> parseInventory(const QStringList &lines, const QString &hostname, const QString &ip,
                                   QString *description);

// The whole report in table order, then sorted by host name without regard to letter case; rows with equal
// host names keep their order. answers holds "sh inv" of every switch with an IP, by element ID; a switch
// without an answer there gets a placeholder row like one that answered nothing.
QList<InventoryRow> buildInventoryReport(const QList<Element> &elements, const QHash<int, QStringList> &answers);

// Whether the report asks element e for its inventory.
bool inventoryAsks(const Element &e);

// Writes the report as CSV (title line hostname,model,IP,SN,Popis, then one line per row, each ended by CR LF).
bool writeInventoryCsv(const QString &path, const QList<InventoryRow> &rows, QString *error = nullptr);
QByteArray inventoryCsv(const QList<InventoryRow> &rows);

} // namespace velmora
