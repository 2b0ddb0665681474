#include "model/SqliteBulk.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace velmora::sqlitebulk {

using namespace Qt::StringLiterals;

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

struct Finalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement prepare(sqlite3 *handle, const char *sql, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

void bindText(sqlite3_stmt *statement, int index, const QString &value)
{
    // The QString outlives the step, so SQLite need not copy it.
    static const char16_t empty[] = u"";
    const void *text = value.isNull() ? static_cast<const void *>(empty) : static_cast<const void *>(value.utf16());
    sqlite3_bind_text16(statement, index, text, int(value.size() * 2), SQLITE_STATIC);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const void *data = sqlite3_column_text16(statement, column);
    const int bytes = sqlite3_column_bytes16(statement, column);
    return data ? QString(static_cast<const QChar *>(data), bytes / 2) : QString();
}

bool stepInsert(sqlite3 *handle, sqlite3_stmt *statement, QString *error)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool notSqlite(QString *error)
{
    if (error)
        *error = u"not an SQLite connection"_s;
    return false;
}

} // namespace

bool insertElements(const QSqlDatabase &db, const QList<Element> &elements, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement = prepare(handle,
                                        "INSERT INTO main.prvek (ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, "
                                        "Propoje_index, Show, Presnapoloha) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                                        error);
    if (!statement)
        return false;
    sqlite3_stmt *s = statement.get();
    for (const Element &e : elements) {
        sqlite3_bind_int(s, 1, e.id);
        bindText(s, 2, e.jmeno);
        sqlite3_bind_int(s, 3, e.x);
        sqlite3_bind_int(s, 4, e.y);
        sqlite3_bind_int(s, 5, e.prvek);
        bindText(s, 6, e.hostname);
        bindText(s, 7, e.ip);
        sqlite3_bind_int(s, 8, e.nadpis);
        bindText(s, 9, e.url);
        sqlite3_bind_int(s, 10, e.propojeIndex);
        sqlite3_bind_int(s, 11, e.show ? 1 : 0);
        sqlite3_bind_int(s, 12, e.presnapoloha ? 1 : 0);
        if (!stepInsert(handle, s, error))
            return false;
    }
    return true;
}

bool insertLinks(const QSqlDatabase &db, const QList<Link> &links, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement =
        prepare(handle, "INSERT INTO propoj.propoj (ID, IDcile, Typ, Intloc, Intrem) VALUES (?,?,?,?,?)", error);
    if (!statement)
        return false;
    sqlite3_stmt *s = statement.get();
    for (const Link &l : links) {
        sqlite3_bind_int(s, 1, l.id);
        sqlite3_bind_int(s, 2, l.idCile);
        sqlite3_bind_int(s, 3, l.typ);
        bindText(s, 4, l.intloc);
        bindText(s, 5, l.intrem);
        if (!stepInsert(handle, s, error))
            return false;
    }
    return true;
}

bool readElements(const QSqlDatabase &db, QList<Element> &out, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement = prepare(handle,
                                        "SELECT ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, Propoje_index, "
                                        "Show, Presnapoloha FROM main.prvek ORDER BY poradi",
                                        error);
    if (!statement)
        return false;
    if (const Statement count = prepare(handle, "SELECT COUNT(*) FROM main.prvek", nullptr);
        count && sqlite3_step(count.get()) == SQLITE_ROW)
        out.reserve(out.size() + sqlite3_column_int(count.get(), 0));
    sqlite3_stmt *s = statement.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Element e;
        e.id = sqlite3_column_int(s, 0);
        e.jmeno = columnText(s, 1);
        e.x = sqlite3_column_int(s, 2);
        e.y = sqlite3_column_int(s, 3);
        e.prvek = sqlite3_column_int(s, 4);
        e.hostname = columnText(s, 5);
        e.ip = columnText(s, 6);
        e.nadpis = sqlite3_column_int(s, 7);
        e.url = columnText(s, 8);
        e.propojeIndex = sqlite3_column_int(s, 9);
        e.show = sqlite3_column_int(s, 10) != 0;
        e.presnapoloha = sqlite3_column_int(s, 11) != 0;
        out.append(std::move(e));
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool readLinks(const QSqlDatabase &db, QList<Link> &out, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement =
        prepare(handle, "SELECT row, ID, IDcile, Typ, Intloc, Intrem FROM propoj.propoj ORDER BY row", error);
    if (!statement)
        return false;
    if (const Statement count = prepare(handle, "SELECT COUNT(*) FROM propoj.propoj", nullptr);
        count && sqlite3_step(count.get()) == SQLITE_ROW)
        out.reserve(out.size() + sqlite3_column_int(count.get(), 0));
    sqlite3_stmt *s = statement.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Link l;
        l.row = sqlite3_column_int64(s, 0);
        l.id = sqlite3_column_int(s, 1);
        l.idCile = sqlite3_column_int(s, 2);
        l.typ = sqlite3_column_int(s, 3);
        l.intloc = columnText(s, 4);
        l.intrem = columnText(s, 5);
        out.append(std::move(l));
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

} // namespace velmora::sqlitebulk
