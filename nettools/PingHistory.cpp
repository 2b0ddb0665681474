#include "nettools/PingHistory.h"

#include "nettools/PingMonitor.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

constexpr quint16 MissMark = 0xFFFF;
constexpr quint8 NarrowMissMark = 0xFF;
// Elements per stored row of a sweep: a row of two-byte values still fits a page without spilling over.
constexpr int BlockSize = 256;

QByteArray packIds(const QList<qint64> &ids)
{
    QByteArray bytes(ids.size() * 4, Qt::Uninitialized);
    for (int i = 0; i < ids.size(); ++i)
        qToLittleEndian<quint32>(static_cast<quint32>(ids.at(i)), bytes.data() + 4 * i);
    return bytes;
}

QHash<qint64, int> positionsOf(const QByteArray &bytes)
{
    QHash<qint64, int> positions;
    for (int i = 0; i + 4 <= bytes.size(); i += 4)
        positions.insert(qFromLittleEndian<quint32>(bytes.constData() + i), i / 4);
    return positions;
}

// A block's round-trip times as they are stored: one byte each when every value of the block fits (most do: a
// LAN answers in a few milliseconds), two bytes otherwise; the largest value of the width marks a miss. Returns the
// width. Stored uncompressed so that reading one element takes only its own bytes of each row, which SQLite cuts
// out itself (substr), instead of unpacking the whole block per sweep.
int packRtts(const QList<PingSample> &samples, int first, int count, QByteArray *bytes)
{
    int width = 1;
    for (int i = 0; i < count && width == 1; ++i) {
        if (samples.at(first + i).rttMs >= int(NarrowMissMark))
            width = 2;
    }
    bytes->resize(qsizetype(count) * width);
    char *out = bytes->data();
    for (int i = 0; i < count; ++i) {
        const int rtt = samples.at(first + i).rttMs;
        if (width == 1)
            out[i] = char(rtt < 0 ? NarrowMissMark : quint8(rtt));
        else
            qToLittleEndian<quint16>(rtt < 0 ? MissMark : static_cast<quint16>(qMin(rtt, 0xFFFE)), out + 2 * i);
    }
    return width;
}

// One element's value out of a stored row; rows written before the widths were introduced hold the whole block
// compressed (width 0) and expire within a day.
std::optional<int> storedRtt(const QByteArray &value, int width, int offset)
{
    if (width == 1 && value.size() == 1)
        return quint8(value.at(0)) == NarrowMissMark ? -1 : int(quint8(value.at(0)));
    QByteArray wide;
    if (width == 0) {
        wide = qUncompress(value);
        if (2 * offset + 2 > wide.size())
            return std::nullopt;
        wide = wide.mid(2 * offset, 2);
    } else if (width == 2 && value.size() == 2) {
        wide = value;
    } else {
        return std::nullopt;
    }
    const quint16 raw = qFromLittleEndian<quint16>(wide.constData());
    return raw == MissMark ? -1 : int(raw);
}

// The log's text columns are NOT NULL, and Qt binds a null string as NULL: an element without a host name would
// otherwise cost the whole sweep.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

qint64 msOf(const QDateTime &time)
{
    return time.toMSecsSinceEpoch();
}

} // namespace

HistorySummary summarizeHistory(const QList<HistoryPoint> &points)
{
    HistorySummary summary;
    qint64 total = 0;
    for (const HistoryPoint &point : points) {
        ++summary.samples;
        if (point.rttMs < 0)
            ++summary.misses;
        else
            total += point.rttMs;
    }
    const int answers = summary.samples - summary.misses;
    if (answers > 0)
        summary.averageRttMs = double(total) / answers;
    return summary;
}

PingHistory::PingHistory(QObject *parent)
    : QObject(parent), m_connection(QStringLiteral("pinghistory-%1").arg(quintptr(this), 0, 16))
{
}

PingHistory::~PingHistory()
{
    close();
}

QString PingHistory::fileName()
{
    return QStringLiteral("pinghistory.sqlite");
}

bool PingHistory::isOpen() const
{
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void PingHistory::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_elementIds.clear();
    m_layoutIds.clear();
    m_layoutRow = 0;
    m_layoutPositions.clear();
}

