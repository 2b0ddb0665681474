/*
 * Holds the Qt SQL side of MapTables: the connection name, a cache of prepared statements keyed by
 * their SQL text, the last error and the checkpoint bookkeeping, plus helpers that turn records
 * into bound values and query rows back into records. A statement is taken from query(), bound by
 * position, run through exec() and then finish()ed, so the cached object can serve the next
 * caller. Failures pass through noteFailure, which stores the text in lastError and hands SQLite's
 * result code to the storageFailed callback. Edits run inside inTransaction so that a failing body
 * rolls back, and bulk loads call dropIndexes before inserting and createIndexes after.
 */
#pragma once

// Private to the MapTables sources: the connection and statement cache behind MapTables, and the helpers its
// parts share. Nothing else includes this.
#include "model/MapTables.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <unordered_map>

namespace velmora {

using namespace Qt::StringLiterals;

namespace maptables {

// The element file is the main database; readLeftBehind attaches the link file to it as the schema
// propoj.
inline const QString ElementFileName = QStringLiteral("DBprvek.dbf");
inline const QString LinkFileName = QStringLiteral("DBpropoj.dbf");

// This order matches the value indexes in readElement and the bind order in bindElement; a change
// to one needs the same change in all three.
inline const QString ElementColumns =
    QStringLiteral("ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, Propoje_index, Show, Presnapoloha");
inline const QString LinkColumns = QStringLiteral("row, ID, IDcile, Typ, Intloc, Intrem");

// Qt keeps one connection per name, so each call gives a new name. The counter is atomic, so two
// threads never get the same number.
inline QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("velmora-map-%1").arg(++counter);
}

inline Element readElement(const QSqlQuery &q)
{
    Element e;
    e.id = q.value(0).toInt();
    e.jmeno = q.value(1).toString();
    e.x = q.value(2).toInt();
    e.y = q.value(3).toInt();
    e.prvek = q.value(4).toInt();
    e.hostname = q.value(5).toString();
    e.ip = q.value(6).toString();
    e.nadpis = q.value(7).toInt();
    e.url = q.value(8).toString();
    e.propojeIndex = q.value(9).toInt();
    // Flags are stored as integers; any nonzero value reads as true.
    e.show = q.value(10).toInt() != 0;
    e.presnapoloha = q.value(11).toInt() != 0;
    return e;
}

inline Link readLink(const QSqlQuery &q)
{
    Link l;
    l.row = q.value(0).toLongLong();
    l.id = q.value(1).toInt();
    l.idCile = q.value(2).toInt();
    l.typ = q.value(3).toInt();
    l.intloc = q.value(4).toString();
    l.intrem = q.value(5).toString();
    return l;
}

// Text columns are never NULL, so an empty QString is stored as ''.
inline QVariant text(const QString &value)
{
    // Only a null QString is replaced; an empty but non-null one binds as it is.
    return value.isNull() ? QVariant(QString(u""_s)) : QVariant(value);
}

// index moves on by 12, so a caller can bind several rows into one statement. The stored count is
// the propojeIndex argument, not e.propojeIndex, which lets the caller set it.
inline void bindElement(QSqlQuery &q, int &index, const Element &e, int propojeIndex)
{
    q.bindValue(index++, e.id);
    q.bindValue(index++, text(e.jmeno));
    q.bindValue(index++, e.x);
    q.bindValue(index++, e.y);
    q.bindValue(index++, e.prvek);
    q.bindValue(index++, text(e.hostname));
    q.bindValue(index++, text(e.ip));
    q.bindValue(index++, e.nadpis);
    q.bindValue(index++, text(e.url));
    q.bindValue(index++, propojeIndex);
    q.bindValue(index++, e.show ? 1 : 0);
    q.bindValue(index++, e.presnapoloha ? 1 : 0);
}

inline void bindLink(QSqlQuery &q, int &index, const Link &l)
{
    q.bindValue(index++, l.id);
    q.bindValue(index++, l.idCile);
    q.bindValue(index++, l.typ);
    q.bindValue(index++, text(l.intloc));
    q.bindValue(index++, text(l.intrem));
}

// Example: valuesList(5, 2) gives "(?, ?, ?, ?, ?), (?, ?, ?, ?, ?)"; rows 0 gives an empty
// string.
inline QString valuesList(int columns, int rows)
{
    QString one = u"("_s;
    for (int c = 0; c < columns; ++c)
        one += c == 0 ? u"?"_s : u", ?"_s;
    one += u")"_s;
    QString all;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            all += u", "_s;
        all += one;
    }
    return all;
}

} // namespace maptables

