/*
 * Splits raw device output into lines and detects plink's report of a changed host key.
 */
#include "automation/RemoteLines.h"

namespace velmora {

QStringList splitRemoteLines(const QByteArray &answer)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = answer.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = answer.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // Each line is decoded as UTF-8 on its own. For example, "a\r\nb\rc" gives a, b and c, and
        // "a\n\n" gives a and one empty line.
        lines << QString::fromUtf8(answer.constData() + start, i - start);
        if (c == '\r' && i + 1 < size && answer.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << QString::fromUtf8(answer.constData() + start, size - start);
    return lines;
}

bool showsChangedHostKey(const QStringList &lines)
{
    // plink's own words (0.7x and 0.8x) when the cached key and the offered key differ.
    for (const QString &line : lines) {
        // The first phrase must open a line; the second may appear anywhere within one.
        if (line.startsWith(QLatin1String("WARNING - POTENTIAL SECURITY BREACH")) ||
            line.contains(QLatin1String("host key does not match")))
            return true;
    }
    return false;
}

} // namespace velmora
