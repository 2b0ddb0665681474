/*
 * Reads the LLDP detail blocks of the Cisco platforms, one line at a time, into neighbour records.
 * Reader holds one Block at a time and keeps its capability texts aside until flush. flush turns
 * the enabled set into the record's capabilities, or the system set when the enabled one says
 * nothing. A mode field carries context to the next line: either a system description written on
 * the line after its empty tag, or an indented address list. A block is flushed at a dashed rule
 * line, at a repeated local interface or chassis id, and by take() at the end.
 */
#include "automation/parsers/CiscoLldpBlocks.h"

#include "automation/parsers/ParserText.h"

namespace velmora::parsers {

namespace {

struct Block
{
    NeighbourRecord record;
    QString systemCapabilities;
    QString enabledCapabilities;

    // Only the four identifying fields count here. A block that holds nothing but a description,
    // addresses or capabilities is dropped at flush.
    bool isEmpty() const
    {
        return record.localInterface.isEmpty() && record.chassisId.isEmpty() && record.systemName.isEmpty() &&
               record.remotePort.isEmpty();
    }
};

bool isOidNumber(const QString &text)
{
    for (QChar c : text) {
        if (!c.isDigit() && c != u'.')
            return false;
    }
    return !text.isEmpty();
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
        // A rule line always closes the current block and any mode, even when no new block
        // follows.
        if (isRuleLine(line)) {
            flush();
            m_mode = Mode::None;
            return;
        }
        if (isEchoedCommand(line))
            return;
        const KeyValue kv = splitKeyValue(line);
        // Description mode lasts one line. The first non-empty line becomes the platform, unless
        // it is the "Time remaining" line, which comes when there is no description. That line and
        // empty lines are then read normally.
        if (m_mode == Mode::Description) {
            m_mode = Mode::None;
            const QString first = line.trimmed();
            if (!first.isEmpty() && !keyIs(kv.key, QLatin1String("Time remaining"))) {
                m_block.record.platform = first;
                return;
            }
        }
        if (m_mode == Mode::Addresses) {
            if (readListedAddress(kv))
                return;
            m_mode = Mode::None;
        }
        readTopLevel(kv);
    }

private:
    enum class Mode { None, Description, Addresses };

    bool readListedAddress(const KeyValue &kv)
    {
        if (!kv.hasColon)
            return isOidNumber(kv.key);
        // An "OID:" line belongs to the list and is taken in without adding an address. Any other
        // tag ends the list.
        if (keyIs(kv.key, QLatin1String("IP")) || keyIs(kv.key, QLatin1String("IPv4 address")))
            addAddress(m_block.record, kv.value, AddressHint::V4);
        else if (keyIs(kv.key, QLatin1String("IPV6")) || keyIs(kv.key, QLatin1String("IPv6 address")))
            addAddress(m_block.record, kv.value, AddressHint::V6);
        else if (!keyIs(kv.key, QLatin1String("OID")))
            return false;
        return true;
    }

    void readTopLevel(const KeyValue &kv)
    {
        if (!kv.hasColon)
            return; // "System Name - not advertised", column titles, capability codes
        NeighbourRecord &r = m_block.record;
        // A second local interface while one is already recorded means a new block has started
        // without a rule line, so the old block is flushed first. The chassis id below works the
        // same way.
        if (keyIs(kv.key, QLatin1String("Local Intf")) || keyIs(kv.key, QLatin1String("Local Port id")) ||
            keyIs(kv.key, QLatin1String("Local Interface"))) {
            if (!r.localInterface.isEmpty())
                flush();
            m_block.record.localInterface = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Chassis id"))) {
            if (!r.chassisId.isEmpty())
                flush();
            m_block.record.chassisId = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Port id"))) {
            r.remotePort = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Name"))) {
            r.systemName = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Description"))) {
            // An empty value means the description starts on the next line. A value that says
            // nothing is ignored.
            if (kv.value.isEmpty())
                m_mode = Mode::Description;
            else if (!saysNothing(kv.value))
                r.platform = kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Capabilities"))) {
            m_block.systemCapabilities = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Enabled Capabilities"))) {
            m_block.enabledCapabilities = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Management Addresses"))) {
            m_mode = Mode::Addresses;
        } else if (keyIs(kv.key, QLatin1String("Management Address"))) {
            addAddress(r, kv.value);
        } else if (keyIs(kv.key, QLatin1String("Management Address IPV6"))) {
            addAddress(r, kv.value, AddressHint::V6);
        }
    }

    void flush()
    {
        if (!m_block.isEmpty()) {
            // For example, an enabled text that says nothing with a system text of "B,R" uses
            // "B,R"; otherwise the enabled set wins.
            const QString &caps = saysNothing(m_block.enabledCapabilities) ? m_block.systemCapabilities
                                                                             : m_block.enabledCapabilities;
            m_block.record.capabilities = lldpCapabilities(caps);
            m_records.append(m_block.record);
        }
        // The mode is reset as well, so that a list or description never spills into the next
        // block.
        m_block = Block();
        m_mode = Mode::None;
    }

    NeighbourRecords m_records;
    Block m_block;
    Mode m_mode = Mode::None;
};

} // namespace

NeighbourRecords readCiscoLldpBlocks(const QStringList &lines)
{
    Reader reader;
    for (const QString &line : lines)
        reader.read(line);
    return reader.take();
}

} // namespace velmora::parsers
