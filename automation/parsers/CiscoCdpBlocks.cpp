/*
 * Turns the NX-OS and IOS-XR CDP detail answers into neighbour records by passing each line to a
 * Reader that works as a small state machine. A "Device ID" line flushes the block being built and
 * opens the next one. Other tagged lines fill the current record. Two flags carry context from one
 * line to the next: one for a capabilities text that wraps onto the following line, and one for
 * the indented address list under an address heading. take() flushes the last block, so it has to
 * run after every line has been read.
 */
#include "automation/parsers/CiscoCdpBlocks.h"

#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora::parsers {

namespace {

// CDP capabilities are words; NX-OS writes one of them, "IGMP Filtering", as two.
QStringList capabilityWords(const QString &text)
{
    // For example, "Router Switch IGMP Filtering" gives Router, Switch and "IGMP Filtering". A
    // "Filtering" that does not follow "IGMP" stays a word of its own.
    QStringList words;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"Filtering" && !words.isEmpty() && words.last() == u"IGMP")
            words.last() += QStringLiteral(" Filtering");
        else
            words.append(word);
    }
    return words;
}

class Reader
{
public:
    NeighbourRecords take()
    {
        flush();
        return std::move(m_records);
    }

    void read(const QString &line)
    {
        // These lines are dropped before any state changes, so they neither end an address list
        // nor continue a wrapped capabilities text.
        if (isRuleLine(line) || isEchoedCommand(line))
            return;
        const KeyValue kv = splitKeyValue(line);
        // The wrap flag lasts one line only and is cleared whatever that line holds. Only a
        // non-empty line without a colon is appended, with no space added, so a word cut after its
        // "-" joins the rest directly.
        if (m_capabilitiesWrap) {
            m_capabilitiesWrap = false;
            // A capabilities text cut at 80 columns goes on at the start of the next line.
            if (!kv.hasColon && !kv.key.isEmpty()) {
                m_capabilities += kv.key;
                return;
            }
        }
        // The address list goes on while lines are address entries. The first other line ends it
        // and is then read as a top-level line, so that line is not lost.
        if (m_inAddresses) {
            if (readListedAddress(kv))
                return;
            m_inAddresses = false;
        }
        if (!kv.hasColon)
            return;
        readTopLevel(kv);
    }

private:
    // True when the line was taken as an address. The plain "IP address" tag gives no hint and
    // leaves the family to addAddress.
    bool readListedAddress(const KeyValue &kv)
    {
        if (!kv.hasColon)
            return false;
        if (keyIs(kv.key, QLatin1String("IPv4 Address")))
            addAddress(m_record, kv.value, AddressHint::V4);
        else if (keyIs(kv.key, QLatin1String("IPv6 Address")))
            addAddress(m_record, kv.value, AddressHint::V6);
        else if (keyIs(kv.key, QLatin1String("IP address")))
            addAddress(m_record, kv.value);
        else
            return false;
        return true;
    }

    void readTopLevel(const KeyValue &kv)
    {
        // Only this tag opens a block. Anything read before the first one fills m_record, but
        // flush throws it away because m_open is still false.
        if (keyIs(kv.key, QLatin1String("Device ID"))) {
            flush();
            m_deviceId = kv.value;
            m_open = true;
        } else if (keyIs(kv.key, QLatin1String("System Name")) || keyIs(kv.key, QLatin1String("SysName"))) {
            m_systemName = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Interface address(es)")) ||
                   keyIs(kv.key, QLatin1String("Entry address(es)")) ||
                   keyIs(kv.key, QLatin1String("Mgmt address(es)"))) {
            // Only a heading: its addresses follow on their own lines, which readListedAddress
            // takes.
            m_inAddresses = true;
        } else if (keyIs(kv.key, QLatin1String("Platform"))) {
            readPlatform(kv.value);
        } else if (keyIs(kv.key, QLatin1String("Interface"))) {
            readInterface(kv.value);
        } else if (keyIs(kv.key, QLatin1String("Port ID (outgoing port)"))) {
            // IOS-XR gives the port on a line of its own. NX-OS gives it on the interface line,
            // where readInterface takes it.
            m_record.remotePort = kv.value;
        }
    }

    // "Platform: cisco WS-C3750-48TS, Capabilities: Switch IGMP": the platform ends at the comma before the tag.
    void readPlatform(const QString &value)
    {
        static const QRegularExpression tag(QStringLiteral(",\\s*Capabilities\\s*:"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = tag.match(value);
        if (!m.hasMatch()) {
            m_record.platform = value;
            return;
        }
        m_record.platform = value.first(m.capturedStart()).trimmed();
        m_capabilities = value.sliced(m.capturedEnd()).trimmed();
        // A text ending in "-" counts as cut at the line width, and read() appends the key of the
        // next line to it.
        m_capabilitiesWrap = m_capabilities.endsWith(u'-');
    }

    void readInterface(const QString &value)
    {
        static const QRegularExpression port(QStringLiteral(",\\s*Port ID \\(outgoing port\\)\\s*:"),
                                             QRegularExpression::CaseInsensitiveOption);
        // "Ethernet1/1, Port ID (outgoing port): Eth2/3" gives the local interface "Ethernet1/1"
        // and the remote port "Eth2/3". Without the tag, the whole value is the local interface
        // and the port comes on a later line.
        const QRegularExpressionMatch m = port.match(value);
        if (!m.hasMatch()) {
            m_record.localInterface = value;
            return;
        }
        m_record.localInterface = value.first(m.capturedStart()).trimmed();
        m_record.remotePort = value.sliced(m.capturedEnd()).trimmed();
    }

    void flush()
    {
        if (m_open) {
            // The name is chosen only now, once the whole block has been seen, because "System
            // Name" may come after "Device ID". Every per-block field and flag is reset below so
            // that nothing leaks into the next block.
            m_record.systemName = m_systemName.isEmpty() ? withoutSerial(m_deviceId) : m_systemName;
            m_record.capabilities = capabilityWords(m_capabilities);
            m_records.append(m_record);
        }
        m_record = NeighbourRecord();
        m_deviceId.clear();
        m_systemName.clear();
        m_capabilities.clear();
        m_capabilitiesWrap = false;
        m_inAddresses = false;
        m_open = false;
    }

    NeighbourRecords m_records;
    NeighbourRecord m_record;
    // These are kept apart from m_record until flush, which combines them into the record's name
    // and capabilities.
    QString m_deviceId;
    QString m_systemName;
    QString m_capabilities;
    bool m_capabilitiesWrap = false;
    bool m_inAddresses = false;
    bool m_open = false;
};

} // namespace

NeighbourRecords readCiscoCdpBlocks(const QStringList &lines)
{
    Reader reader;
    for (const QString &line : lines)
        reader.read(line);
    return reader.take();
}

} // namespace velmora::parsers
