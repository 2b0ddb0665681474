/*
 * Streams a file through zlib's CRC-32 in 2048-byte blocks and gives the sum as decimal text,
 * which is then compared exactly with a published value.
 */
#include "updater/Crc32Text.h"

#include <QCoreApplication>
#include <QFile>

#include <zlib.h>

namespace velmora {

bool fileCrc32Text(const QString &path, QString *crcText, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // This call returns the starting CRC, and each block read is folded into it.
    uLong crc = crc32(0L, Z_NULL, 0);
    char block[2048];
    qint64 read = 0;
    while ((read = file.read(block, sizeof block)) > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef *>(block), static_cast<uInt>(read));
    // read is 0 at the end of the file and negative on a read error, which fails the whole sum.
    if (read < 0) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *crcText = QString::number(static_cast<quint32>(crc));
    return true;
}

bool crcTextMatches(const QString &published, const QString &computed)
{
    // An empty computed value never matches, so an empty published text cannot pass.
    return !computed.isEmpty() && published == computed;
}

} // namespace velmora
