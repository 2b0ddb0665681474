#pragma once

#include <QString>

namespace velmora {

// The CRC-32 of a whole file (the ZIP and gzip checksum) as an unsigned decimal number; false when it cannot be read.
bool fileCrc32Text(const QString &path, QString *crcText, QString *error = nullptr);

// The published checksum must be exactly the computed number: no white space, no line break, nothing else.
bool crcTextMatches(const QString &published, const QString &computed);

} // namespace velmora
