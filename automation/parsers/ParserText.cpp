/*
 * Shared text helpers for the neighbour readers, plus BlockReader, which drives a reader's
 * key/value parsing one block at a time. read() splits every line with splitKeyValue and passes it
 * to the reader's readLine(). The reader calls open() at its block-opening key, and open() first
 * flushes the block under way. flush() turns the enabled or supported capabilities into names,
 * lets finish() keep or drop the record, then resets the shared fields and calls clearBlock(). A
 * final flush() after the last line keeps the last block.
 */
#include "automation/parsers/ParserText.h"

#include <QRegularExpression>

namespace velmora::parsers {

namespace {

QString simplifiedLower(const QString &text)
{
    return text.simplified().toLower();
}

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool looksLikeIpv6(const QString &text, bool labelled)
{
    // Text shorter than two characters, or with no colon, is never IPv6; this also keeps a lone
    // ":" out.
    if (text.size() < 2 || !text.contains(u':'))
        return false;
    int colons = 0;
    for (QChar c : text) {
        if (c == u':')
            ++colons;
        else if (!isHexDigit(c) && c != u'.')
            return false;
    }
    // Nine colons at most. "fe80::1" has two colons and "::", so it passes. A MAC address
    // "00:11:22:33:44:55" has five colons and no "::", so it passes only when labelled.
    if (colons > 7 + 2) // "a::b::c" forms are kept, but not endless colon runs
        return false;
    // Unlabelled, six colon groups are a MAC address; a real IPv6 address has "::" or eight groups.
    return labelled || text.contains(QLatin1String("::")) || colons == 7;
}

} // namespace

KeyValue splitKeyValue(const QString &line)
{
    KeyValue kv;
    QString text = line.trimmed();
    // The "- " is dropped before the colon is searched, so an EOS key starts at its first word.
    if (text.startsWith(QLatin1String("- ")))
        text = text.sliced(2);
    const qsizetype colon = text.indexOf(u':');
    // With no colon the whole line becomes the key and hasColon stays false; readers such as
    // ProcurveReader skip these lines.
    if (colon < 0) {
        kv.key = text;
        return kv;
    }
    kv.hasColon = true;
    // Only the first colon splits, so "Address : fe80::1" gives the key "Address" and the value
    // "fe80::1".
    kv.key = text.first(colon).trimmed();
    kv.value = text.sliced(colon + 1).trimmed();
    return kv;
}

bool keyIs(const QString &key, QLatin1String tag)
{
    // Compared in place: this runs for every tag on every line.
    const QString k = key.trimmed();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < k.size() && j < tag.size()) {
        // One space in the tag stands for any run of whitespace in the key, so "Local   Port"
        // matches "Local Port".
        if (k.at(i).isSpace()) {
            if (tag.at(j) != u' ')
                return false;
            while (i < k.size() && k.at(i).isSpace())
                ++i;
            ++j;
            continue;
        }
        if (k.at(i).toLower() != QChar(tag.at(j)).toLower())
            return false;
        ++i;
        ++j;
    }
    // Both sides must be used up, so the key "Local Port ID" does not match the tag "Local Port",
    // nor "Local" match it.
    return i == k.size() && j == tag.size();
}

bool saysNothing(const QString &value)
{
    const QString v = simplifiedLower(value);
    // The test for "not advertised" is a substring test on lower-case text, so "Not Advertised"
    // and longer phrases holding it count too.
    return v.isEmpty() || v == u"-" || v == u"null" || v.contains(QLatin1String("not advertised"));
}

bool isRuleLine(const QString &line)
{
    const QString t = line.trimmed();
    // Two dashes or fewer are not a rule line, so a lone "-" can still be read as an empty value.
    if (t.size() < 3)
        return false;
    for (QChar c : t) {
        if (c != u'-' && c != u'=')
            return false;
    }
    return true;
}

