#pragma once

#include "nettools/PingHistory.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace velmora {

class UserPrompts;

// "Nástroje" → "Události": the outage log, newest first, filtered by any text of a row and exported as CSV.
// It reads the log from its source whenever it is shown or told that the log has grown.
class PingEventsWindow : public QWidget
{
    Q_OBJECT
public:
    using EventSource = std::function<QList<OutageEvent>()>;

    PingEventsWindow(EventSource source, UserPrompts *prompts, QWidget *parent = nullptr);

    void reload();
    // The rows the filter lets through, in the order shown.
    QList<OutageEvent> shownEvents() const;
    QLineEdit *filterEdit() const { return m_filter; }
    QTableView *table() const { return m_table; }
    QPushButton *exportButton() const { return m_export; }
    // Asks for a file name and writes the shown rows there.
    void exportCsv();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    EventSource m_source;
    UserPrompts *m_prompts;
    QList<OutageEvent> m_events;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QLineEdit *m_filter;
    QTableView *m_table;
    QPushButton *m_export;
    QPushButton *m_close;
};

} // namespace velmora
