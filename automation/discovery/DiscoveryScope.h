#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora::discovery {

// An IPv4 network in CIDR form; a bare address is a /32.
struct Ipv4Range
{
    quint32 network = 0;
    int prefix = 32;

    bool contains(quint32 address) const;
    QString text() const;
    bool operator==(const Ipv4Range &) const = default;
};

// A dotted-quad IPv4 address; nothing for any other text (IPv6, names, octets above 255, leading junk).
std::optional<quint32> parseIpv4(const QString &text);
// "10.1.0.0/16", "10.1.2.3" (a /32); a network written with host bits set is kept at its network address.
std::optional<Ipv4Range> parseIpv4Range(const QString &text);
// The /16 around each address, without repeats, for a walk whose scope the user left empty.
QList<Ipv4Range> sixteenAround(const QStringList &addresses);

// Which addresses a walk may contact and which names it must leave alone.
class DiscoveryScope
{
public:
    DiscoveryScope() = default;
    DiscoveryScope(QList<Ipv4Range> include, const QStringList &excludePatterns);

    // Only an address inside an included range is ever contacted; with no ranges nothing is.
    bool allows(const QString &address) const;
    // Host names matching one of the wildcard patterns ("*-phone*", "SEP*"), ignoring letter case; the pattern
    // is tried against the whole name and against the name without its domain.
    bool excludes(const QString &hostname) const;
    const QList<Ipv4Range> &ranges() const { return m_include; }

private:
    QList<Ipv4Range> m_include;
    QStringList m_patterns;
};

// The name a device is known by across answers: letters made small and any domain suffix dropped, so that
// "SW1", "sw1.lab.local" and "sw1" are one device. An IPv4 address given as a name stays whole.
QString deviceNameKey(const QString &hostname);

} // namespace velmora::discovery
