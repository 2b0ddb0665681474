#pragma once

#include "nettools/PingHistory.h"

#include <QList>
#include <QPointF>

namespace velmora {

// What the history chart draws of an element's results: x in milliseconds since the epoch, the round-trip times
// as a line and the losses as marks on the time axis.
struct HistoryChartPoints
{
    QList<QPointF> rtts;
    QList<QPointF> losses;
};

// The points of [fromMs, toMs] cut into columns (about one per pixel of the chart). While the results fit, every
// one is drawn as it is; a day of 10 s sweeps (8,640 results) would cost more to draw than to read, so each column
// then keeps its lowest and highest round-trip time, in the order they came, and one loss mark at its first loss:
// every spike and every loss still shows. Points outside the range fall into the first or last column.
HistoryChartPoints historyChartPoints(const QList<HistoryPoint> &points, qint64 fromMs, qint64 toMs, int columns);

} // namespace velmora
