#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// Address arithmetic of the range sweep: it probes the addresses that follow the entered one, carrying from
// octet to octet with the first octet unlimited, so the sequence can run past 255.255.255.255.
namespace velmora::range {

// The prefix length of a mask item such as "/24"; -1 for anything else (the "Maska" placeholder).
int prefixFromItem(const QString &item);
// How many addresses a prefix length covers: 2^(32 - prefix).
qint64 addressCount(int prefix);
// The entered address as one number; octets above 255 are not expected from the number boxes.
quint64 startValue(int o1, int o2, int o3, int o4);
// The index-th address probed (0-based): the one index + 1 after the start.
quint64 addressAt(quint64 start, qint64 index);
// Only values that fit in 32 bits are real addresses; the others are never sent or listed.
bool isSendable(quint64 value);
// Dotted decimal text, the first octet unlimited ("256.0.0.0").
QString addressText(quint64 value);
// The octets of an address typed (or pasted) whole into the first octet box: dotted decimal with up to four
// parts, each 0 to 255; parts not typed yet count as 0 ("10.77" gives 10, 77, 0, 0). Nothing for text without
// a dot or with anything else in it.
std::optional<std::array<int, 4>> typedAddress(QStringView text);
// Every address of a sweep in order, sendable or not; for tests and small ranges.
QStringList sweepAddresses(quint64 start, int prefix);

} // namespace velmora::range
