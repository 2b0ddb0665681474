/*
 * Builds the hardware inventory report from switches' "sh inv" answers and writes it as CSV.
 * parseInventory() scans an answer line by line: a DESCR line sets the running description, and a
 * PID line adds a row carrying it and then resets it to "x". buildInventoryReport() passes one
 * description string through every switch in table order, adds placeholder rows for routers,
 * access points and switches without modules, and sorts by host name. writeInventoryCsv() writes
 * inventoryCsv() through a QSaveFile.
 */
#include "automation/parsers/InventoryReport.h"

#include "app/SaveFileCommit.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>

namespace velmora {

namespace {

// Only the first occurrence is removed; text without the piece is returned as it is.
QString withoutFirst(QString text, QLatin1String piece)
{
    const qsizetype at = text.indexOf(piece);
    if (at >= 0)
        text.remove(at, piece.size());
    return text;
}

// An index past the end gives an empty string, so short lines still yield cells.
QString piece(const QStringList &pieces, qsizetype index)
{
    return index < pieces.size() ? pieces.at(index) : QString();
}

InventoryRow placeholder(const Element &e)
{
    const QString blank = QStringLiteral(" ");
    return {e.hostname, blank, e.ip, blank, blank};
}

// A cell with a comma, a quote, a space or a control character goes between quotes, its quotes doubled.
QString csvCell(const QString &cell)
{
    // unicode() <= 32 catches the space and every C0 control character; for example a"b becomes
    // "a""b".
    const bool quote =
        std::any_of(cell.begin(), cell.end(), [](QChar c) { return c == u',' || c == u'"' || c.unicode() <= 32; });
    if (!quote)
        return cell;
    QString inner = cell;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

QList<InventoryRow> parseInventory(const QStringList &lines, const QString &hostname, const QString &ip,
                                   QString *description)
{
    QList<InventoryRow> rows;
    for (const QString &line : lines) {
        if (line.contains(QLatin1String("DESCR"), Qt::CaseInsensitive)) {
            // The description is the second comma-separated piece with every space and quote
            // removed: ` DESCR: "Stack Unit"` becomes "StackUnit".
            QString text = piece(line.split(u','), 1);
            text.remove(u' ').remove(u'"');
            *description = withoutFirst(text, QLatin1String("DESCR:"));
        }
        // Checked after DESCR, so a line holding both uses its own description.
        if (line.contains(QLatin1String("PID"), Qt::CaseInsensitive)) {
            const QStringList pieces = line.split(u',');
            // Example: "PID: ABC-1 , VID: V01 , SN: X123" gives model "ABC-1" from the first piece
            // and serial "X123" from the third.
            const QString model = withoutFirst(piece(pieces, 0).remove(u' '), QLatin1String("PID:"));
            const QString serial = withoutFirst(piece(pieces, 2).remove(u' '), QLatin1String("SN:"));
            rows.append({hostname, model, ip, serial, *description});
            *description = QStringLiteral("x");
        }
    }
    return rows;
}

bool inventoryAsks(const Element &e)
{
    return !e.ip.isEmpty() && e.prvek == KindSwitch;
}

QList<InventoryRow> buildInventoryReport(const QList<Element> &elements, const QHash<int, QStringList> &answers)
{
    QList<InventoryRow> rows;
    // One running description is shared by all switches, so a switch whose answer has no DESCR
    // line inherits "x" or the previous switch's text.
    QString description;
    for (const Element &e : elements) {
        if (inventoryAsks(e)) {
            const QList<InventoryRow> modules = parseInventory(answers.value(e.id), e.hostname, e.ip, &description);
            // A switch that yields no module rows gets one placeholder row, with its host name and
            // IP, instead.
            if (modules.isEmpty())
                rows.append(placeholder(e));
            rows.append(modules);
        }
        // Routers and access points are never asked; each gets one placeholder row.
        if (e.prvek == KindRouter || e.prvek == KindAccessPoint)
            rows.append(placeholder(e));
    }
    // A stable sort keeps rows with the same host name, in any letter case, in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const InventoryRow &a, const InventoryRow &b) {
        return QString::compare(a.hostname, b.hostname, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QByteArray inventoryCsv(const QList<InventoryRow> &rows)
{
    // The title cells are written as they are, without csvCell.
    QString text = QStringLiteral("hostname,model,IP,SN,Popis\r\n");
    for (const InventoryRow &r : rows) {
        const QStringList cells = {csvCell(r.hostname), csvCell(r.model), csvCell(r.ip), csvCell(r.serial),
                                   csvCell(r.description)};
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool writeInventoryCsv(const QString &path, const QList<InventoryRow> &rows, QString *error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file; when commitWhole() fails or is never reached, the
    // target is left as it was and errorString() describes the failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(inventoryCsv(rows)) < 0 || !commitWhole(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velmora
