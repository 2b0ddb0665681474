#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

struct SweepReport;

// One element's result at one sweep; rttMs is -1 for a miss.
struct HistoryPoint
{
    QDateTime at;
    int rttMs = -1;
};

// An entry of the outage log.
struct OutageEvent
{
    QDateTime at;
    QString jmeno;
    QString hostname;
    QString ip;
    bool down = true;
    qint64 outageMs = -1; // how long it was down, for a return
};

// Round-trip times and losses over a stretch of history.
struct HistorySummary
{
    int samples = 0;
    int misses = 0;
    double averageRttMs = -1; // -1 when nothing answered
    double lossPercent() const { return samples ? 100.0 * misses / samples : 0.0; }
};
HistorySummary summarizeHistory(const QList<HistoryPoint> &points);

// The ping history of every element for the last 24 hours and the outage log, in an SQLite file beside the
// working tables so that they outlive a crash or a restart. A sweep's round-trip times are packed in the order of
// a list of elements stored once for as long as the map's addressed elements stay the same, in blocks of a few
// hundred elements, one byte per element where the block's values allow: 5,000 elements swept every 10 s then
// cost about 50 MB a day, and one element's day reads back its own one or two bytes per sweep.
class PingHistory : public QObject
{
public:
    static constexpr qint64 KeepMs = 24LL * 3600 * 1000;

    explicit PingHistory(QObject *parent = nullptr);
    ~PingHistory() override;

    static QString fileName();
    // Opens (or makes) the history file in folder. False, with a reason, when it cannot be used.
    bool open(const QString &folder, QString *error = nullptr);
    bool isOpen() const;
    void close();
    QString path() const { return m_path; }

    // Stores one sweep's results and state changes in one transaction and drops what has become older than
    // KeepMs before the sweep. False when the file refused it; nothing of the sweep is then kept.
    bool record(const SweepReport &report, QString *error = nullptr);
    // The element's results since from, oldest first.
    QList<HistoryPoint> points(const QString &jmeno, const QDateTime &from) const;
    // The outage log, newest first.
    QList<OutageEvent> events() const;
    // One element's entries of the outage log, newest first.
    QList<OutageEvent> events(const QString &jmeno) const;

private:
    qint64 elementId(const QString &jmeno);
    qint64 layoutFor(const QList<qint64> &ids);
    bool prune(qint64 cutoffMs);
    QList<OutageEvent> readEvents(const QString &jmeno) const;

    QString m_connection;
    QString m_path;
    QHash<QString, qint64> m_elementIds;
    QList<qint64> m_layoutIds;
    qint64 m_layoutRow = 0;
    mutable QHash<qint64, QHash<qint64, int>> m_layoutPositions;
};

} // namespace velmora
