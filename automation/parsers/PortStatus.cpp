#include "automation/parsers/PortStatus.h"

namespace velmora {

namespace {

constexpr Qt::CaseSensitivity AnyCase = Qt::CaseInsensitive;

bool containsAny(const QString &text, QLatin1String word)
{
    return text.contains(word, AnyCase);
}

bool isHeader(const QString &line)
{
    return containsAny(line, QLatin1String("Port")) && containsAny(line, QLatin1String("Duplex")) &&
           containsAny(line, QLatin1String("Type"));
}

bool hasStateWord(const QString &text)
{
    return containsAny(text, QLatin1String("connected")) || containsAny(text, QLatin1String("notconnect")) ||
           containsAny(text, QLatin1String("disabled")) || containsAny(text, QLatin1String("err-disabled"));
}

// The last matching word wins; " disabled" carries its space so that "err-disabled" does not count as it.
QString stateOf(const QString &text)
{
    QString status = QStringLiteral("unknown");
    if (containsAny(text, QLatin1String("connected")))
        status = QStringLiteral("connected");
    if (containsAny(text, QLatin1String("notconnect")))
        status = QStringLiteral("notconnect");
    if (containsAny(text, QLatin1String(" disabled")))
        status = QStringLiteral("disabled");
    if (containsAny(text, QLatin1String("err-disabled")))
        status = QStringLiteral("err-disabled");
    return status;
}

// Column starts taken from the header line; -1 when the header lacks the column.
struct Columns
{
    qsizetype status = -1;
    qsizetype vlan = -1;
    qsizetype duplex = -1;
    bool valid() const { return status > 0 && vlan > status; }
};

Columns columnsOf(const QString &header)
{
    Columns c;
    c.status = header.indexOf(QLatin1String("Status"), 0, AnyCase);
    c.vlan = c.status >= 0 ? header.indexOf(QLatin1String("Vlan"), c.status, AnyCase) : -1;
    c.duplex = c.vlan >= 0 ? header.indexOf(QLatin1String("Duplex"), c.vlan, AnyCase) : -1;
    return c;
}

// A column position that falls inside a word moves back to the word's start: devices shift a value left when
// the text before it is long, and a hand-aligned line may sit a character or two off.
qsizetype wordStart(const QString &line, qsizetype at)
{
    if (at >= line.size())
        return line.size();
    while (at > 0 && line.at(at) != u' ' && line.at(at - 1) != u' ')
        --at;
    return at;
}

QString cell(const QString &line, qsizetype from, qsizetype to)
{
    const qsizetype start = wordStart(line, from);
    const qsizetype end = to < 0 ? line.size() : wordStart(line, to);
    return end > start ? line.mid(start, end - start) : QString();
}

} // namespace

QList<PortEntry> parsePortStatus(const QStringList &lines)
{
    QList<PortEntry> ports;
    Columns columns;
    for (const QString &line : lines) {
        if (isHeader(line)) {
            columns = columnsOf(line);
            continue;
        }
        const QString first = line.section(u' ', 0, 0);
        if (first.isEmpty() || first.contains(u'#'))
            continue;
        QString stateText = line;
        QString vlanText = line;
        if (columns.valid()) {
            // The leading space keeps the " disabled" test apart from "err-disabled" as on a whole line.
            stateText = u' ' + cell(line, columns.status, columns.vlan);
            vlanText = cell(line, columns.vlan, columns.duplex);
        }
        if (!hasStateWord(stateText))
            continue;
        const bool trunk = containsAny(vlanText, QLatin1String("trunk"));
        ports.append({first, stateOf(stateText), trunk ? QStringLiteral("trunk") : QStringLiteral("access")});
    }
    return ports;
}

QString trunkPortsText(const QList<PortEntry> &ports)
{
    QString text;
    for (const PortEntry &port : ports) {
        if (port.mode == QLatin1String("trunk"))
            text += u',' + port.name;
    }
    return text + u',';
}

QString portInfoLine(const QStringList &lines, const QString &portName, const QString &noInfo)
{
    QString info = noInfo;
    const QString needle = portName + u' ';
    for (const QString &line : lines) {
        if (line.contains(needle))
            info = line;
    }
    return info;
}

int portStatusWindowWidth(int count)
{
    return 40 + (35 * count) / 2;
}

} // namespace velmora
