/*
 * Draws an element's ping history with Qt Charts: a line of round-trip times, red scatter points
 * for losses and translucent bands for outages. reload() rebuilds everything. It picks the time
 * window from the range box (index 1 is 24 hours, any other one hour), queries the point and event
 * sources, discards all series and axes, and thins the points to ChartColumns columns through
 * historyChartPoints(). It also recounts answers, misses and outages and sets the summary line.
 * showFor() sets the element and reloads, refresh() limits day-range reloads to one a minute, and
 * a language change retranslates and reloads.
 */
#include "nettools/windows/PingHistoryWindow.h"

#include "nettools/HistoryChartPoints.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

constexpr qint64 HourMs = 3600LL * 1000;
// About one column per pixel of the chart in its usual size: a day of sweeps is drawn per column, an hour as it is.
constexpr int ChartColumns = 720;

} // namespace

// A second "down" while an outage is open keeps the first start, and an "up" with no open outage
// is ignored. Example: down at 10:00 and up at 10:20 with from at 10:10 gives 10:10–10:20. An up
// at 10:05 would drop the span, because it ended before from.
QList<QPair<QDateTime, QDateTime>> outageSpans(const QList<OutageEvent> &events, const QString &jmeno,
                                               const QDateTime &from, const QDateTime &now)
{
    QList<QPair<QDateTime, QDateTime>> spans;
    std::optional<QDateTime> downAt;
    // The log is newest first; walk it oldest first.
    for (auto it = events.crbegin(); it != events.crend(); ++it) {
        if (it->jmeno != jmeno)
            continue;
        if (it->down) {
            if (!downAt)
                downAt = it->at;
        } else if (downAt) {
            // A span that ends exactly at from is still kept.
            if (it->at >= from)
                spans.append({qMax(*downAt, from), it->at});
            downAt.reset();
        }
    }
    // An outage still open is kept even if it began before from; its start is clipped to from.
    if (downAt)
        spans.append({qMax(*downAt, from), now});
    return spans;
}

