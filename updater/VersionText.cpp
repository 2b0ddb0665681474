/*
 * Checks and compares dotted decimal versions by splitting them into parts, stripping leading
 * zeros and comparing the parts as digit strings.
 */
#include "updater/VersionText.h"

#include <QStringList>

namespace velmora {

namespace {

bool splitVersion(const QString &text, QStringList *parts)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    QStringList result = trimmed.split(u'.');
    for (QString &part : result) {
        // An empty part such as in "1..2" or "1." makes the whole text invalid.
        if (part.isEmpty())
            return false;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return false;
        }
        // Leading zeros carry no value; what is left compares by length first and then digit by digit, so parts
        // of any length compare as numbers without overflowing.
        qsizetype first = 0;
        // The loop stops before the last character, so "007" becomes "7" and "000" becomes "0",
        // never empty.
        while (first < part.size() - 1 && part.at(first) == u'0')
            ++first;
        part = part.mid(first);
    }
    *parts = result;
    return true;
}

int comparePart(const QString &a, const QString &b)
{
    // Without leading zeros a longer part is the larger number: "10" against "9" gives 1 without
    // converting either.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool isVersionText(const QString &text)
{
    QStringList parts;
    return splitVersion(text, &parts);
}

VersionOrder compareVersions(const QString &offered, const QString &own)
{
    QStringList a;
    QStringList b;
    if (!splitVersion(offered, &a) || !splitVersion(own, &b))
        return VersionOrder::Invalid;
    const qsizetype count = qMax(a.size(), b.size());
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < count; ++i) {
        const int order = comparePart(i < a.size() ? a.at(i) : zero, i < b.size() ? b.at(i) : zero);
        if (order != 0)
            return order < 0 ? VersionOrder::Older : VersionOrder::Newer;
    }
    return VersionOrder::Same;
}

} // namespace velmora