bool PingHistory::open(const QString &folder, QString *error)
{
    close();
    m_path = QDir(folder).filePath(fileName());
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        ok = db.open();
        QSqlQuery query(db);
        const char *const setup[] = {
            "PRAGMA journal_mode=WAL",
            "PRAGMA synchronous=NORMAL",
            "CREATE TABLE IF NOT EXISTS elements(id INTEGER PRIMARY KEY, jmeno TEXT NOT NULL UNIQUE)",
            "CREATE TABLE IF NOT EXISTS layouts(id INTEGER PRIMARY KEY, ids BLOB NOT NULL)",
            // One row per block of BlockSize elements of a sweep, in the order of the sweep's layout. Kept in the
            // order of its key, so that a block's day lies together in a few hundred pages rather than one page
            // per sweep.
            "CREATE TABLE IF NOT EXISTS blocks(layout INTEGER NOT NULL, block INTEGER NOT NULL, t INTEGER NOT NULL, "
            "width INTEGER NOT NULL, rtts BLOB NOT NULL, PRIMARY KEY(layout, block, t)) WITHOUT ROWID",
            "CREATE INDEX IF NOT EXISTS blocks_t ON blocks(t)",
            "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, t INTEGER NOT NULL, jmeno TEXT NOT NULL, "
            "hostname TEXT NOT NULL, ip TEXT NOT NULL, down INTEGER NOT NULL, outage_ms INTEGER)",
            "CREATE INDEX IF NOT EXISTS events_t ON events(t)",
            "CREATE INDEX IF NOT EXISTS events_jmeno ON events(jmeno, t)",
        };
        for (const char *statement : setup) {
            if (ok && !query.exec(QString::fromLatin1(statement)))
                ok = false;
        }
        // A file from before the blocks kept in key order: its rows move over as they are (compressed, width 0)
        // and expire within a day.
        if (ok && query.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'samples'")) &&
            query.next()) {
            query.finish();
            ok = db.transaction() &&
                 query.exec(QStringLiteral("INSERT OR REPLACE INTO blocks(layout, block, t, width, rtts) "
                                           "SELECT layout, block, t, 0, rtts FROM samples")) &&
                 query.exec(QStringLiteral("DROP TABLE samples")) && db.commit();
            if (!ok)
                db.rollback();
        }
        if (!ok && error)
            *error = query.lastError().isValid() && query.lastError().type() != QSqlError::NoError
                         ? query.lastError().text()
                         : db.lastError().text();
        if (ok && query.exec(QStringLiteral("SELECT id, jmeno FROM elements"))) {
            while (query.next())
                m_elementIds.insert(query.value(1).toString(), query.value(0).toLongLong());
        }
    }
    if (!ok) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    return ok;
}

qint64 PingHistory::elementId(const QString &jmeno)
{
    const auto found = m_elementIds.constFind(jmeno);
    if (found != m_elementIds.cend())
        return *found;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO elements(jmeno) VALUES (?)"));
    query.addBindValue(jmeno);
    if (!query.exec())
        return 0;
    const qint64 id = query.lastInsertId().toLongLong();
    m_elementIds.insert(jmeno, id);
    return id;
}

qint64 PingHistory::layoutFor(const QList<qint64> &ids)
{
    if (m_layoutRow && ids == m_layoutIds)
        return m_layoutRow;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("INSERT INTO layouts(ids) VALUES (?)"));
    query.addBindValue(packIds(ids));
    if (!query.exec())
        return 0;
    m_layoutRow = query.lastInsertId().toLongLong();
    m_layoutIds = ids;
    return m_layoutRow;
}

bool PingHistory::record(const SweepReport &report, QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("not open");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QHash<QString, qint64> knownIds = m_elementIds;
    const QList<qint64> layoutIds = m_layoutIds;
    const qint64 layoutRow = m_layoutRow;
    bool ok = db.transaction();
    QList<qint64> ids;
    ids.reserve(report.samples.size());
    for (const PingSample &sample : report.samples) {
        const qint64 id = ok ? elementId(sample.jmeno) : 0;
        ok = ok && id != 0;
        ids.append(id);
    }
    const qint64 layout = ok ? layoutFor(ids) : 0;
    QSqlQuery query(db);
    const int count = int(report.samples.size());
    QByteArray rtts;
    if (ok && layout != 0 && count > 0)
        ok = query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO blocks(t, layout, block, rtts, width) VALUES (?, ?, ?, ?, ?)"));
    for (int first = 0; ok && layout != 0 && first < count; first += BlockSize) {
        const int width = packRtts(report.samples, first, qMin(BlockSize, count - first), &rtts);
        query.bindValue(0, msOf(report.startedAt));
        query.bindValue(1, layout);
        query.bindValue(2, first / BlockSize);
        query.bindValue(3, rtts);
        query.bindValue(4, width);
        ok = query.exec();
    }
    ok = ok && layout != 0;
    for (const ReachChange &change : report.changes) {
        if (!ok)
            break;
        query.prepare(
            QStringLiteral("INSERT INTO events(t, jmeno, hostname, ip, down, outage_ms) VALUES (?, ?, ?, ?, ?, ?)"));
        query.addBindValue(msOf(change.at));
        query.addBindValue(notNull(change.jmeno));
        query.addBindValue(notNull(change.hostname));
        query.addBindValue(notNull(change.ip));
        query.addBindValue(change.down ? 1 : 0);
        query.addBindValue(change.outageMs >= 0 ? QVariant(change.outageMs) : QVariant(QMetaType::fromType<qint64>()));
        ok = query.exec();
    }
    ok = ok && prune(msOf(report.startedAt) - KeepMs);
    ok = ok && db.commit();
    if (!ok) {
        if (error)
            *error = query.lastError().type() != QSqlError::NoError ? query.lastError().text() : db.lastError().text();
        db.rollback();
        // The rows behind these ids were rolled back with the sweep.
        m_elementIds = knownIds;
        m_layoutIds = layoutIds;
        m_layoutRow = layoutRow;
    }
    return ok;
}

