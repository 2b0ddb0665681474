#pragma once

#include "automation/parsers/NeighbourParsers.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velmora::discovery {

// One neighbour command to send, and how to read its answer.
struct NeighbourQuery
{
    QString command;
    NeighbourProtocol protocol = NeighbourProtocol::Lldp;
    Platform platform = Platform::Unknown; // whose reader; Unknown tries every reader of that command's form
    QString detailOf; // the local interface whose detail this asks for (Junos), else empty
};

// The neighbour commands for a platform: CDP first, then LLDP, each only where the platform speaks it. For an
// unknown platform every form of both protocols in turn, the most widespread first.
QList<NeighbourQuery> neighbourQueries(Platform platform, bool cdp, bool lldp);

struct NeighbourReading
{
    NeighbourRecords records;
    bool understood = false; // the device took the command (a known platform) or its answer read as neighbours
    Platform platform = Platform::Unknown; // whose form it was read in
};

NeighbourReading readNeighbourAnswer(const NeighbourQuery &query, const QStringList &lines);

// A CLI's refusal of a command: "% Invalid input", "Invalid command", "unknown command", "syntax error".
bool isCommandRefusal(const QStringList &lines);

} // namespace velmora::discovery
