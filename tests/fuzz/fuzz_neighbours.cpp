// The neighbour-table and version readers of every platform, and the interface-name forms. The first byte of the
// input picks the reader, the rest is the device's answer.
#include "FuzzSupport.h"

#include "automation/parsers/DeviceVersion.h"
#include "automation/parsers/InterfaceNames.h"
#include "automation/parsers/NeighbourParsers.h"
#include "automation/parsers/ParserText.h"
#include "automation/runner/RemoteLines.h"

using namespace velmora;

namespace {

using Reader = NeighbourRecords (*)(const QStringList &);

// The position in this table is the value the first input byte picks, so adding a reader moves
// which byte values reach the version and name checks below.
constexpr Reader Readers[] = {parseIosLldp,  parseNxosCdp,  parseNxosLldp,     parseXrCdp,     parseXrLldp,
                              parseEosLldp,  parseJunosLldp, parseProcurveLldp, parseAoscxLldp};
// Each platform's short and long interface forms are tried on every line, so a platform left out
// of this list gets no name checks.
constexpr Platform Platforms[] = {Platform::Ios,   Platform::Nxos,     Platform::IosXr, Platform::Eos,
                                  Platform::Junos, Platform::Procurve, Platform::Aoscx};

// Besides the count bound, each address must look like its family and appear only once in its
// record; the IPv6 check only asks for a colon.
void checkRecords(const NeighbourRecords &records, qsizetype lineCount)
{
    // A record needs at least one line of its own.
    FUZZ_CHECK(records.size() <= lineCount);
    for (const NeighbourRecord &r : records) {
        for (const QString &a : r.ipv4)
            FUZZ_CHECK(parsers::looksLikeIpv4(a) && r.ipv4.count(a) == 1);
        for (const QString &a : r.ipv6)
            FUZZ_CHECK(a.contains(u':') && r.ipv6.count(a) == 1);
    }
}

void checkNames(const QStringList &lines)
{
    for (const QString &line : lines) {
        // A line is tried as an interface name of at most 64 characters.
        const QString name = line.left(64);
        for (Platform p : Platforms) {
            // Shortening or lengthening a name, for any platform, must still compare as the same
            // interface as the text it came from.
            FUZZ_CHECK(sameInterface(shortInterfaceName(name, p), name));
            FUZZ_CHECK(sameInterface(longInterfaceName(name, p), name));
        }
        hostnameFromPrompt(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte, so there is nothing to read.
    if (size == 0)
        return 0;
    const QStringList lines = splitRemoteLines(fuzz::bytes(data + 1, size - 1));
    // With nine readers the divisor is 11: values 0 to 8 pick a reader, 9 the version and hostname
    // readers, and 10 the name checks; a first byte of 20 gives 9.
    const unsigned pick = data[0] % (std::size(Readers) + 2);
    if (pick < std::size(Readers)) {
        checkRecords(Readers[pick](lines), lines.size());
    } else if (pick == std::size(Readers)) {
        readDeviceVersion(lines);
        hostnameFromShowHostname(lines);
    } else {
        checkNames(lines);
    }
    return 0;
}
