// The CRC text of a downloaded file: the input is both the file and the published text it is checked against.
#include "FuzzSupport.h"

#include "updater/Crc32Text.h"

#include <zlib.h>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QString path = fuzz::scratchDir() + QStringLiteral("/download");
    FUZZ_CHECK(fuzz::writeFile(path, input));
    QString computed;
    FUZZ_CHECK(fileCrc32Text(path, &computed));
    const uLong expected = crc32(crc32(0, nullptr, 0), data, uInt(size));
    FUZZ_CHECK(computed == QString::number(expected));

    const QString published = QString::fromUtf8(input);
    FUZZ_CHECK(crcTextMatches(published, computed) == (published == computed));
    FUZZ_CHECK(crcTextMatches(computed, computed));
    return 0;
}
