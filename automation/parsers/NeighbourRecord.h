#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The device families whose answers the neighbour readers understand.
enum class Platform { Unknown, Ios, Nxos, IosXr, Eos, Junos, Procurve, Aoscx };

// A short stable name of the platform ("ios", "nxos", ...), for logs, tests and lab descriptions.
QString platformKey(Platform platform);
// The platform named by platformKey(), Unknown for any other text.
Platform platformFromKey(const QString &key);

// One neighbour as one device reports it over CDP or LLDP. Fields the device left out, or printed as "not
// advertised" or "null", are empty.
struct NeighbourRecord
{
    QString localInterface; // the reporting device's interface, as it printed it
    QString systemName;     // the neighbour's name, without a serial number in brackets
    QString remotePort;     // the neighbour's interface or port id
    QString chassisId;      // LLDP chassis id; identifies a neighbour that sends no name
    QStringList ipv4;       // management addresses in the order printed, without repeats
    QStringList ipv6;
    QStringList capabilities; // CDP words as printed; LLDP names Router, Bridge, Telephone, DOCSIS, WLAN,
                              // Repeater, Station, Other
    QString platform;         // CDP platform text, or the first line of the LLDP system description

    bool operator==(const NeighbourRecord &) const = default;
};

using NeighbourRecords = QList<NeighbourRecord>;

} // namespace velmora
