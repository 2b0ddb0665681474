/*
 * Parses IPv4 addresses and CIDR ranges into 32-bit numbers. It decides which addresses a walk may
 * contact and which host names it skips, and it builds the name key that devices are matched by.
 * Ranges are stored with their host bits cleared, so contains needs only one mask and one compare.
 */
#include "automation/discovery/DiscoveryScope.h"

#include <QRegularExpression>

namespace velmora::discovery {

namespace {

quint32 maskOf(int prefix)
{
    // Prefix 24 gives 0xffffff00. The prefix 0 case avoids shifting by 32, which is undefined for
    // a 32-bit value.
    return prefix <= 0 ? 0u : prefix >= 32 ? 0xffffffffu : ~((1u << (32 - prefix)) - 1u);
}

} // namespace

bool Ipv4Range::contains(quint32 address) const
{
    return (address & maskOf(prefix)) == network;
}

QString Ipv4Range::text() const
{
    return QStringLiteral("%1.%2.%3.%4/%5")
        .arg(network >> 24)
        .arg((network >> 16) & 0xff)
        .arg((network >> 8) & 0xff)
        .arg(network & 0xff)
        .arg(prefix);
}

std::optional<quint32> parseIpv4(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return std::nullopt;
        for (QChar c : part) {
            // isDigit also accepts digits of other scripts; the ASCII check keeps only 0 to 9.
            if (!c.isDigit() || c.unicode() > 0x7f)
                return std::nullopt;
        }
        const int octet = part.toInt();
        if (octet > 255)
            return std::nullopt;
        value = (value << 8) | quint32(octet);
    }
    return value;
}

std::optional<Ipv4Range> parseIpv4Range(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype slash = trimmed.indexOf(u'/');
    const std::optional<quint32> address = parseIpv4(slash < 0 ? trimmed : trimmed.first(slash));
    if (!address)
        return std::nullopt;
    int prefix = 32;
    if (slash >= 0) {
        const QString bits = trimmed.sliced(slash + 1);
        bool ok = false;
        prefix = bits.toInt(&ok);
        if (!ok || bits.isEmpty() || bits.size() > 2 || prefix < 0 || prefix > 32)
            return std::nullopt;
    }
    return Ipv4Range{*address & maskOf(prefix), prefix};
}

QList<Ipv4Range> sixteenAround(const QStringList &addresses)
{
    QList<Ipv4Range> ranges;
    for (const QString &a : addresses) {
        const std::optional<quint32> v = parseIpv4(a);
        if (!v)
            continue;
        const Ipv4Range r{*v & maskOf(16), 16};
        if (!ranges.contains(r))
            ranges.append(r);
    }
    return ranges;
}

DiscoveryScope::DiscoveryScope(QList<Ipv4Range> include, const QStringList &excludePatterns)
    : m_include(std::move(include))
{
    for (const QString &p : excludePatterns) {
        if (!p.trimmed().isEmpty())
            m_patterns.append(p.trimmed());
    }
}

bool DiscoveryScope::allows(const QString &address) const
{
    const std::optional<quint32> v = parseIpv4(address);
    if (!v)
        return false;
    for (const Ipv4Range &r : m_include) {
        if (r.contains(*v))
            return true;
    }
    return false;
}

bool DiscoveryScope::excludes(const QString &hostname) const
{
    if (hostname.isEmpty())
        return false;
    const QString shortName = hostname.section(u'.', 0, 0);
    for (const QString &p : m_patterns) {
        // The converted pattern is anchored, so "SEP*" must match from the first letter through
        // the whole name, not just a part of it.
        const QRegularExpression whole(QRegularExpression::wildcardToRegularExpression(p),
                                       QRegularExpression::CaseInsensitiveOption);
        if (whole.match(hostname).hasMatch() || whole.match(shortName).hasMatch())
            return true;
    }
    return false;
}

QString deviceNameKey(const QString &hostname)
{
    const QString name = hostname.trimmed().toLower();
    if (parseIpv4(name))
        return name;
    // Example: " SW1.Lab.Local" gives "sw1". An address is kept whole so that cutting at the first
    // dot does not leave only its first octet.
    return name.section(u'.', 0, 0);
}

} // namespace velmora::discovery
