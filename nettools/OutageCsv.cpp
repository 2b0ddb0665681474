/*
 * Formats outage events into the cells shown in the events window and into CSV text, and writes
 * that CSV through QSaveFile. outageEventsCsv() reuses the headers and cells and adds one column
 * with the outage length in whole seconds.
 */
#include "nettools/OutageCsv.h"

#include "app/SaveFileCommit.h"
#include "nettools/PingHistory.h"
#include "nettools/ReachTexts.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>

namespace velmora {

namespace {

QString csvCell(const QString &cell)
{
    // A cell is quoted when it holds a comma, a quote or any control character, line breaks
    // included. Example: a"b becomes "a""b".
    const bool quote =
        std::any_of(cell.begin(), cell.end(), [](QChar c) { return c == u',' || c == u'"' || c.unicode() < 32; });
    if (!quote)
        return cell;
    QString inner = cell;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

QStringList outageEventHeaders()
{
    return {QCoreApplication::translate("velmora::OutageCsv", "Čas"),
            QCoreApplication::translate("velmora::OutageCsv", "Prvek"),
            QCoreApplication::translate("velmora::OutageCsv", "Hostname"),
            QCoreApplication::translate("velmora::OutageCsv", "IP"),
            QCoreApplication::translate("velmora::OutageCsv", "Stav"),
            QCoreApplication::translate("velmora::OutageCsv", "Trvání výpadku")};
}

QStringList outageEventCells(const OutageEvent &event)
{
    // The timestamp uses one fixed format, independent of the locale.
    return {event.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            event.jmeno,
            event.hostname,
            event.ip,
            event.down ? QCoreApplication::translate("velmora::OutageCsv", "nedostupný")
                       : QCoreApplication::translate("velmora::OutageCsv", "opět dostupný"),
            event.outageMs >= 0 ? formatOutageLength(event.outageMs) : QString()};
}

QByteArray outageEventsCsv(const QList<OutageEvent> &events)
{
    QStringList headers = outageEventHeaders();
    // The seconds column exists only in the CSV, not in the window's headers.
    headers << QCoreApplication::translate("velmora::OutageCsv", "Trvání výpadku (s)");
    QString text;
    const auto line = [&text](const QStringList &cells) {
        QStringList quoted;
        for (const QString &cell : cells)
            quoted << csvCell(cell);
        // Each row ends with CRLF, including the last one.
        text += quoted.join(u',') + QStringLiteral("\r\n");
    };
    line(headers);
    for (const OutageEvent &event : events) {
        QStringList cells = outageEventCells(event);
        // Whole seconds are truncated: 90,500 ms gives 90.
        cells << (event.outageMs >= 0 ? QString::number(event.outageMs / 1000) : QString());
        line(cells);
    }
    return text.toUtf8();
}

bool writeOutageEventsCsv(const QString &path, const QList<OutageEvent> &events, QString *error)
{
    QSaveFile file(path);
    // A failure to open, to write or to commit is reported through the file's errorString(), and
    // the function returns false.
    if (!file.open(QIODevice::WriteOnly) || file.write(outageEventsCsv(events)) < 0 || !commitWhole(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velmora
