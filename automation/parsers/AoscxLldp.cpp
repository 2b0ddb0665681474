// Aruba AOS-CX "show lldp neighbor-info detail": one block per local port that starts at "Port :"; the name
// and description are tagged "Neighbor Chassis-Name" / "-Description" or "Neighbor System-Name" /
// "-Description" depending on the release.
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

namespace velmora {

namespace {

using namespace parsers;

class AoscxReader
{
public:
    NeighbourRecords take()
    {
        flush();
        return std::move(m_records);
    }

    void read(const QString &line)
    {
        const KeyValue kv = splitKeyValue(line);
        if (!kv.hasColon)
            return;
        if (keyIs(kv.key, QLatin1String("Port"))) {
            flush();
            m_open = true;
            m_record.localInterface = kv.value;
        } else if (!m_open) {
            return;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-Name")) ||
                   keyIs(kv.key, QLatin1String("Neighbor System-Name"))) {
            m_record.systemName = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-Description")) ||
                   keyIs(kv.key, QLatin1String("Neighbor System-Description"))) {
            m_record.platform = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-ID"))) {
            // A second neighbour on the same port repeats the port's block without a new "Port" line.
            if (!m_record.chassisId.isEmpty()) {
                const QString port = m_record.localInterface;
                flush();
                m_open = true;
                m_record.localInterface = port;
            }
            m_record.chassisId = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Management-Address"))) {
            // Several addresses come as one comma-separated value.
            const QStringList addresses = kv.value.split(u',', Qt::SkipEmptyParts);
            for (const QString &address : addresses)
                addAddress(m_record, address);
        } else if (keyIs(kv.key, QLatin1String("Chassis Capabilities Available"))) {
            m_supported = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Chassis Capabilities Enabled"))) {
            m_enabled = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Port-ID"))) {
            m_record.remotePort = kv.value;
        }
    }

private:
    void flush()
    {
        const bool anything =
            !m_record.chassisId.isEmpty() || !m_record.systemName.isEmpty() || !m_record.remotePort.isEmpty();
        if (m_open && anything) {
            m_record.capabilities = lldpCapabilities(saysNothing(m_enabled) ? m_supported : m_enabled);
            m_records.append(m_record);
        }
        m_record = NeighbourRecord();
        m_supported.clear();
        m_enabled.clear();
        m_open = false;
    }

    NeighbourRecords m_records;
    NeighbourRecord m_record;
    QString m_supported;
    QString m_enabled;
    bool m_open = false;
};

} // namespace

NeighbourRecords parseAoscxLldp(const QStringList &lines)
{
    AoscxReader reader;
    for (const QString &line : lines)
        reader.read(line);
    return reader.take();
}

} // namespace velmora
