#include "automation/parsers/MacTable.h"

#include "automation/parsers/PortStatus.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace velmora {

namespace {

constexpr Qt::CaseSensitivity AnyCase = Qt::CaseInsensitive;

bool isDottedMac(const QString &word)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{4}\\.[0-9A-Fa-f]{4}\\.[0-9A-Fa-f]{4}$"));
    return form.match(word).hasMatch();
}

bool isNumber(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// Layouts other than VLAN MAC TYPE PORT: the address by its form, the VLAN just before it (or the first number
// after it when the address comes first), the port as the last word.
MacEntry byForm(const QStringList &words)
{
    MacEntry entry;
    const qsizetype at = std::find_if(words.begin(), words.end(), isDottedMac) - words.begin();
    if (at >= words.size())
        return entry;
    entry.mac = words.at(at);
    if (at + 1 < words.size())
        entry.port = words.last();
    if (at > 0) {
        // Router and supervisor entries print "---" or "-" for the VLAN: no VLAN, no row.
        if (isNumber(words.at(at - 1)))
            entry.vlan = words.at(at - 1);
    } else {
        const auto vlan = std::find_if(words.begin() + 1, words.end() - 1, isNumber);
        if (vlan != words.end() - 1)
            entry.vlan = *vlan;
    }
    return entry;
}

MacEntry byPlace(const QStringList &words)
{
    MacEntry entry;
    entry.vlan = words.value(0);
    entry.mac = words.value(1);
    entry.port = words.value(3);
    return entry;
}

} // namespace

QList<MacEntry> parseMacTable(const QStringList &lines, const QString &trunkPorts)
{
    QList<MacEntry> entries;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("CPU"), AnyCase))
            continue;
        if (!line.contains(QLatin1String("DYNAMIC"), AnyCase) && !line.contains(QLatin1String("STATIC"), AnyCase))
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // Only VLAN MAC TYPE PORT is read by place; a line without a dotted address (a count or a title) gives
        // no MAC and is left out.
        const bool macSecond = isDottedMac(words.value(1));
        // With the address second and fewer than four words there is no port word: the line gives nothing.
        if (macSecond && words.size() < 4)
            continue;
        const bool plain = words.size() == 4 && macSecond;
        const MacEntry entry = plain ? byPlace(words) : byForm(words);
        if (entry.vlan.isEmpty() || entry.mac.isEmpty() || entry.port.isEmpty())
            continue;
        if (trunkPorts.contains(u',' + entry.port + u',', AnyCase))
            continue;
        entries.append(entry);
    }
    return entries;
}

QList<MacRow> macRowsOfSwitch(const Element &sw, const QList<MacEntry> &entries, bool hubMode)
{
    QList<MacRow> rows;
    QHash<QString, MacRow> firstOnPort;
    for (const MacEntry &e : entries) {
        const MacRow row{sw.hostname, sw.ip, e.vlan, e.port, e.mac};
        if (!hubMode) {
            rows.append(row);
            continue;
        }
        const auto first = firstOnPort.constFind(e.port);
        if (first == firstOnPort.constEnd()) {
            firstOnPort.insert(e.port, row);
            continue;
        }
        rows.append(*first);
        rows.append(row);
    }
    return rows;
}

QList<MacRow> macRowsFromAnswers(const Element &sw, const QStringList &portStatus, const QStringList &macTable,
                                 bool hubMode)
{
    const QString trunks = trunkPortsText(parsePortStatus(portStatus));
    return macRowsOfSwitch(sw, parseMacTable(macTable, trunks), hubMode);
}

QList<Element> macSearchElements(const QList<Element> &elements, bool oneDevice, const QString &address)
{
    if (!oneDevice)
        return elements;
    QList<Element> chosen;
    for (const Element &e : elements) {
        if (e.ip == address)
            chosen.append(e);
    }
    return chosen;
}

bool macSearchAsks(const Element &e)
{
    return !e.ip.isEmpty() && e.prvek == KindSwitch;
}

void sortMacRows(QList<MacRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const MacRow &a, const MacRow &b) {
        return QString::compare(a.hostname, b.hostname, AnyCase) < 0;
    });
}

QList<MacRow> filterMacRows(const QList<MacRow> &rows, const QString &filter)
{
    QList<MacRow> shown;
    for (const MacRow &row : rows) {
        if (filter.isEmpty() || row.mac.contains(filter, AnyCase))
            shown.append(row);
    }
    return shown;
}

} // namespace velmora
