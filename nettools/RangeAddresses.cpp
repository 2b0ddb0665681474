/*
 * Address arithmetic for the range sweep. It turns a mask item into a prefix length and octets
 * into one 64-bit value, steps through values, and turns values back into dotted text. The 64-bit
 * value lets a sequence run past 32 bits, and isSendable separates real addresses from the rest.
 */
#include "nettools/RangeAddresses.h"

#include <algorithm>

namespace velmora::range {

int prefixFromItem(const QString &item)
{
    if (!item.startsWith(u'/'))
        return -1;
    bool ok = false;
    const int prefix = item.mid(1).toInt(&ok);
    // "/24" gives 24, while "/33", "/x" or "Maska" give -1.
    return ok && prefix >= 0 && prefix <= 32 ? prefix : -1;
}

qint64 addressCount(int prefix)
{
    // Expects a prefix of 0 to 32: prefix 24 gives 1 << 8 = 256, and prefix 0 gives 2^32.
    return qint64(1) << (32 - prefix);
}

quint64 startValue(int o1, int o2, int o3, int o4)
{
    return quint64(o1) << 24 | quint64(o2) << 16 | quint64(o3) << 8 | quint64(o4);
}

std::optional<std::array<int, 4>> typedAddress(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u'.');
    // A lone "10" fails for having one part, "10.77" passes, and a leading dot fails on the empty
    // first part.
    if (parts.size() < 2 || parts.size() > 4 || parts.constFirst().isEmpty())
        return std::nullopt;
    std::array<int, 4> octets{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts.at(i);
        // Empty later parts, as in "10.." or "10.77.", leave their octets at 0.
        if (part.isEmpty())
            continue;
        if (part.size() > 3 || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        octets[i] = part.toInt();
        if (octets[i] > 255)
            return std::nullopt;
    }
    return octets;
}

quint64 addressAt(quint64 start, qint64 index)
{
    return start + quint64(index) + 1;
}

bool isSendable(quint64 value)
{
    return value <= 0xffffffffULL;
}

QString addressText(quint64 value)
{
    return QString::number(value >> 24) + u'.' + QString::number((value >> 16) & 0xff) + u'.' +
           QString::number((value >> 8) & 0xff) + u'.' + QString::number(value & 0xff);
}

QStringList sweepAddresses(quint64 start, int prefix)
{
    QStringList addresses;
    const qint64 count = addressCount(prefix);
    for (qint64 i = 0; i < count; ++i)
        addresses.append(addressText(addressAt(start, i)));
    return addresses;
}

} // namespace velmora::range
