/*
 * Turns a time-ordered list of ping results into the two series the history chart draws:
 * round-trip times as line points and losses as marks at y 0. Short inputs pass through point by
 * point. Longer ones are cut into columns by time, and each column gives at most two line points
 * and one loss mark.
 */
#include "nettools/HistoryChartPoints.h"

namespace velmora {

HistoryChartPoints historyChartPoints(const QList<HistoryPoint> &points, qint64 fromMs, qint64 toMs, int columns)
{
    HistoryChartPoints chart;
    // Every point is kept as it is when there are at most two per column, or when the column count
    // or range gives no usable columns. Example: 400 columns keep 800 points unchanged, while 801
    // points are thinned.
    if (points.size() <= 2 * qsizetype(columns) || columns <= 0 || toMs <= fromMs) {
        for (const HistoryPoint &point : points) {
            const qreal x = qreal(point.at.toMSecsSinceEpoch());
            if (point.rttMs < 0)
                chart.losses.append({x, 0});
            else
                chart.rtts.append({x, qreal(point.rttMs)});
        }
        return chart;
    }
    const qint64 span = toMs - fromMs;
    int column = -1;
    QPointF low, high, firstLoss;
    bool answers = false, lost = false;
    const auto flush = [&] {
        if (answers) {
            // The two extremes are appended in the order of their x, so the line never steps back
            // in time; a column with one answer, or with equal extremes, adds one point.
            chart.rtts.append(low.x() <= high.x() ? low : high);
            if (low != high)
                chart.rtts.append(low.x() <= high.x() ? high : low);
        }
        if (lost)
            chart.losses.append(firstLoss);
        // low and high are left stale on purpose: with answers false, the next answer overwrites
        // both.
        answers = lost = false;
    };
    for (const HistoryPoint &point : points) {
        const qint64 ms = point.at.toMSecsSinceEpoch();
        // Example: fromMs 0, toMs 1000, 10 columns and a point at 250 ms give column 250*10/1000 =
        // 2. A point at toMs itself would give column 10 and is clamped to 9, and one before
        // fromMs to 0.
        const int at = int(qBound<qint64>(0, (ms - fromMs) * columns / span, qint64(columns) - 1));
        // Moving into another column first emits the finished column's extremes and loss.
        if (at != column) {
            flush();
            column = at;
        }
        const QPointF here(qreal(ms), qreal(point.rttMs));
        if (point.rttMs < 0) {
            // Only the first loss of a column places its mark.
            if (!lost)
                firstLoss = {here.x(), 0};
            lost = true;
        } else if (!answers) {
            low = high = here;
            answers = true;
        } else if (here.y() < low.y()) {
            low = here;
        } else if (here.y() > high.y()) {
            high = here;
        }
    }
    // The last column has no following column to trigger it, so it is emitted here.
    flush();
    return chart;
}

} // namespace velmora
