/*
 * Shows the outage log in a read-only table behind a case-insensitive filter proxy and writes the
 * rows that pass the filter to CSV. reload() takes the events from the source function, keeps them
 * in m_events and fills the model with one row per event, each cell tagged with its event's index.
 * shownEvents() maps the proxy's visible rows back through that tag, so the export matches what
 * the table shows and in the proxy's order. Being shown or a language change triggers reload().
 */
#include "nettools/windows/PingEventsWindow.h"

#include "app/UserPrompts.h"
#include "nettools/OutageCsv.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace velmora {

PingEventsWindow::PingEventsWindow(EventSource source, UserPrompts *prompts, QWidget *parent)
    : QWidget(parent, Qt::Window), m_source(std::move(source)), m_prompts(prompts),
      m_model(new QStandardItemModel(this)), m_proxy(new QSortFilterProxyModel(this)), m_filter(new QLineEdit(this)),
      m_table(new QTableView(this)), m_export(new QPushButton(this)), m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("pingEventsWindow"));
    resize(860, 480);
    m_filter->setObjectName(QStringLiteral("eventFilter"));
    m_filter->setClearButtonEnabled(true);
    m_table->setObjectName(QStringLiteral("eventTable"));
    m_export->setObjectName(QStringLiteral("exportCsvButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_proxy->setSourceModel(m_model);
    // Column -1 makes the filter match text in any column of a row.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(m_proxy);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    // Texts of the map are matched as they are, never as patterns.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_export, &QPushButton::clicked, this, &PingEventsWindow::exportCsv);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    retranslateUi();
}

void PingEventsWindow::reload()
{
    // Without a source the table is emptied.
    m_events = m_source ? m_source() : QList<OutageEvent>();
    // Only the rows are removed, so the header labels set in retranslateUi() stay.
    m_model->removeRows(0, m_model->rowCount());
    for (int row = 0; row < m_events.size(); ++row) {
        QList<QStandardItem *> items;
        for (const QString &cell : outageEventCells(m_events.at(row))) {
            auto *item = new QStandardItem(cell);
            // The index into m_events travels with each cell through the proxy, letting
            // shownEvents() find the event behind a filtered row.
            item->setData(row, Qt::UserRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    m_table->resizeColumnsToContents();
}

QList<OutageEvent> PingEventsWindow::shownEvents() const
{
    QList<OutageEvent> shown;
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        shown << m_events.value(m_proxy->index(row, 0).data(Qt::UserRole).toInt());
    return shown;
}

void PingEventsWindow::exportCsv()
{
    // An empty name means the user cancelled, and nothing is written.
    const QString path = m_prompts->saveFileName(this, tr("CSV soubory (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeOutageEventsCsv(path, shownEvents(), &error))
        m_prompts->message(this, tr("Soubor %1 nelze uložit: %2").arg(path, error));
}

void PingEventsWindow::showEvent(QShowEvent *event)
{
    // The table is filled before the base class shows the window, so it never appears with stale
    // rows.
    reload();
    QWidget::showEvent(event);
}

void PingEventsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The rows are built again as well, since their texts come from outageEventCells().
        reload();
    }
}

void PingEventsWindow::retranslateUi()
{
    setWindowTitle(tr("Události"));
    m_filter->setPlaceholderText(tr("Filtr"));
    m_export->setText(tr("Export CSV"));
    m_close->setText(tr("Zavřít"));
    // Setting the labels also grows the model's column count to match the headers, even with no
    // rows.
    m_model->setHorizontalHeaderLabels(outageEventHeaders());
}

} // namespace velmora
