// The reader of "sh cdp neigh detail" answers.
#include "FuzzSupport.h"

#include "automation/parsers/CdpNeighbours.h"
#include "automation/runner/RemoteLines.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CdpReading reading = parseCdpNeighbours(splitRemoteLines(fuzz::bytes(data, size)));
    // Every neighbour the reader returns must come with exactly one link line, and that line must
    // be what cdpLinkLine builds from the same neighbour, so the stored lines always match the
    // formatter.
    FUZZ_CHECK(reading.linkLines.size() == reading.neighbours.size());
    for (qsizetype i = 0; i < reading.neighbours.size(); ++i)
        FUZZ_CHECK(reading.linkLines[i] == cdpLinkLine(reading.neighbours[i]));
    return 0;
}
