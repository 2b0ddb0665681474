// Juniper Junos "show lldp neighbors". The summary is a table under a title line "Local Interface  [Parent
// Interface]  Chassis Id  Port info  System Name"; "show lldp neighbors interface X" gives the detail form of
// "Key : value" lines with "System capabilities" and "Management Info" sections.
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora {

namespace {

using namespace parsers;

bool isTitleLine(const QString &line)
{
    return line.contains(QLatin1String("Local Interface"), Qt::CaseInsensitive) &&
           line.contains(QLatin1String("Chassis Id"), Qt::CaseInsensitive) && !line.contains(u':');
}

// A table row: words split at spaces; the port info may hold spaces, the name is the last word.
NeighbourRecords readTable(const QStringList &lines, qsizetype title)
{
    const bool parentColumn = lines.at(title).contains(QLatin1String("Parent Interface"), Qt::CaseInsensitive);
    const bool nameColumn = lines.at(title).contains(QLatin1String("System Name"), Qt::CaseInsensitive);
    const qsizetype fixed = parentColumn ? 3 : 2; // local, [parent,] chassis
    NeighbourRecords records;
    for (qsizetype i = title + 1; i < lines.size(); ++i) {
        const QString text = lines.at(i).trimmed();
        if (text.isEmpty() || isEchoedCommand(text) || text.startsWith(u'{'))
            continue;
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        const QStringList words = text.split(spaces, Qt::SkipEmptyParts);
        if (words.size() < fixed + 1)
            continue;
        NeighbourRecord r;
        r.localInterface = words.at(0);
        r.chassisId = words.at(fixed - 1);
        qsizetype portEnd = words.size();
        if (nameColumn && words.size() > fixed + 1) {
            r.systemName = words.last();
            --portEnd;
        }
        r.remotePort = words.mid(fixed, portEnd - fixed).join(u' ');
        records.append(r);
    }
    return records;
}

class DetailReader : public BlockReader
{
protected:
    void readLine(const KeyValue &kv) override
    {
        if (!kv.hasColon) {
            m_section = kv.key;
            return;
        }
        if (keyIs(kv.key, QLatin1String("Local Interface"))) {
            open(kv.value);
        } else if (!isOpen()) {
            return;
        } else if (keyIs(kv.key, QLatin1String("Chassis ID"))) {
            m_record.chassisId = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Port type"))) {
            m_portType = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Port ID")) && !keyIs(m_section, QLatin1String("Management Info"))) {
            m_portId = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Port description"))) {
            m_portDescription = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("System name"))) {
            m_record.systemName = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Description"))) {
            m_record.platform = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Supported"))) {
            m_supported = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Enabled"))) {
            m_enabled = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Type")) && keyIs(m_section, QLatin1String("Management Info"))) {
            m_addressType = kv.value.toLower();
        } else if (keyIs(kv.key, QLatin1String("Address")) && keyIs(m_section, QLatin1String("Management Info"))) {
            addTypedAddress(kv.value);
        }
    }

    bool finish(NeighbourRecord &record) override
    {
        // Like the summary's "Port info": the name of the port, else its description, else its number.
        const bool named = m_portType.contains(QLatin1String("name"), Qt::CaseInsensitive);
        record.remotePort = (named || m_portDescription.isEmpty()) ? m_portId : m_portDescription;
        // The capabilities are words separated by spaces.
        record.capabilities = lldpCapabilities(enabledOrSupported().simplified().replace(u' ', u','));
        return true;
    }

    void clearBlock() override
    {
        m_section.clear();
        m_portType.clear();
        m_portId.clear();
        m_portDescription.clear();
    }

private:
    QString m_section;
    QString m_portType;
    QString m_portId;
    QString m_portDescription;
};

} // namespace

NeighbourRecords parseJunosLldp(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isTitleLine(lines.at(i)))
            return readTable(lines, i);
    }
    return DetailReader().read(lines);
}

} // namespace velmora
