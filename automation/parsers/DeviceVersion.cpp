/*
 * Recognises a device's platform from its version answer and takes out the host name where that
 * platform prints one. It also reads host names from prompts and from "show hostname". platformOf
 * runs its tests in a fixed order and the first match wins; readDeviceVersion then chooses the
 * host name rule by platform. All text tests ignore case and look either anywhere in a line or at
 * the start of the trimmed line.
 */
#include "automation/parsers/DeviceVersion.h"

#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora {

namespace {

using namespace parsers;

// True if the text appears anywhere in any line, ignoring case.
bool anyLineHas(const QStringList &lines, QLatin1String text)
{
    for (const QString &line : lines) {
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Like anyLineHas, but the text must start the trimmed line, which keeps a phrase inside some
// other sentence from matching.
bool anyLineStarts(const QStringList &lines, QLatin1String text)
{
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The first value of a "Key : value" line with this key.
QString valueOf(const QStringList &lines, QLatin1String key)
{
    for (const QString &line : lines) {
        const KeyValue kv = splitKeyValue(line);
        if (kv.hasColon && keyIs(kv.key, key))
            return kv.value;
    }
    return {};
}

// "<name> uptime is ..." on IOS and IOS-XR; "System uptime is" (newer IOS-XR) names no host.
QString uptimeHostname(const QStringList &lines)
{
    // "r1 uptime is 2 weeks" gives "r1". "System" and "Kernel" are left out because lines starting
    // with those words name no host.
    static const QRegularExpression uptime(QStringLiteral("^(\\S+)\\s+uptime is\\s"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = uptime.match(line.trimmed());
        if (m.hasMatch() && m.captured(1) != u"System" && m.captured(1) != u"Kernel")
            return m.captured(1);
    }
    return {};
}

Platform platformOf(const QStringList &lines)
{
    // The tests run in this order and the first one that matches decides. An answer that matches
    // several of them takes the earliest platform.
    if (anyLineHas(lines, QLatin1String("Cisco IOS XR Software")))
        return Platform::IosXr;
    if (anyLineHas(lines, QLatin1String("Cisco IOS Software")) || anyLineHas(lines, QLatin1String("Cisco IOS XE")) ||
        anyLineHas(lines, QLatin1String("Cisco Internetwork Operating System")))
        return Platform::Ios;
    if (anyLineHas(lines, QLatin1String("NX-OS")) || anyLineHas(lines, QLatin1String("Nexus Operating System")) ||
        anyLineStarts(lines, QLatin1String("Device name:")) || anyLineStarts(lines, QLatin1String("kickstart:")))
        return Platform::Nxos;
    if (anyLineStarts(lines, QLatin1String("Arista ")) || anyLineStarts(lines, QLatin1String("Software image version:")))
        return Platform::Eos;
    if (anyLineStarts(lines, QLatin1String("JUNOS ")) || anyLineStarts(lines, QLatin1String("Junos:")))
        return Platform::Junos;
    if (anyLineHas(lines, QLatin1String("ArubaOS-CX")))
        return Platform::Aoscx;
    if (anyLineHas(lines, QLatin1String("General System Information")) ||
        anyLineStarts(lines, QLatin1String("Software revision")))
        return Platform::Procurve;
    return Platform::Unknown;
}

} // namespace

QString versionCommand(Platform platform)
{
    // Every platform other than ProCurve and AOS-CX, including Unknown, gets "show version".
    return platform == Platform::Procurve || platform == Platform::Aoscx ? QStringLiteral("show system")
                                                                         : QStringLiteral("show version");
}

DeviceVersion readDeviceVersion(const QStringList &lines)
{
    DeviceVersion version;
    version.platform = platformOf(lines);
    switch (version.platform) {
    case Platform::Ios:
    case Platform::IosXr:
        version.hostname = uptimeHostname(lines);
        break;
    case Platform::Nxos:
        version.hostname = valueOf(lines, QLatin1String("Device name"));
        break;
    case Platform::Junos:
    case Platform::Aoscx:
        version.hostname = valueOf(lines, QLatin1String("Hostname"));
        break;
    case Platform::Procurve:
        version.hostname = valueOf(lines, QLatin1String("System Name"));
        break;
    // These answers carry no host name, so the host name stays empty and the caller has to find it
    // elsewhere.
    case Platform::Eos:
    case Platform::Unknown:
        break;
    }
    return version;
}

QString hostnameFromPrompt(const QString &line)
{
    // Optional "RP/0/RP0/CPU0:" or "user@", the name, an optional "(config...)" mode, then # or >.
    static const QRegularExpression prompt(
        QStringLiteral("^(?:[A-Za-z0-9/]+:|[^@\\s]+@)?([A-Za-z0-9][A-Za-z0-9_.-]*)(?:\\([^)]*\\))?[#>]"));
    // "RP/0/RP0/CPU0:r1#" drops the part up to the colon and gives "r1". "sw1(config-if)#show run"
    // gives "sw1". The name must start with a letter or digit.
    const QRegularExpressionMatch m = prompt.match(line.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// The first pass takes a "Hostname:" line anywhere in the answer. Failing that, the second pass
// takes the first trimmed line that is a single word and neither an echoed command nor a prompt: a
// bare "sw1" is taken, while "sw1#" is skipped.
QString hostnameFromShowHostname(const QStringList &lines)
{
    for (const QString &line : lines) {
        const KeyValue kv = splitKeyValue(line);
        if (kv.hasColon && keyIs(kv.key, QLatin1String("Hostname")))
            return kv.value;
    }
    for (const QString &line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !isEchoedCommand(text) && !text.contains(u' ') && hostnameFromPrompt(text).isEmpty())
            return text;
    }
    return {};
}

} // namespace velmora
