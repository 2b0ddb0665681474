// The reader of "sh mac address-table", with the trunk ports taken from an "sh int status" answer: the input is
// the MAC table, or the port status, a zero byte and the MAC table.
#include "FuzzSupport.h"

#include "automation/parsers/MacTable.h"
#include "automation/runner/RemoteLines.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    auto [status, table] = fuzz::splitAtZero(input);
    if (!input.contains('\0'))
        std::swap(status, table);
    Element sw;
    sw.id = 1;
    sw.prvek = KindSwitch;
    sw.hostname = QStringLiteral("sw1");
    sw.ip = QStringLiteral("127.0.0.1");
    const QStringList statusLines = splitRemoteLines(status);
    const QStringList tableLines = splitRemoteLines(table);
    for (bool hubMode : {false, true}) {
        const QList<MacRow> rows = macRowsFromAnswers(sw, statusLines, tableLines, hubMode);
        for (const MacRow &row : rows)
            FUZZ_CHECK(!row.mac.isEmpty() && !row.port.isEmpty() && !row.vlan.isEmpty());
    }
    return 0;
}
