// The reader of "sh inv" answers, with the description running on from one answer to the next.
#include "FuzzSupport.h"

#include "automation/parsers/InventoryReport.h"
#include "automation/runner/RemoteLines.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [first, second] = fuzz::splitAtZero(fuzz::bytes(data, size));
    QString description = QStringLiteral("x");
    QList<InventoryRow> rows =
        parseInventory(splitRemoteLines(first), QStringLiteral("sw1"), QStringLiteral("127.0.0.1"), &description);
    rows += parseInventory(splitRemoteLines(second), QStringLiteral("sw2"), QStringLiteral("127.0.0.2"), &description);
    inventoryCsv(rows);
    return 0;
}