bool PingHistory::prune(qint64 cutoffMs)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("DELETE FROM blocks WHERE t < ?"));
    query.addBindValue(cutoffMs);
    if (!query.exec())
        return false;
    if (query.numRowsAffected() <= 0)
        return true;
    // Layouts are numbered as they are made, so those below the oldest one still in use are no longer needed.
    query.prepare(
        QStringLiteral("DELETE FROM layouts WHERE id <> ? AND id < (SELECT IFNULL(MIN(layout), ?) FROM blocks)"));
    query.addBindValue(m_layoutRow);
    query.addBindValue(m_layoutRow);
    return query.exec();
}

QList<HistoryPoint> PingHistory::points(const QString &jmeno, const QDateTime &from) const
{
    QList<HistoryPoint> points;
    const qint64 id = m_elementIds.value(jmeno);
    if (!id || !isOpen())
        return points;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Layouts are few (one per change of the map's addressed elements); one without rows since from costs one
    // probe of the key.
    QSqlQuery layouts(db);
    if (!layouts.exec(QStringLiteral("SELECT id FROM layouts ORDER BY id")))
        return points;
    QList<qint64> used;
    while (layouts.next())
        used << layouts.value(0).toLongLong();
    QList<std::pair<qint64, int>> found;
    for (const qint64 layout : std::as_const(used)) {
        auto positions = m_layoutPositions.find(layout);
        if (positions == m_layoutPositions.end()) {
            QSqlQuery ids(db);
            ids.prepare(QStringLiteral("SELECT ids FROM layouts WHERE id = ?"));
            ids.addBindValue(layout);
            const QByteArray bytes = ids.exec() && ids.next() ? ids.value(0).toByteArray() : QByteArray();
            positions = m_layoutPositions.insert(layout, positionsOf(bytes));
        }
        const int position = positions->value(id, -1);
        if (position < 0)
            continue;
        const int offset = position % BlockSize;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT t, width, CASE width WHEN 0 THEN rtts ELSE substr(rtts, ? * width + 1, "
                                     "width) END FROM blocks WHERE layout = ? AND block = ? AND t >= ?"));
        query.addBindValue(offset);
        query.addBindValue(layout);
        query.addBindValue(position / BlockSize);
        query.addBindValue(msOf(from));
        if (!query.exec())
            continue;
        while (query.next()) {
            const std::optional<int> rtt = storedRtt(query.value(2).toByteArray(), query.value(1).toInt(), offset);
            if (!rtt)
                continue;
            found.append({query.value(0).toLongLong(), *rtt});
        }
    }
    // Each layout's rows come in time order, and layouts follow one another; sorted all the same, in case the
    // clock was set back.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    points.reserve(found.size());
    // In UTC: converting thousands of instants to local time costs more than reading them.
    for (const auto &[ms, rtt] : std::as_const(found))
        points.append({QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), rtt});
    return points;
}

QList<OutageEvent> PingHistory::events() const
{
    return readEvents({});
}

QList<OutageEvent> PingHistory::events(const QString &jmeno) const
{
    return jmeno.isEmpty() ? QList<OutageEvent>() : readEvents(jmeno);
}

QList<OutageEvent> PingHistory::readEvents(const QString &jmeno) const
{
    QList<OutageEvent> events;
    if (!isOpen())
        return events;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT t, jmeno, hostname, ip, down, outage_ms FROM events %1 "
                                 "ORDER BY t DESC, id DESC")
                      .arg(jmeno.isEmpty() ? QString() : QStringLiteral("WHERE jmeno = ?")));
    if (!jmeno.isEmpty())
        query.addBindValue(jmeno);
    if (!query.exec())
        return events;
    while (query.next()) {
        OutageEvent event;
        event.at = QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong());
        event.jmeno = query.value(1).toString();
        event.hostname = query.value(2).toString();
        event.ip = query.value(3).toString();
        event.down = query.value(4).toInt() != 0;
        event.outageMs = query.value(5).isNull() ? -1 : query.value(5).toLongLong();
        events.append(event);
    }
    return events;
}

} // namespace velmora
