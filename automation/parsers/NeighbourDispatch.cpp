/*
 * Links the Platform values to their text keys, the neighbour command each platform answers and
 * the parser that reads each answer. platformKey() and platformFromKey() both walk the one Keys
 * table, so a key round-trips to its platform. neighbourCommand() and parseNeighbours() branch the
 * same way on protocol and platform, giving empty results where no command or parser exists.
 * cdpAnswerPlatform() inspects a CDP answer for forms that IOS never prints, choosing which CDP
 * parser to use.
 */
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora {

namespace {

// One row per known platform; Unknown has no row. Both lookups scan it in order and compare keys
// exactly, letter case included.
constexpr struct
{
    Platform platform;
    const char *key;
} Keys[] = {
    {Platform::Ios, "ios"},     {Platform::Nxos, "nxos"},         {Platform::IosXr, "iosxr"},
    {Platform::Eos, "eos"},     {Platform::Junos, "junos"},       {Platform::Procurve, "procurve"},
    {Platform::Aoscx, "aoscx"},
};

} // namespace

QString platformKey(Platform platform)
{
    for (const auto &k : Keys) {
        if (k.platform == platform)
            return QLatin1String(k.key);
    }
    // The text "unknown" is not in the table, so platformFromKey() maps it back to
    // Platform::Unknown.
    return QStringLiteral("unknown");
}

Platform platformFromKey(const QString &key)
{
    for (const auto &k : Keys) {
        if (key == QLatin1String(k.key))
            return k.platform;
    }
    return Platform::Unknown;
}

QString neighbourCommand(Platform platform, NeighbourProtocol protocol)
{
    // CDP is asked of IOS, NX-OS and IOS-XR only; every other platform gets an empty command.
    if (protocol == NeighbourProtocol::Cdp) {
        switch (platform) {
        case Platform::Ios:
            return QStringLiteral("sh cdp neigh detail");
        case Platform::Nxos:
        case Platform::IosXr:
            return QStringLiteral("show cdp neighbors detail");
        default:
            return {};
        }
    }
    switch (platform) {
    case Platform::Ios:
    case Platform::Nxos:
    case Platform::IosXr:
    case Platform::Eos:
        return QStringLiteral("show lldp neighbors detail");
    case Platform::Junos:
        // Junos gets the summary table here; its detail form is asked per interface through
        // junosLldpDetailCommand().
        return QStringLiteral("show lldp neighbors");
    case Platform::Procurve:
        return QStringLiteral("show lldp info remote-device detail");
    case Platform::Aoscx:
        return QStringLiteral("show lldp neighbor-info detail");
    case Platform::Unknown:
        break;
    }
    return {};
}

QString junosLldpDetailCommand(const QString &interface)
{
    // The name must start with a letter or digit and hold only letters, digits and / . : _ -, so
    // "ge-0/0/0.0" passes while an empty name or one with a space or semicolon gives an empty
    // command.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9/.:_-]*$"));
    if (!plainName.match(interface).hasMatch())
        return {};
    return QStringLiteral("show lldp neighbors interface ") + interface;
}

NeighbourRecords parseNeighbours(Platform platform, NeighbourProtocol protocol, const QStringList &lines)
{
    if (protocol == NeighbourProtocol::Cdp) {
        // IOS CDP answers keep their own reader (CdpNeighbours), which makes window rows, not records.
        if (platform == Platform::Nxos)
            return parseNxosCdp(lines);
        if (platform == Platform::IosXr)
            return parseXrCdp(lines);
        // CDP answers from any other platform give no records.
        return {};
    }
    switch (platform) {
    case Platform::Ios:
        return parseIosLldp(lines);
    case Platform::Nxos:
        return parseNxosLldp(lines);
    case Platform::IosXr:
        return parseXrLldp(lines);
    case Platform::Eos:
        return parseEosLldp(lines);
    case Platform::Junos:
        return parseJunosLldp(lines);
    case Platform::Procurve:
        return parseProcurveLldp(lines);
    case Platform::Aoscx:
        return parseAoscxLldp(lines);
    case Platform::Unknown:
        break;
    }
    return {};
}

Platform cdpAnswerPlatform(const QStringList &lines)
{
    // Only forms that IOS never prints count, so an IOS answer is always read by the IOS rules: NX-OS writes no
    // space after "Device ID:" and lists "Interface address(es):"; IOS-XR writes "SysName :" and puts the port
    // tag on the line after an interface line that has none.
    static const QRegularExpression nxosDeviceId(QStringLiteral("^\\s*Device ID:\\S"));
    static const QLatin1String portTag("Port ID (outgoing port):");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = lines.at(i).trimmed();
        // Example: "Device ID:sw1" with no space gives NX-OS, while "Device ID: sw1" does not
        // match.
        if (nxosDeviceId.match(text).hasMatch() || text.startsWith(QLatin1String("Interface address(es):")) ||
            text.startsWith(QLatin1String("Mgmt address(es):")))
            return Platform::Nxos;
        if (text.startsWith(QLatin1String("SysName :")))
            return Platform::IosXr;
        // Example: "Interface: Gi0/0/0/1" followed by "Port ID (outgoing port): Gi0/1" on the next
        // line gives IOS-XR; when the tag is on the same line, this test does not match.
        if (text.startsWith(QLatin1String("Interface:")) && !text.contains(portTag, Qt::CaseInsensitive) &&
            i + 1 < lines.size() && lines.at(i + 1).trimmed().startsWith(portTag))
            return Platform::IosXr;
    }
    // No telling line, including an empty answer, leaves the IOS rules.
    return Platform::Ios;
}

} // namespace velmora
