/*
 * Small helpers the walk windows share: read-only tables that select whole rows, and notices
 * joined into one text.
 */
#include "automation/windows/DeviceWindowParts.h"

#include <QHeaderView>
#include <QTableWidget>

namespace velmora {

QTableWidget *makeTextTable(QWidget *parent, const QStringList &titles, const QList<int> &widths)
{
    auto *table = new QTableWidget(0, int(titles.size()), parent);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Widths beyond the column count are ignored; columns without a width keep the default.
    for (int i = 0; i < widths.size() && i < titles.size(); ++i)
        table->setColumnWidth(i, widths.at(i));
    return table;
}

void setTextRow(QTableWidget *table, int row, const QStringList &cells)
{
    // Each call makes new items; e.g. three cells fill columns 0 to 2 and leave any later columns
    // as they were.
    for (int c = 0; c < cells.size(); ++c)
        table->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

QString joinNotices(const QStringList &notices)
{
    return notices.join(u'\n');
}

} // namespace velmora
