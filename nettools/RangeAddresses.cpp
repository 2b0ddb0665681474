#include "nettools/RangeAddresses.h"

namespace velmora::range {

int prefixFromItem(const QString &item)
{
    if (!item.startsWith(u'/'))
        return -1;
    bool ok = false;
    const int prefix = item.mid(1).toInt(&ok);
    return ok && prefix >= 0 && prefix <= 32 ? prefix : -1;
}

qint64 addressCount(int prefix)
{
    return qint64(1) << (32 - prefix);
}

quint64 startValue(int o1, int o2, int o3, int o4)
{
    return quint64(o1) << 24 | quint64(o2) << 16 | quint64(o3) << 8 | quint64(o4);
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
