// The version texts of the update server: the input is the offered version, a zero byte and the own version.
#include "FuzzSupport.h"

#include "updater/VersionText.h"

using namespace velmora;

namespace {

VersionOrder reversed(VersionOrder order)
{
    switch (order) {
    case VersionOrder::Older:
        return VersionOrder::Newer;
    case VersionOrder::Newer:
        return VersionOrder::Older;
    default:
        return order;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [first, second] = fuzz::splitAtZero(fuzz::bytes(data, size));
    const QString offered = QString::fromUtf8(first);
    const QString own = QString::fromUtf8(second);
    const VersionOrder order = compareVersions(offered, own);
    FUZZ_CHECK((order == VersionOrder::Invalid) == (!isVersionText(offered) || !isVersionText(own)));
    FUZZ_CHECK(compareVersions(own, offered) == reversed(order));
    if (isVersionText(offered)) {
        FUZZ_CHECK(compareVersions(offered, offered) == VersionOrder::Same);
        FUZZ_CHECK(compareVersions(offered.trimmed() + QStringLiteral(".0"), offered) == VersionOrder::Same);
    }
    return 0;
}
