#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QString>
#include <QStringList>

// Small pieces shared by the neighbour and version readers. Every function takes any text and never reads past it.
namespace velmora::parsers {

// A "Key: value" line split at its first colon, both sides trimmed; a leading "- " (EOS) is dropped from the key.
struct KeyValue
{
    QString key;
    QString value;
    bool hasColon = false;
};
KeyValue splitKeyValue(const QString &line);

// Whether a key matches a tag, ignoring letter case and runs of spaces ("Local Port   " = "local port").
bool keyIs(const QString &key, QLatin1String tag);

// A value that says nothing: empty, "-", "null", or any form of "not advertised".
bool saysNothing(const QString &value);

// A line of dashes or equal signs that separates blocks.
bool isRuleLine(const QString &line);

// A prompt with an echoed command ("sw1# show lldp ...", "#show ...", "RP/0/RP0/CPU0:r1#show ...") or the bare
// echoed command itself ("show cdp neighbors ... detail").
bool isEchoedCommand(const QString &line);

// Text without one pair of surrounding double quotes.
QString unquoted(const QString &text);

// A device name without a trailing serial number in brackets: "dc-lf03(SAL19069XXX)" -> "dc-lf03".
QString withoutSerial(const QString &name);

enum class AddressHint { Any, V4, V6 };
// Adds an address to the record's IPv4 or IPv6 list. With a hint the device's own label decides the family;
// without one the form does. Anything else (a MAC address, "not advertised", a masked "xx:xx") is left out.
void addAddress(NeighbourRecord &record, const QString &text, AddressHint hint = AddressHint::Any);
bool looksLikeIpv4(const QString &text);

// LLDP capabilities as common names, from letter codes ("B,R", "B, R") or words ("Bridge, WLAN Access Point",
// "bridge, wlan-access-point"); unknown words are kept as printed.
QStringList lldpCapabilities(const QString &text);

// The skeleton of the LLDP readers whose answer holds one block of "Key : value" lines per neighbour: a key of
// the reader's own opens a block, the lines after it fill one record, and the record is kept when the next block
// opens or the answer ends.
class BlockReader
{
public:
    virtual ~BlockReader() = default;
    NeighbourRecords read(const QStringList &lines);

protected:
    // Every line of the answer, split at its first colon (lines without one too).
    virtual void readLine(const KeyValue &kv) = 0;
    // A block is complete: the reader may finish its record, or return false to drop it. The capabilities are
    // set already, from the enabled list or, when the device says nothing of enabled ones, the supported list.
    virtual bool finish(NeighbourRecord &record)
    {
        Q_UNUSED(record);
        return true;
    }
    // Clears the reader's own state of a block.
    virtual void clearBlock() {}

    // Keeps the block under way and opens a new one for this local interface.
    void open(QString localInterface);
    bool isOpen() const { return m_open; }
    QString enabledOrSupported() const;
    // An address labelled by the last "Type" line (ipv4 or ipv6) read in the block.
    void addTypedAddress(const QString &text);

    NeighbourRecord m_record;
    QString m_supported;
    QString m_enabled;
    QString m_addressType; // lower case

private:
    void flush();

    NeighbourRecords m_records;
    bool m_open = false;
};

// A MAC address written as six space-separated bytes ("3c e1 a1 22 18 f0") in colon form; other text as it is.
QString macWithColons(const QString &text);

} // namespace velmora::parsers
