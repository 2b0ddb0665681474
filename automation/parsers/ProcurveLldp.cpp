// HPE ProCurve / ArubaOS-Switch "show lldp info remote-device" (detail form): one block per neighbour that
// starts at "Local Port :", values padded with spaces, the addresses as "Type : ipv4" and "Address : x" pairs
// under "Remote Management Address".
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"

namespace velmora {

namespace {

using namespace parsers;

class ProcurveReader : public BlockReader
{
protected:
    void readLine(const KeyValue &kv) override
    {
        if (!kv.hasColon)
            return;
        if (keyIs(kv.key, QLatin1String("Local Port"))) {
            open(kv.value);
        } else if (!isOpen()) {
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
            addTypedAddress(kv.value);
        }
    }
};

} // namespace

NeighbourRecords parseProcurveLldp(const QStringList &lines)
{
    return ProcurveReader().read(lines);
}

} // namespace velmora