struct MapTables::Store
{
    QString connection = maptables::nextConnectionName();
    bool open = false;
    QTimer checkpoint;
    QStringList tableFiles; // both tables' files, for the checkpoint's own connections
    std::future<void> checkpointRun;
    int checkpointGeneration = 0; // raised when the tables close: a later report of an earlier run is dropped
    bool checkpointAgain = false; // changes came while a checkpoint ran
    // Keyed by the whole SQL text, so each distinct statement is prepared once and reused until
    // dropIndexes empties the cache.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> prepared;
    QString lastError;
    std::function<void(int)> storageFailed; // called with SQLite's result code when a statement fails
    bool storageFailurePending = false;

    void noteFailure(const QSqlError &error)
    {
        lastError = error.text();
        if (storageFailed)
            storageFailed(error.nativeErrorCode().toInt() & 0xff);
    }

    // Passing false looks up the existing connection by name without opening it.
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    // A prepared statement reused across calls; callers finish() it after reading.
    QSqlQuery *query(const QString &sql)
    {
        // A hit returns the same object to every caller with this SQL, so it must be finished
        // before the next call binds it again.
        auto found = prepared.find(sql);
        if (found != prepared.end())
            return found->second.get();
        auto q = std::make_unique<QSqlQuery>(db());
        // Forward-only means Qt does not keep the rows for moving backwards.
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            lastError = q->lastError().text();
            // A statement that fails to prepare is not cached, so it is tried again on the next
            // call. Only lastError is set here; storageFailed is not called.
            return nullptr;
        }
        QSqlQuery *raw = q.get();
        prepared.emplace(sql, std::move(q));
        return raw;
    }

    bool exec(QSqlQuery *q)
    {
        if (!q)
            return false;
        if (!q->exec()) {
            noteFailure(q->lastError());
            // Finishing on failure leaves the cached statement ready for the next call; on success
            // the caller finishes it after reading.
            q->finish();
            return false;
        }
        return true;
    }

    bool execText(const QString &sql)
    {
        // Not cached and takes no bound values; used for index statements. A failure sets
        // lastError only and does not call storageFailed.
        QSqlQuery q(db());
        if (!q.exec(sql)) {
            lastError = q.lastError().text();
            return false;
        }
        return true;
    }

    // Runs body inside one transaction; rolled back when body fails.
    bool inTransaction(const std::function<bool()> &body)
    {
        QSqlDatabase database = db();
        if (!database.transaction()) {
            noteFailure(database.lastError());
            return false;
        }
        // The body's own failure was already recorded by the helpers it called, so only the
        // rollback is left to do.
        if (!body()) {
            database.rollback();
            return false;
        }
        if (!database.commit()) {
            noteFailure(database.lastError());
            // A failed commit can leave the transaction open; the rollback ends it.
            database.rollback();
            return false;
        }
        return true;
    }

    QVariant scalar(const QString &sql, const QVariantList &args)
    {
        QSqlQuery *q = query(sql);
        if (!q)
            return {};
        for (int i = 0; i < args.size(); ++i)
            q->bindValue(i, args.at(i));
        QVariant result;
        // An invalid result means either no row or a failure, and callers test existence with
        // isValid().
        if (exec(q) && q->next())
            result = q->value(0);
        q->finish();
        return result;
    }

    bool run(const QString &sql, const QVariantList &args, int *affected = nullptr)
    {
        QSqlQuery *q = query(sql);
        if (!q)
            return false;
        for (int i = 0; i < args.size(); ++i)
            q->bindValue(i, args.at(i));
        if (!exec(q))
            return false;
        if (affected)
            *affected = q->numRowsAffected();
        q->finish();
        return true;
    }

    QList<Link> selectLinks(const QString &where, const QVariantList &args)
    {
        QList<Link> result;
        QSqlQuery *q =
            query(u"SELECT "_s + maptables::LinkColumns + u" FROM propoj.propoj "_s + where + u" ORDER BY row"_s);
        if (!q)
            return result;
        for (int i = 0; i < args.size(); ++i)
            q->bindValue(i, args.at(i));
        if (exec(q)) {
            while (q->next())
                result.append(maptables::readLink(*q));
        }
        q->finish();
        return result;
    }

    bool insertElement(const Element &e, int propojeIndex)
    {
        // 0 is what a full map's ID allocator answers, never an element's ID.
        if (e.id == 0) {
            lastError = tr("Prvek nemá ID.");
            return false;
        }
        QSqlQuery *q =
            query(u"INSERT INTO prvek ("_s + maptables::ElementColumns + u") VALUES "_s + maptables::valuesList(12, 1));
        if (!q)
            return false;
        int index = 0;
        maptables::bindElement(*q, index, e, propojeIndex);
        return exec(q);
    }

    // Inserts the link and raises its owner's count; the owner must exist.
    qint64 insertLink(const Link &l)
    {
        // Only the owner is checked; the IDcile target is stored without checking that it exists.
        if (!scalar(u"SELECT 1 FROM prvek WHERE ID = ? LIMIT 1"_s, {l.id}).isValid()) {
            lastError = tr("Prvek vlastnící propoj neexistuje.");
            return 0;
        }
        QSqlQuery *q = query(u"INSERT INTO propoj.propoj (ID, IDcile, Typ, Intloc, Intrem) VALUES "_s +
                             maptables::valuesList(5, 1));
        if (!q)
            return 0;
        int index = 0;
        maptables::bindLink(*q, index, l);
        if (!exec(q))
            return 0;
        // lastInsertId is read before finish() resets the query.
        const qint64 row = q->lastInsertId().toLongLong();
        q->finish();
        // The count is raised only after the insert succeeded. If raising it fails, 0 is returned
        // even though the row was inserted.
        if (!run(u"UPDATE prvek SET Propoje_index = Propoje_index + 1 WHERE ID = ?"_s, {l.id}))
            return 0;
        return row;
    }

    // Equality lookups go through these; a bulk load drops them and builds them once afterwards.
    bool createIndexes()
    {
        // The unique indexes on ID and Jmeno are what make a second element with a taken ID or
        // name fail to insert. Each index is named with its schema, since the link table lives in
        // the attached propoj database.
        for (const QString &sql : {
                 u"CREATE UNIQUE INDEX main.prvek_ID ON prvek (ID)"_s,
                 u"CREATE UNIQUE INDEX main.prvek_Jmeno ON prvek (Jmeno)"_s,
                 u"CREATE INDEX main.prvek_Hostname ON prvek (Hostname)"_s,
                 u"CREATE INDEX main.prvek_IP ON prvek (IP)"_s,
                 u"CREATE INDEX propoj.propoj_ID ON propoj (ID)"_s,
                 u"CREATE INDEX propoj.propoj_IDcile ON propoj (IDcile)"_s,
             }) {
            if (!execText(sql))
                return false;
        }
        return true;
    }

    bool dropIndexes()
    {
        // Cached statements may use the indexes; they are prepared again on their next use.
        prepared.clear();
        for (const QString &sql : {
                 u"DROP INDEX main.prvek_ID"_s,
                 u"DROP INDEX main.prvek_Jmeno"_s,
                 u"DROP INDEX main.prvek_Hostname"_s,
                 u"DROP INDEX main.prvek_IP"_s,
                 u"DROP INDEX propoj.propoj_ID"_s,
                 u"DROP INDEX propoj.propoj_IDcile"_s,
             }) {
            // There is no IF EXISTS, so a missing index makes the drop fail, and with it the whole
            // replace.
            if (!execText(sql))
                return false;
        }
        return true;
    }
};

} // namespace velmora