bool isEchoedCommand(const QString &line)
{
    // A cheap substring test rules out most lines before the regular expression runs.
    if (!line.contains(QLatin1String("sh"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression echo(QStringLiteral("^(\\S*[#>])?\\s*(show|sh)\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    return echo.match(line.trimmed()).hasMatch();
}

QString unquoted(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.sliced(1, text.size() - 2);
    return text;
}

QString withoutSerial(const QString &name)
{
    static const QRegularExpression serial(QStringLiteral("\\([A-Za-z0-9]+\\)$"));
    QString result = name.trimmed();
    const QRegularExpressionMatch m = serial.match(result);
    // A name that is only a bracket, such as "(ABC)", starts its match at 0 and is kept whole.
    if (m.hasMatch() && m.capturedStart() > 0)
        result.truncate(m.capturedStart());
    return result;
}

bool looksLikeIpv4(const QString &text)
{
    static const QRegularExpression v4(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return v4.match(text).hasMatch();
}

void addAddress(NeighbourRecord &record, const QString &text, AddressHint hint)
{
    const QString address = unquoted(text.trimmed());
    if (saysNothing(address))
        return;
    QStringList *list = nullptr;
    // A V6 hint skips the IPv4 test, a V4 hint skips the IPv6 test, and Any tries IPv4 first.
    if (hint != AddressHint::V6 && looksLikeIpv4(address))
        list = &record.ipv4;
    else if (hint != AddressHint::V4 && looksLikeIpv6(address, hint == AddressHint::V6))
        list = &record.ipv6;
    if (list && !list->contains(address))
        list->append(address);
}

QStringList lldpCapabilities(const QString &text)
{
    static const struct
    {
        const char *code;
        const char *name;
    } names[] = {
        {"r", "Router"},        {"router", "Router"},
        {"b", "Bridge"},        {"bridge", "Bridge"},
        {"t", "Telephone"},     {"telephone", "Telephone"},
        {"c", "DOCSIS"},        {"docsis", "DOCSIS"},
        {"docsis cable device", "DOCSIS"},
        {"w", "WLAN"},          {"wlan", "WLAN"},
        {"wlan access point", "WLAN"},
        {"wlan-access-point", "WLAN"},
        {"p", "Repeater"},      {"repeater", "Repeater"},
        {"s", "Station"},       {"station", "Station"},
        {"station only", "Station"},
        {"station-only", "Station"},
        {"o", "Other"},         {"other", "Other"},
    };
    QStringList result;
    if (saysNothing(text))
        return result;
    // Each comma part is looked up in lower case: "B, R" gives Router and Bridge in the order
    // printed. "r, router" gives one Router, because repeats are skipped.
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString word = simplifiedLower(part);
        if (word.isEmpty())
            continue;
        // An unknown word keeps its printed case, trimmed.
        QString name = part.trimmed();
        for (const auto &n : names) {
            if (word == QLatin1String(n.code)) {
                name = QLatin1String(n.name);
                break;
            }
        }
        if (!result.contains(name))
            result.append(name);
    }
    return result;
}

QString macWithColons(const QString &text)
{
    const QStringList bytes = text.simplified().split(u' ');
    // "3c e1 a1 22 18 f0" splits into six two-digit hex parts and becomes "3c:e1:a1:22:18:f0".
    // Five parts, or any non-hex part, returns the text only trimmed.
    if (bytes.size() != 6)
        return text.trimmed();
    for (const QString &b : bytes) {
        if (b.size() != 2 || !isHexDigit(b.at(0)) || !isHexDigit(b.at(1)))
            return text.trimmed();
    }
    return bytes.join(u':');
}

NeighbourRecords BlockReader::read(const QStringList &lines)
{
    for (const QString &line : lines)
        readLine(splitKeyValue(line));
    flush();
    return std::move(m_records);
}

void BlockReader::open(QString localInterface)
{
    flush();
    m_open = true;
    m_record.localInterface = std::move(localInterface);
}

QString BlockReader::enabledOrSupported() const
{
    return saysNothing(m_enabled) ? m_supported : m_enabled;
}

void BlockReader::addTypedAddress(const QString &text)
{
    // m_addressType is compared in lower case; any other type, or none, leaves the family to the
    // form.
    addAddress(m_record, text,
               m_addressType == u"ipv4"   ? AddressHint::V4
               : m_addressType == u"ipv6" ? AddressHint::V6
                                          : AddressHint::Any);
}

void BlockReader::flush()
{
    if (m_open) {
        // Capabilities are set before finish(), so a reader's finish() sees them and may replace
        // them.
        m_record.capabilities = lldpCapabilities(enabledOrSupported());
        if (finish(m_record))
            m_records.append(m_record);
    }
    // The reset runs even when no block was open, so lines read before the first opening key leave
    // nothing behind.
    m_record = NeighbourRecord();
    m_supported.clear();
    m_enabled.clear();
    m_addressType.clear();
    m_open = false;
    clearBlock();
}

} // namespace velmora::parsers
