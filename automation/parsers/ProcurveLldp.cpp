// HPE ProCurve / ArubaOS-Switch "show lldp info remote-device" (detail form): one block per neighbour that
// starts at "Local Port :", values padded with spaces, the addresses as "Type : ipv4" and "Address : x" pairs
// under "Remote Management Address".
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

namespace velmora {

namespace {

using namespace parsers;

class ProcurveReader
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
        if (keyIs(kv.key, QLatin1String("Local Port"))) {
            flush();
            m_open = true;
            m_record.localInterface = kv.value;
        } else if (!m_open) {
            return;
        } else if (keyIs(kv.key, QLatin1String("ChassisId"))) {
            m_record.chassisId = kv.value;
        } else if (keyIs(kv.key, QLatin1String("PortId"))) {
            m_record.remotePort = macWithColons(kv.value);
        } else if (keyIs(kv.key, QLatin1String("SysName"))) {
            m_record.systemName = saysNothing(kv.value) ? QString() : kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Descr"))) {
            m_record.platform = kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Capabilities Supported"))) {
            m_supported = kv.value;
        } else if (keyIs(kv.key, QLatin1String("System Capabilities Enabled"))) {
            m_enabled = kv.value;
        } else if (keyIs(kv.key, QLatin1String("Type"))) {
            m_addressType = kv.value.toLower();
        } else if (keyIs(kv.key, QLatin1String("Address"))) {
            addAddress(m_record, kv.value,
                       m_addressType == u"ipv4"   ? AddressHint::V4
                       : m_addressType == u"ipv6" ? AddressHint::V6
                                                  : AddressHint::Any);
        }
    }

private:
    void flush()
    {
        if (m_open) {
            m_record.capabilities = lldpCapabilities(saysNothing(m_enabled) ? m_supported : m_enabled);
            m_records.append(m_record);
        }
        m_record = NeighbourRecord();
        m_supported.clear();
        m_enabled.clear();
        m_addressType.clear();
        m_open = false;
    }

    NeighbourRecords m_records;
    NeighbourRecord m_record;
    QString m_supported;
    QString m_enabled;
    QString m_addressType;
    bool m_open = false;
};

} // namespace

NeighbourRecords parseProcurveLldp(const QStringList &lines)
{
    ProcurveReader reader;
    for (const QString &line : lines)
        reader.read(line);
    return reader.take();
}

} // namespace velmora
