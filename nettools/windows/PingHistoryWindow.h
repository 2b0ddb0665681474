#pragma once

#include "nettools/PingHistory.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace velmora {

// The stretches of time an element was down, from its entries in the outage log (newest first as the log
// gives them); an outage not yet over ends at now. Only those that reach into [from, now] are returned.
QList<QPair<QDateTime, QDateTime>> outageSpans(const QList<OutageEvent> &events, const QString &jmeno,
                                               const QDateTime &from, const QDateTime &now);

// "Historie pingu": an element's round-trip times and losses over the last hour or day, with its outages
// shaded. It reads the history when it is opened for an element and when the range is changed.
class PingHistoryWindow : public QWidget
{
    Q_OBJECT
public:
    using PointSource = std::function<QList<HistoryPoint>(const QString &jmeno, const QDateTime &from)>;
    // The element's entries of the outage log, newest first.
    using EventSource = std::function<QList<OutageEvent>(const QString &jmeno)>;

    PingHistoryWindow(PointSource points, EventSource events, QWidget *parent = nullptr);

    void showFor(const QString &jmeno, const QString &label);
    void reload();
    // After a sweep: the last hour is read again at once, the whole day (a few hundred milliseconds) at most once
    // a minute.
    void refresh();
    QString element() const { return m_jmeno; }
    QComboBox *rangeBox() const { return m_range; }
    QChart *chart() const { return m_chart; }
    // What the chart shows now, for the window's tests.
    int answerCount() const { return m_answers; }
    int missCount() const { return m_misses; }
    int outageCount() const { return m_outages; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();

    PointSource m_points;
    EventSource m_events;
    QString m_jmeno;
    QString m_label;
    QComboBox *m_range;
    QLabel *m_summary;
    QChart *m_chart;
    QChartView *m_view;
    QElapsedTimer m_sinceReload;
    int m_answers = 0;
    int m_misses = 0;
    int m_outages = 0;
};

} // namespace velmora