PingHistoryWindow::PingHistoryWindow(PointSource points, EventSource events, QWidget *parent)
    : QWidget(parent, Qt::Window), m_points(std::move(points)), m_events(std::move(events)),
      m_range(new QComboBox(this)), m_summary(new QLabel(this)), m_chart(new QChart),
      m_view(new QChartView(m_chart, this))
{
    setObjectName(QStringLiteral("pingHistoryWindow"));
    resize(820, 460);
    m_range->setObjectName(QStringLiteral("historyRange"));
    // Two placeholder items, named in retranslateUi() so that first opening and language changes
    // share one place.
    m_range->addItems({QString(), QString()});
    m_view->setRenderHint(QPainter::Antialiasing);
    auto *top = new QHBoxLayout;
    top->addWidget(m_range);
    top->addWidget(m_summary, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    // Connected after the items are added, so filling the box does not trigger a reload.
    connect(m_range, &QComboBox::currentIndexChanged, this, &PingHistoryWindow::reload);
    retranslateUi();
}

void PingHistoryWindow::showFor(const QString &jmeno, const QString &label)
{
    m_jmeno = jmeno;
    m_label = label;
    retranslateUi();
    reload();
    show();
    raise();
    activateWindow();
}

void PingHistoryWindow::refresh()
{
    // The hour range reloads on every call. The day range reloads only before its first load or
    // after a minute has passed since the last one.
    if (m_range->currentIndex() == 0 || !m_sinceReload.isValid() || m_sinceReload.elapsed() >= 60 * 1000)
        reload();
}

void PingHistoryWindow::reload()
{
    // Restarted by every reload, including range changes and language changes, so refresh()
    // measures from the latest one.
    m_sinceReload.start();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime from = now.addMSecs(m_range->currentIndex() == 1 ? -24 * HourMs : -HourMs);
    // With no element chosen both lists are empty, and the chart still gets its axes.
    const QList<HistoryPoint> points = m_points && !m_jmeno.isEmpty() ? m_points(m_jmeno, from) : QList<HistoryPoint>();
    const QList<QPair<QDateTime, QDateTime>> spans =
        m_events && !m_jmeno.isEmpty() ? outageSpans(m_events(m_jmeno), m_jmeno, from, now) : decltype(spans)();

    m_chart->removeAllSeries();
    // removeAllSeries() deletes the series, but removeAxis() hands each axis back to the caller,
    // so each one is deleted here.
    const QList<QAbstractAxis *> oldAxes = m_chart->axes();
    for (QAbstractAxis *axis : oldAxes) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    auto *rtt = new QLineSeries;
    rtt->setName(tr("Doba odezvy (ms)"));
    auto *losses = new QScatterSeries;
    losses->setName(tr("Ztráty"));
    losses->setColor(QColor(200, 30, 30));
    losses->setMarkerSize(7);
    // The y range starts at 10 ms, so an empty or very fast history still has a usable scale. For
    // example, a top of 40 ms gives an axis from 0 to 46.
    int top = 10;
    m_answers = m_misses = 0;
    for (const HistoryPoint &point : points) {
        // A negative time marks a lost probe. The counts come from all points read, not from the
        // thinned ones drawn.
        if (point.rttMs < 0) {
            ++m_misses;
        } else {
            top = std::max(top, point.rttMs);
            ++m_answers;
        }
    }
    const HistoryChartPoints drawn =
        historyChartPoints(points, from.toMSecsSinceEpoch(), now.toMSecsSinceEpoch(), ChartColumns);
    // Whole lists at once: appending point by point signals every point to the chart.
    rtt->replace(drawn.rtts);
    losses->replace(drawn.losses);
    auto *xAxis = new QDateTimeAxis;
    xAxis->setFormat(m_range->currentIndex() == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    xAxis->setRange(from, now);
    auto *yAxis = new QValueAxis;
    yAxis->setRange(0, top * 1.15);
    yAxis->setLabelFormat(QStringLiteral("%d"));
    m_chart->addAxis(xAxis, Qt::AlignBottom);
    m_chart->addAxis(yAxis, Qt::AlignLeft);

    // Each outage is a band over the full height, drawn beneath the times.
    m_outages = 0;
    for (const auto &span : spans) {
        auto *upper = new QLineSeries;
        // The band's upper edge runs along the axis top over the outage. With no lower series, the
        // area fills down to zero.
        upper->append(qreal(span.first.toMSecsSinceEpoch()), top * 1.15);
        upper->append(qreal(span.second.toMSecsSinceEpoch()), top * 1.15);
        auto *band = new QAreaSeries(upper);
        // Parenting the upper line to the band frees it when the band is deleted by
        // removeAllSeries().
        upper->setParent(band);
        // Later bands get no name, so the legend loop below can hide their markers.
        band->setName(m_outages == 0 ? tr("Výpadek") : QString());
        band->setColor(QColor(230, 80, 80, 70));
        band->setBorderColor(QColor(230, 80, 80, 70));
        m_chart->addSeries(band);
        band->attachAxis(xAxis);
        band->attachAxis(yAxis);
        ++m_outages;
    }
    for (QAbstractSeries *series : {static_cast<QAbstractSeries *>(rtt), static_cast<QAbstractSeries *>(losses)}) {
        m_chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    // Only the first band carries the legend's entry.
    const QList<QLegendMarker *> markers = m_chart->legend()->markers();
    for (QLegendMarker *marker : markers) {
        if (marker->label().isEmpty())
            marker->setVisible(false);
    }
    const HistorySummary summary = summarizeHistory(points);
    // A negative average means no probe was answered, so only the loss is shown, with one decimal.
    m_summary->setText(summary.averageRttMs < 0 ? tr("Průměr: -, ztráta %1 %").arg(summary.lossPercent(), 0, 'f', 1)
                                                : tr("Průměr: %1 ms, ztráta %2 %")
                                                      .arg(summary.averageRttMs, 0, 'f', 1)
                                                      .arg(summary.lossPercent(), 0, 'f', 1));
}

void PingHistoryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The series names are set in reload(), so only a reload renames them in the new language.
        reload();
    }
}

void PingHistoryWindow::retranslateUi()
{
    // The element's label is added to the title only once showFor() has set one.
    setWindowTitle(m_label.isEmpty() ? tr("Historie pingu") : tr("Historie pingu – %1").arg(m_label));
    m_range->setItemText(0, tr("Poslední hodina"));
    m_range->setItemText(1, tr("Posledních 24 hodin"));
}

} // namespace velmora
