/*
 * Reads which interfaces a device's neighbour answer shows as bundle members. The platform decides
 * the reader: a table reader for Junos or a block reader for EOS; every other platform gets an
 * empty map.
 */
#include "automation/discovery/BundleHints.h"

#include <QRegularExpression>

namespace velmora::discovery {

namespace {

QHash<QString, QString> junosParents(const QStringList &lines)
{
    QHash<QString, QString> members;
    bool table = false;
    for (const QString &line : lines) {
        if (!table) {
            // Every line up to and including the header naming both Local Interface and Parent
            // Interface is skipped; each later line is read as a row.
            table = line.contains(QLatin1String("Local Interface")) && line.contains(QLatin1String("Parent Interface"));
            continue;
        }
        // Local interface, parent ("-" outside any bundle), chassis id, port, system name.
        const QStringList words = line.simplified().split(u' ');
        // Rows with fewer than four words, such as blank lines, are dropped. For example, a row
        // starting ge-0/0/1 ae0 maps ge-0/0/1 to ae0.
        if (words.size() >= 4 && words.at(1) != u"-")
            members.insert(words.at(0), words.at(1));
    }
    return members;
}

QHash<QString, QString> eosAggregated(const QStringList &lines)
{
    static const QRegularExpression block(QStringLiteral("^Interface\\s+(\\S+)\\s+detected"));
    QHash<QString, QString> members;
    QString current;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = block.match(line.trimmed());
        if (m.hasMatch()) {
            // An "Interface X detected" line opens X's block; status lines belong to X until the
            // next such line.
            current = m.captured(1);
            continue;
        }
        const QString text = line.trimmed();
        // Lines before the first block are ignored, and a status line that only says Capable adds
        // nothing.
        if (!current.isEmpty() && text.startsWith(QLatin1String("Link Aggregation Status:")) &&
            text.contains(QLatin1String("Enabled")))
            members.insert(current, QStringLiteral("*"));
    }
    return members;
}

} // namespace

QHash<QString, QString> bundleMembers(Platform platform, const QStringList &lines)
{
    if (platform == Platform::Junos)
        return junosParents(lines);
    if (platform == Platform::Eos)
        return eosAggregated(lines);
    return {};
}

} // namespace velmora::discovery
