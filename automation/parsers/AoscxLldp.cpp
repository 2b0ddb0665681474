// Aruba AOS-CX "show lldp neighbor-info detail": one block per local port that starts at "Port :"; the name
// and description are tagged "Neighbor Chassis-Name" / "-Description" or "Neighbor System-Name" /
// "-Description" depending on the release.
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

namespace velmora {

namespace {

using namespace parsers;

class AoscxReader : public BlockReader
{
protected:
    void readLine(const KeyValue &kv) override
    {
        if (!kv.hasColon)
            return;
        if (keyIs(kv.key, QLatin1String("Port"))) {
            open(kv.value);
        } else if (!isOpen()) {
            return;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-Name")) ||
                   keyIs(kv.key, QLatin1String("Neighbor System-Name"))) {
            m_record.systemName = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-Description")) ||
                   keyIs(kv.key, QLatin1String("Neighbor System-Description"))) {
            m_record.platform = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Neighbor Chassis-ID"))) {
            // A second neighbour on the same port repeats the port's block without a new "Port" line.
            if (!m_record.chassisId.isEmpty())
                open(QString(m_record.localInterface));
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

    // A port block without a neighbour in it lists nobody.
    bool finish(NeighbourRecord &record) override
    {
        return !record.chassisId.isEmpty() || !record.systemName.isEmpty() || !record.remotePort.isEmpty();
    }
};

} // namespace

NeighbourRecords parseAoscxLldp(const QStringList &lines)
{
    return AoscxReader().read(lines);
}

} // namespace velmora
