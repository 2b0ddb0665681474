// The runner's line splitter: every device answer splits into lines that hold no line end.
#include "FuzzSupport.h"

#include "automation/runner/RemoteLines.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QStringList lines = splitRemoteLines(input);
    FUZZ_CHECK(lines.size() <= input.size());
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    // Without CR or LF the whole answer is one line.
    if (!input.isEmpty() && !input.contains('\r') && !input.contains('\n'))
        FUZZ_CHECK(lines.size() == 1);
    showsChangedHostKey(lines);
    return 0;
}
