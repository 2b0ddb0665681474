// The map file reader: no input may crash it, and a map it accepts must come back unchanged when written again.
#include "FuzzSupport.h"

#include "model/MapFile.h"
#include "model/MapFileText.h"

using namespace velmora;

namespace {

bool sameLinks(const QList<Link> &a, const QList<Link> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i].sameContent(b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);

    // A text written by the column writer reads back as itself.
    using mapfiletext::Column;
    const QString text = QString::fromUtf8(input);
    for (Column column : {Column::Name, Column::Url, Column::Interface}) {
        QByteArray written;
        mapfiletext::append(written, text, column);
        FUZZ_CHECK(mapfiletext::read(written, column) == text);
    }
    mapfiletext::read(input, Column::Caption);

    const MapParseResult read = parseMapFile(input);
    if (!read.ok()) {
        FUZZ_CHECK(read.errorLine >= 1);
        return 0;
    }
    const QByteArray written = formatMapFile(read.elements, read.links);
    const MapParseResult again = parseMapFile(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.elements == read.elements);
    FUZZ_CHECK(sameLinks(again.links, read.links));
    FUZZ_CHECK(formatMapFile(again.elements, again.links) == written);
    return 0;
}
