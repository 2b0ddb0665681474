#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// One port of "sh int status".
struct PortEntry
{
    QString name;   // the first word of the port's line, as the device prints it
    QString status; // "connected", "notconnect", "disabled", "err-disabled" or "unknown"
    QString mode;   // "access" or "trunk"

    bool operator==(const PortEntry &) const = default;
};

// Reads the ports of "sh int status", in answer order, with no upper limit. After the column header (Port, Name,
// Status, Vlan, Duplex, Speed, Type) the state and the trunk mark come from the Status and Vlan columns at the
// header's positions, so a port description holding a status word decides nothing; without a header they come
// from the whole line.
QList<PortEntry> parsePortStatus(const QStringList &lines);

// "," + port + "," + port + … + ",": the trunk ports of the answer, the form the MAC walk looks names up in.
QString trunkPortsText(const QList<PortEntry> &ports);

// The text a port's tile shows when clicked: the last answer line holding the name followed by a space.
QString portInfoLine(const QStringList &lines, const QString &portName, const QString &noInfo);

// The switch window's width for count tiles before its limits clamp it.
int portStatusWindowWidth(int count);

} // namespace velmora
