// Arista EOS "show lldp neighbors detail": an "Interface X detected N LLDP neighbors:" heading per local port,
// then one "Neighbor chassis/port, age ..." paragraph per neighbour whose "- Title" lines open sections; the
// indented lines under a section belong to it (the "Port ID" under "Link Aggregation" is not the neighbour's port).
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora {

namespace {

using namespace parsers;

// Kind of the management address announced by the latest "Management Address Subtype" title, read
// by the "Management Address" line under it; Other covers every subtype that does not start with
// ipv4 or ipv6.
enum class AddressKind { None, V4, V6, Other };

// Reads the answer one line at a time: read() is fed every line in order, then take() is called
// once to collect the records.
class EosReader
{
public:
    NeighbourRecords take()
    {
        // The neighbour still open at the end of the input is only appended here; without this
        // flush the last paragraph would be lost.
        flush();
        return std::move(m_records);
    }

    void read(const QString &line)
    {
        // Matched against the trimmed line in any case: "Interface Ethernet1 detected 1 LLDP
        // neighbors:" sets the local port to "Ethernet1".
        static const QRegularExpression heading(QStringLiteral("^Interface\\s+(\\S+)\\s+detected\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QString text = line.trimmed();
        const QRegularExpressionMatch h = heading.match(text);
        if (h.hasMatch()) {
            // A heading closes any open neighbour, so lines between it and the next "Neighbor "
            // line are ignored.
            flush();
            m_local = h.captured(1);
            return;
        }
        if (text.startsWith(QLatin1String("Neighbor "), Qt::CaseInsensitive)) {
            flush();
            m_open = true;
            // Every neighbour under one heading takes that heading's port; a paragraph before any
            // heading gets an empty local interface.
            m_record.localInterface = m_local;
            return;
        }
        if (!m_open)
            return;
        const KeyValue kv = splitKeyValue(text);
        // A title's key becomes the current section, so the indented lines below it are read
        // against that title.
        if (text.startsWith(QLatin1String("- "))) {
            m_section = kv.key;
            readSectionTitle(kv);
        } else if (kv.hasColon) {
            readSectionLine(kv);
        }
    }

private:
    void readSectionTitle(const KeyValue &kv)
    {
        if (keyIs(kv.key, QLatin1String("System Name"))) {
            m_record.systemName = saysNothing(kv.value) ? QString() : unquoted(kv.value);
        } else if (keyIs(kv.key, QLatin1String("System Description"))) {
            m_record.platform = unquoted(kv.value);
        } else if (keyIs(kv.key, QLatin1String("System Capabilities"))) {
            // Kept only as a fallback; flush prefers the Enabled Capabilities line under this
            // title.
            m_systemCapabilities = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Management Address Subtype"))) {
            const QString kind = kv.value.toLower();
            // The subtype is lower-cased first, so "IPv4" gives V4 and "IPv6" gives V6.
            m_address = kind.startsWith(QLatin1String("ipv4"))   ? AddressKind::V4
                        : kind.startsWith(QLatin1String("ipv6")) ? AddressKind::V6
                                                                 : AddressKind::Other;
        }
    }

    void readSectionLine(const KeyValue &kv)
    {
        // Each key counts only under its own title; a "Port ID" under "Link Aggregation" fails the
        // section test and leaves remotePort alone.
        if (keyIs(m_section, QLatin1String("Chassis ID type")) && keyIs(kv.key, QLatin1String("Chassis ID"))) {
            m_record.chassisId = kv.value;
        } else if (keyIs(m_section, QLatin1String("Port ID type")) && keyIs(kv.key, QLatin1String("Port ID"))) {
            m_record.remotePort = unquoted(kv.value);
        } else if (keyIs(m_section, QLatin1String("System Capabilities")) &&
                   keyIs(kv.key, QLatin1String("Enabled Capabilities"))) {
            m_enabledCapabilities = kv.value;
        } else if (keyIs(m_section, QLatin1String("Management Address Subtype")) &&
                   keyIs(kv.key, QLatin1String("Management Address"))) {
            // An address of subtype Ethernet is the neighbour's MAC, not a place to reach it.
            if (m_address == AddressKind::V4)
                addAddress(m_record, kv.value, AddressHint::V4);
            else if (m_address == AddressKind::V6)
                addAddress(m_record, kv.value, AddressHint::V6);
        }
    }

    // Appends the record only when a neighbour is open, then resets all per-neighbour state;
    // m_local survives so later neighbours under the same heading keep their local port.
    void flush()
    {
        if (m_open) {
            // Enabled capabilities win unless they say nothing, in which case the system
            // capabilities are used.
            m_record.capabilities =
                lldpCapabilities(saysNothing(m_enabledCapabilities) ? m_systemCapabilities : m_enabledCapabilities);
            m_records.append(m_record);
        }
        m_record = NeighbourRecord();
        m_section.clear();
        m_systemCapabilities.clear();
        m_enabledCapabilities.clear();
        m_address = AddressKind::None;
        m_open = false;
    }

    NeighbourRecords m_records;
    NeighbourRecord m_record;
    // The local port of the latest heading, shared by the neighbours below it.
    QString m_local;
    QString m_section;
    QString m_systemCapabilities;
    QString m_enabledCapabilities;
    AddressKind m_address = AddressKind::None;
    // True between a "Neighbor " line and the next flush; while false, section lines are ignored.
    bool m_open = false;
};

} // namespace

NeighbourRecords parseEosLldp(const QStringList &lines)
{
    EosReader reader;
    for (const QString &line : lines)
        reader.read(line);
    return reader.take();
}

} // namespace velmora
