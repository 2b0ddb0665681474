#pragma once

#include "automation/parsers/NeighbourParsers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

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

// Junos: one detail query per summary record without an address, unless addressKnown says the walk knows that
// neighbour's address already; one per interface.
QList<NeighbourQuery> junosDetailQueries(const NeighbourRecords &records,
                                         const std::function<bool(const NeighbourRecord &)> &addressKnown);
// What a link's detail adds to the held summary record of that interface: the addresses, and the name,
// capabilities and platform where the summary had none.
void mergeLinkDetail(NeighbourRecords &held, const QString &interface, const NeighbourRecords &detail);

// A CLI's refusal of a command: "% Invalid input", "Invalid command", "unknown command", "syntax error".
bool isCommandRefusal(const QStringList &lines);

} // namespace velmora::discovery
