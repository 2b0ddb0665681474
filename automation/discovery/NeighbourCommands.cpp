/*
 * Builds the neighbour commands to send to a device and reads their answers into neighbour
 * records. neighbourQueries gives the list for a platform. readNeighbourAnswer first rejects a CLI
 * refusal through isCommandRefusal, then picks a reader by the query's protocol and platform. For
 * Junos, junosDetailQueries adds per-interface detail commands for summary records that lack an
 * address, and mergeLinkDetail folds each detail answer back into the held summary records.
 */
#include "automation/discovery/NeighbourCommands.h"

#include "automation/parsers/CiscoCdpBlocks.h"

#include <algorithm>

namespace velmora::discovery {

QList<NeighbourQuery> neighbourQueries(Platform platform, bool cdp, bool lldp)
{
    QList<NeighbourQuery> queries;
    if (platform != Platform::Unknown) {
        if (cdp) {
            const QString c = neighbourCommand(platform, NeighbourProtocol::Cdp);
            if (!c.isEmpty())
                queries.append({c, NeighbourProtocol::Cdp, platform, {}});
        }
        if (lldp) {
            const QString c = neighbourCommand(platform, NeighbourProtocol::Lldp);
            if (!c.isEmpty())
                queries.append({c, NeighbourProtocol::Lldp, platform, {}});
        }
        return queries;
    }
    // With no known platform the CDP query carries Platform::Unknown, so its answer counts as
    // understood only when records come back.
    if (cdp)
        queries.append({QStringLiteral("show cdp neighbors detail"), NeighbourProtocol::Cdp, Platform::Unknown, {}});
    if (lldp) {
        // Four LLDP forms are queued in turn. The IOS one is tagged Unknown, so its answer is
        // tried against every reader of the detail form, while the other three are read only by
        // their own platform's reader.
        for (Platform p : {Platform::Ios, Platform::Junos, Platform::Procurve, Platform::Aoscx}) {
            // IOS stands for every platform that answers "show lldp neighbors detail".
            queries.append({neighbourCommand(p, NeighbourProtocol::Lldp),
                            NeighbourProtocol::Lldp,
                            p == Platform::Ios ? Platform::Unknown : p,
                            {}});
        }
    }
    return queries;
}

QList<NeighbourQuery> junosDetailQueries(const NeighbourRecords &records,
                                         const std::function<bool(const NeighbourRecord &)> &addressKnown)
{
    QList<NeighbourQuery> details;
    for (const NeighbourRecord &r : records) {
        // A record with any IPv4 or IPv6 address, or one the caller already knows, needs no
        // detail.
        if (!r.ipv4.isEmpty() || !r.ipv6.isEmpty() || addressKnown(r))
            continue;
        const QString command = junosLldpDetailCommand(r.localInterface);
        // Two summary records on the same local interface yield the same command and only the
        // first is queued; an empty command is skipped.
        if (!command.isEmpty() && std::none_of(details.cbegin(), details.cend(),
                                               [&](const NeighbourQuery &q) { return q.command == command; }))
            details.append({command, NeighbourProtocol::Lldp, Platform::Junos, r.localInterface});
    }
    return details;
}

void mergeLinkDetail(NeighbourRecords &held, const QString &interface, const NeighbourRecords &detail)
{
    for (const NeighbourRecord &d : detail) {
        if (d.localInterface != interface)
            continue;
        // Every held record on that interface takes the detail's addresses outright, even empty
        // ones, and the last matching detail record wins; name, capabilities and platform only
        // fill blanks.
        for (NeighbourRecord &r : held) {
            if (r.localInterface != interface)
                continue;
            r.ipv4 = d.ipv4;
            r.ipv6 = d.ipv6;
            if (r.systemName.isEmpty())
                r.systemName = d.systemName;
            if (r.capabilities.isEmpty())
                r.capabilities = d.capabilities;
            if (r.platform.isEmpty())
                r.platform = d.platform;
        }
    }
}

bool isCommandRefusal(const QStringList &lines)
{
    // One matching line anywhere in the answer is enough. Lines are trimmed first, and only the
    // unknown-command test looks inside the line rather than at its start.
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("% Invalid")) || t.startsWith(QLatin1String("% Unknown")) ||
            t.startsWith(QLatin1String("% Incomplete")) || t.startsWith(QLatin1String("Invalid command")) ||
            t.contains(QLatin1String("unknown command"), Qt::CaseInsensitive) ||
            t.startsWith(QLatin1String("syntax error"), Qt::CaseInsensitive) ||
            t.startsWith(QLatin1String("Invalid input"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

NeighbourReading readNeighbourAnswer(const NeighbourQuery &query, const QStringList &lines)
{
    NeighbourReading reading;
    // A refused command yields no records and understood false, so the caller moves on to its next
    // query.
    if (isCommandRefusal(lines))
        return reading;
    if (query.protocol == NeighbourProtocol::Cdp) {
        // One reader knows the IOS, NX-OS and IOS-XR forms of the detail answer, and keeps parallel links apart.
        reading.records = parsers::readCiscoCdpBlocks(lines);
        reading.platform = query.platform;
        // A known platform counts as understood even with no neighbours, since the device took the
        // command.
        reading.understood = query.platform != Platform::Unknown || !reading.records.isEmpty();
        return reading;
    }
    if (query.platform != Platform::Unknown) {
        reading.records = parseNeighbours(query.platform, NeighbourProtocol::Lldp, lines);
        reading.platform = query.platform;
        reading.understood = true;
        return reading;
    }
    // The detail form of several platforms: the reader that finds the most neighbours wins.
    for (Platform p : {Platform::Ios, Platform::Nxos, Platform::IosXr, Platform::Eos}) {
        NeighbourRecords records = parseNeighbours(p, NeighbourProtocol::Lldp, lines);
        if (records.size() > reading.records.size()) {
            reading.records = std::move(records);
            reading.platform = p;
        }
    }
    reading.understood = !reading.records.isEmpty();
    return reading;
}

} // namespace velmora::discovery
