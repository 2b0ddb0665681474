#include "automation/parsers/CdpNeighbours.h"

#include "automation/parsers/NeighbourParsers.h"

#include <QRegularExpression>
#include <QSet>

namespace velmora {

namespace {

constexpr Qt::CaseSensitivity AnyCase = Qt::CaseInsensitive;

QString withoutSpaces(QString text)
{
    return text.remove(u' ');
}

QString withoutFirst(QString text, QLatin1String piece)
{
    const qsizetype at = text.indexOf(piece);
    if (at >= 0)
        text.remove(at, piece.size());
    return text;
}

// Capabilities decide the type; later tests override earlier ones, so an access point wins over a phone.
QString typeFromCapabilities(const QString &line)
{
    QString type = QStringLiteral("20");
    if (line.contains(QLatin1String("Trans-Bridge Host"), AnyCase) || line.contains(QLatin1String("Phone"), AnyCase))
        type = QStringLiteral("120");
    if (line.contains(QLatin1String("Router Trans-Bridge"), AnyCase) ||
        line.contains(QLatin1String("Trans-Bridge Source-Route-Bridge"), AnyCase))
        type = QStringLiteral("30");
    return type;
}

// Local interface and remote port of an "Interface: X,  Port ID (outgoing port): Y" line. The names are taken
// between the tags rather than between colons, because names such as Serial0/0/0:1 hold a colon themselves. The
// local name ends at the comma before the port tag, after however many spaces (NX-OS writes one).
void readInterfaces(const QString &line, QString *local, QString *remote)
{
    static const QLatin1String InterfaceTag("Interface:");
    static const QLatin1String PortTag("Port ID (outgoing port):");
    static const QRegularExpression separator(QStringLiteral(",\\s*Port ID \\(outgoing port\\)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const qsizetype start = line.indexOf(InterfaceTag, 0, AnyCase) + InterfaceTag.size();
    const qsizetype portTag = line.indexOf(PortTag, 0, AnyCase);
    qsizetype end = line.indexOf(separator, start);
    if (end < 0)
        end = portTag >= start ? portTag : line.size();
    *local = withoutSpaces(line.mid(start, end - start));
    *remote = withoutSpaces(line.mid(portTag + PortTag.size()));
}

// NX-OS and IOS-XR answers read by their platform's reader. A block keeps its own address (none when it lists
// none); only the repeat of a name and address already recorded is dropped, as for IOS.
CdpReading readingFromRecords(const NeighbourRecords &records)
{
    CdpReading reading;
    QSet<QString> keys;
    for (const NeighbourRecord &r : records) {
        CdpNeighbour n;
        n.localInterface = withoutSpaces(r.localInterface);
        n.deviceId = r.systemName;
        n.ip = r.ipv4.isEmpty() ? r.ipv6.value(0) : r.ipv4.first();
        n.remotePort = withoutSpaces(r.remotePort);
        n.type = typeFromCapabilities(r.capabilities.join(u' '));
        const QString key = n.deviceId + u'(' + n.ip + u')';
        if (keys.contains(key))
            continue;
        keys.insert(key);
        reading.neighbours.append(n);
        reading.linkLines.append(cdpLinkLine(n));
    }
    return reading;
}

} // namespace

QString cdpLinkLine(const CdpNeighbour &n)
{
    return n.localInterface + QStringLiteral("-----------") + n.deviceId + u'(' + n.ip + QStringLiteral(") - ") +
           n.remotePort;
}

CdpReading parseCdpNeighbours(const QStringList &lines)
{
    const Platform form = cdpAnswerPlatform(lines);
    if (form != Platform::Ios)
        return readingFromRecords(parseNeighbours(form, NeighbourProtocol::Cdp, lines));
    CdpReading reading;
    QSet<QString> keys;
    QString deviceId;
    QString ip;
    // A neighbour seen before any capabilities line counts as a switch.
    QString type = QStringLiteral("20");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        bool portLine = false;
        CdpNeighbour found;
        if (line.contains(QLatin1String("Device ID"), AnyCase))
            deviceId = withoutSpaces(withoutFirst(line, QLatin1String("Device ID: ")));
        if (line.contains(QLatin1String("Entry address(es):"), AnyCase))
            ip = i + 1 < lines.size() ? withoutFirst(lines.at(i + 1), QLatin1String("  IP address: ")) : QString();
        if (line.contains(QLatin1String("Capabilities:"), AnyCase))
            type = typeFromCapabilities(line);
        if (line.contains(QLatin1String("Interface:"), AnyCase) &&
            line.contains(QLatin1String("Port ID (outgoing port):"), AnyCase)) {
            readInterfaces(line, &found.localInterface, &found.remotePort);
            portLine = true;
        }
        if (!portLine)
            continue;
        const QString key = deviceId + u'(' + ip + u')';
        if (keys.contains(key))
            continue;
        keys.insert(key);
        found.deviceId = deviceId;
        found.ip = ip;
        found.type = type;
        reading.neighbours.append(found);
        reading.linkLines.append(cdpLinkLine(found));
    }
    return reading;
}

} // namespace velmora
