#pragma once

#include <QStringList>

class QTableWidget;
class QWidget;

namespace velmora {

// A table of text cells with one title row, the look both walk windows share; the cells cannot be edited.
QTableWidget *makeTextTable(QWidget *parent, const QStringList &titles, const QList<int> &widths);

// Fills one row of such a table.
void setTextRow(QTableWidget *table, int row, const QStringList &cells);

// The notices of a walk as one text: nothing when every device answered whole.
QString joinNotices(const QStringList &notices);

} // namespace velmora
