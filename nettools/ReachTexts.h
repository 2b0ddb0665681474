#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct ReachChange;
struct HistorySummary;
enum class ReachState;

// How an element is named to the user: its host name, else its address.
QString reachElementLabel(const QString &hostname, const QString &ip);
// The length of an outage: "45 s", "3 min 05 s", "2 h 07 min".
QString formatOutageLength(qint64 ms);

// The ping lines of an element's tooltip: the last round-trip time (lastRttMs -1: the last ping was lost), the
// average and loss over the last hour, and since when the element is in its state. Empty when nothing is known.
QString pingToolTipText(ReachState state, const QDateTime &since, std::optional<int> lastRttMs,
                        const HistorySummary &lastHour);

// A desktop notification for the changes gathered over a few seconds: one element named, or a count.
struct ReachNotice
{
    QString summary;
    QString body;
};
ReachNotice reachNotice(const QList<ReachChange> &changes);

} // namespace velmora
