/*
 * Reads and writes the map tables through the raw sqlite3 handle that sits under a Qt QSQLITE
 * connection, instead of going through QSqlQuery. Inserts pass through insertRows, which binds
 * rows in batches of 64 into multi-row INSERT statements, while TextBinder gives SQLite UTF-8
 * buffers that it reads without copying. Reads step a SELECT ordered for insertion order and build
 * either QString-based Element and Link records or file rows whose texts are views into chunks
 * filled by TextKeeper. Every entry point first gets the handle and fails with "not an SQLite
 * connection" when there is none. No function here opens a transaction; the caller supplies one.
 */
#include "model/SqliteBulk.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace velmora::sqlitebulk {

using namespace Qt::StringLiterals;

namespace {

// The driver hands back its handle as a QVariant holding a sqlite3 pointer. The type-name check
// stops a handle from another driver being cast, and a missing driver gives null.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

struct Finalizer
{
    // Used as the deleter, so each prepared statement is finalized when its Statement goes out of
    // scope, early returns included.
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

Statement prepare(sqlite3 *handle, const char *sql, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    // -1 reads the SQL up to its terminating zero. On failure the statement may be null, and
    // finalizing a null statement does nothing.
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// SQLite keeps the tables in UTF-8: handing it UTF-8 spares a conversion and an allocation inside SQLite
// for every value. Each text column has a buffer of its own that stays unchanged until the row is stepped.
class TextBinder
{
public:
    void bind(sqlite3_stmt *statement, int index, const QString &value)
    {
        // Each parameter index has its own buffer, so no two parameters of one statement share
        // memory. The vector grows only when a higher index arrives.
        if (qsizetype(m_buffers.size()) <= index)
            m_buffers.resize(index + 1);
        QByteArray &buffer = m_buffers[index];
        const qsizetype size = value.size();
        const QChar *chars = value.constData();
        qsizetype i = 0;
        while (i < size && chars[i].unicode() < 0x80)
            ++i;
        if (i == size) {
            // Map texts are nearly always ASCII: copied byte by byte into a buffer that keeps its capacity.
            buffer.resize(size);
            char *target = buffer.data();
            for (qsizetype k = 0; k < size; ++k)
                target[k] = char(chars[k].unicode());
        } else {
            buffer = value.toUtf8();
        }
        // A null QString is stored as '' like an empty one: the text columns are never NULL.
        sqlite3_bind_text(statement, index, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
    }

    // Bytes that are already UTF-8 and stay put until the row is stepped are bound as they are.
    void bind(sqlite3_stmt *statement, int index, QByteArrayView utf8)
    {
        // A null pointer would store NULL; the text columns are never NULL.
        sqlite3_bind_text(statement, index, utf8.isNull() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
    }

private:
    std::vector<QByteArray> m_buffers;
};

QString columnText(sqlite3_stmt *statement, int column)
{
    const char *data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    // A NULL column gives a null QString.
    return data ? QString::fromUtf8(data, bytes) : QString();
}

// Copies column texts into chunks that never move: a view handed out stays valid as long as the chunks live.
class TextKeeper
{
public:
    // Keeps a reference, so the chunk list must outlive both the keeper and every view it hands
    // out.
    explicit TextKeeper(QList<QByteArray> &chunks) : m_chunks(chunks) {}

    ~TextKeeper()
    {
        // A smaller size keeps the bytes where they are.
        if (m_free > 0)
            m_chunks.last().resize(m_chunks.last().size() - m_free);
    }

    QByteArrayView keep(sqlite3_stmt *statement, int column)
    {
        const char *data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int bytes = sqlite3_column_bytes(statement, column);
        // NULL and empty texts both give a null view and use no chunk space.
        if (!data || bytes == 0)
            return {};
        // A text longer than the free tail starts a new chunk of 1 MiB, or of the text's own size
        // if that is larger, after the old chunk's tail is cut off. Example: a 3 MiB text gets a 3
        // MiB chunk that is full at once.
        if (m_free < bytes) {
            if (m_free > 0)
                m_chunks.last().resize(m_chunks.last().size() - m_free);
            constexpr int ChunkBytes = 1 << 20;
            m_chunks.append(QByteArray(std::max(ChunkBytes, bytes), Qt::Uninitialized));
            m_free = m_chunks.last().size();
        }
        // Copied into the chunk's free end by hand (an append per text costs more than the copy); a chunk is held
        // only here, so it never moves and the earlier views keep their bytes.
        QByteArray &chunk = m_chunks.last();
        // The write position is the chunk's end minus its unwritten bytes.
        char *at = chunk.data() + (chunk.size() - m_free);
        std::memcpy(at, data, size_t(bytes));
        m_free -= bytes;
        return QByteArrayView(at, bytes);
    }

private:
    QList<QByteArray> &m_chunks;
    qsizetype m_free = 0; // unwritten bytes at the end of the last chunk
};

void reserveFor(sqlite3 *handle, const char *countSql, std::vector<ElementFileRow> &out)
{
    // If the count cannot be taken, only the reservation is skipped; a negative count is clamped
    // to 0.
    if (const Statement count = prepare(handle, countSql, nullptr); count && sqlite3_step(count.get()) == SQLITE_ROW)
        out.reserve(out.size() + std::size_t(std::max(0, sqlite3_column_int(count.get(), 0))));
}

void reserveFor(sqlite3 *handle, const char *countSql, std::vector<LinkFileRow> &out)
{
    if (const Statement count = prepare(handle, countSql, nullptr); count && sqlite3_step(count.get()) == SQLITE_ROW)
        out.reserve(out.size() + std::size_t(std::max(0, sqlite3_column_int(count.get(), 0))));
}

bool stepInsert(sqlite3 *handle, sqlite3_stmt *statement, QString *error)
{
    // The statement is reset right after the step, so it can be bound again whether or not the
    // step worked. An INSERT returns no row, so anything other than SQLITE_DONE is a failure.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

// Rows go in many to a statement: the work SQLite does once per statement (and per row of the AUTOINCREMENT
// bookkeeping) is then shared by the whole batch. Rows keep their order, so the storage keys follow the list.
template <typename BindRow>
bool insertRows(sqlite3 *handle, const char *insertHead, int columns, qsizetype rows, BindRow bindRow, QString *error)
{
    // Example: 150 rows go as two batches of 64 through one cached statement, then a statement of
    // 22 rows prepared for the tail. Zero rows does nothing and returns true.
    constexpr int BatchRows = 64;
    // Builds insertHead followed by batch groups of placeholders; for example columns 5 and batch
    // 2 give "VALUES (?,?,?,?,?),(?,?,?,?,?)".
    auto statementFor = [&](int batch) {
        QByteArray sql(insertHead);
        QByteArray one = "(";
        for (int c = 0; c < columns; ++c)
            one += c == 0 ? "?" : ",?";
        one += ')';
        for (int r = 0; r < batch; ++r) {
            if (r > 0)
                sql += ',';
            sql += one;
        }
        return prepare(handle, sql.constData(), error);
    };
    // One binder serves the whole run, so its buffers are reused from batch to batch.
    TextBinder text;
    Statement full;
    qsizetype row = 0;
    while (row < rows) {
        const int batch = int(std::min<qsizetype>(BatchRows, rows - row));
        Statement single;
        // The 64-row statement is prepared once and kept. A shorter last batch gets its own
        // statement, freed when the loop turn ends.
        if (batch == BatchRows && !full)
            full = statementFor(BatchRows);
        else if (batch < BatchRows)
            single = statementFor(batch);
        sqlite3_stmt *s = batch == BatchRows ? full.get() : single.get();
        if (!s)
            return false;
        for (int r = 0; r < batch; ++r)
            bindRow(s, r * columns, row + r, text);
        if (!stepInsert(handle, s, error))
            return false;
        row += batch;
    }
    return true;
}

bool notSqlite(QString *error)
{
    if (error)
        *error = u"not an SQLite connection"_s;
    return false;
}

// The overload is picked by record type: an Element keeps its own flags, while a file row always
// stores Show 0 and Presnapoloha 1.
int shownFlag(const Element &e)
{
    return e.show ? 1 : 0;
}

int placedFlag(const Element &e)
{
    return e.presnapoloha ? 1 : 0;
}

// A map just read from a file is not on screen yet, and every element has the position the file gives it.
int shownFlag(const ElementFileRow &)
{
    return 0;
}

int placedFlag(const ElementFileRow &)
{
    return 1;
}

// Instantiated for QList<Element> and std::vector<ElementFileRow>. text.bind takes either a
// QString field or a UTF-8 view, and shownFlag and placedFlag are chosen by the same type. The ID
// is always given explicitly.
template <typename Records> bool insertElementRecords(const QSqlDatabase &db, const Records &elements, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    return insertRows(
        handle,
        "INSERT INTO main.prvek (ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, Propoje_index, Show, "
        "Presnapoloha) VALUES ",
        12, qsizetype(elements.size()),
        [&](sqlite3_stmt *s, int p, qsizetype row, TextBinder &text) {
            // p is the number of parameters taken by the rows before this one in the batch.
            const auto &e = elements[row];
            sqlite3_bind_int(s, p + 1, e.id);
            text.bind(s, p + 2, e.jmeno);
            sqlite3_bind_int(s, p + 3, e.x);
            sqlite3_bind_int(s, p + 4, e.y);
            sqlite3_bind_int(s, p + 5, e.prvek);
            text.bind(s, p + 6, e.hostname);
            text.bind(s, p + 7, e.ip);
            sqlite3_bind_int(s, p + 8, e.nadpis);
            text.bind(s, p + 9, e.url);
            sqlite3_bind_int(s, p + 10, e.propojeIndex);
            sqlite3_bind_int(s, p + 11, shownFlag(e));
            sqlite3_bind_int(s, p + 12, placedFlag(e));
        },
        error);
}

template <typename Records> bool insertLinkRecords(const QSqlDatabase &db, const Records &links, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    // The row column is not in the list, so SQLite assigns it; any row value carried by the
    // records is not stored.
    return insertRows(
        handle, "INSERT INTO propoj.propoj (ID, IDcile, Typ, Intloc, Intrem) VALUES ", 5, qsizetype(links.size()),
        [&](sqlite3_stmt *s, int p, qsizetype row, TextBinder &text) {
            const auto &l = links[row];
            sqlite3_bind_int(s, p + 1, l.id);
            sqlite3_bind_int(s, p + 2, l.idCile);
            sqlite3_bind_int(s, p + 3, l.typ);
            text.bind(s, p + 4, l.intloc);
            text.bind(s, p + 5, l.intrem);
        },
        error);
}

} // namespace

bool insertElements(const QSqlDatabase &db, const QList<Element> &elements, QString *error)
{
    return insertElementRecords(db, elements, error);
}

bool insertLinks(const QSqlDatabase &db, const QList<Link> &links, QString *error)
{
    return insertLinkRecords(db, links, error);
}

bool insertElements(const QSqlDatabase &db, const std::vector<ElementFileRow> &elements, QString *error)
{
    return insertElementRecords(db, elements, error);
}

bool insertLinks(const QSqlDatabase &db, const std::vector<LinkFileRow> &links, QString *error)
{
    return insertLinkRecords(db, links, error);
}

// Rows are matched by Jmeno; ID and Propoje_index are not in the SET, so they keep their stored
// values. updated is only raised, so the caller sets its start. A name that is not found counts
// nothing and is no error.
bool updateElements(const QSqlDatabase &db, const QList<Element> &elements, int *updated, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement = prepare(handle,
                                        "UPDATE main.prvek SET X = ?, Y = ?, Prvek = ?, Hostname = ?, IP = ?, "
                                        "Nadpis = ?, url = ?, Show = ?, Presnapoloha = ? WHERE Jmeno = ?",
                                        error);
    if (!statement)
        return false;
    sqlite3_stmt *s = statement.get();
    TextBinder text;
    for (const Element &e : elements) {
        sqlite3_bind_int(s, 1, e.x);
        sqlite3_bind_int(s, 2, e.y);
        sqlite3_bind_int(s, 3, e.prvek);
        text.bind(s, 4, e.hostname);
        text.bind(s, 5, e.ip);
        sqlite3_bind_int(s, 6, e.nadpis);
        text.bind(s, 7, e.url);
        sqlite3_bind_int(s, 8, shownFlag(e));
        sqlite3_bind_int(s, 9, placedFlag(e));
        text.bind(s, 10, e.jmeno);
        // On a failed step the function returns at once; the Statement still finalizes the
        // statement.
        if (sqlite3_step(s) != SQLITE_DONE) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(handle));
            return false;
        }
        // sqlite3_changes counts the rows changed by the last statement, at most one here because
        // Jmeno has a unique index.
        if (sqlite3_changes(handle) > 0)
            ++*updated;
        sqlite3_reset(s);
    }
    return true;
}

// Runs in two passes: the placed records by name, which also sets their Show to 1, then one
// statement for every record still at Show 0. Example: 3 placed out of 10 records that all had
// Show 0 gives 3 + 7 = 10 in updated.
bool markShown(const QSqlDatabase &db, const QList<Element> &placed, int *updated, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    auto failed = [&] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    };
    // Only columns without an index are written: rewriting Hostname and IP, even unchanged, rewrote their indexes'
    // entries too, which for a big map cost half of its first drawing.
    const Statement place = prepare(
        handle, "UPDATE main.prvek SET X = ?, Y = ?, Nadpis = ?, Show = 1, Presnapoloha = ? WHERE Jmeno = ?", error);
    if (!place)
        return false;
    sqlite3_stmt *s = place.get();
    TextBinder text;
    for (const Element &e : placed) {
        sqlite3_bind_int(s, 1, e.x);
        sqlite3_bind_int(s, 2, e.y);
        sqlite3_bind_int(s, 3, e.nadpis);
        sqlite3_bind_int(s, 4, placedFlag(e));
        text.bind(s, 5, e.jmeno);
        if (sqlite3_step(s) != SQLITE_DONE)
            return failed();
        *updated += sqlite3_changes(handle);
        sqlite3_reset(s);
    }
    // The records that keep their place change in their Show flag alone: one statement marks them all.
    const Statement shown = prepare(handle, "UPDATE main.prvek SET Show = 1 WHERE Show = 0", error);
    if (!shown)
        return false;
    if (sqlite3_step(shown.get()) != SQLITE_DONE)
        return failed();
    *updated += sqlite3_changes(handle);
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

// The texts are views into storage's chunks and stay valid only while those chunks live. Show and
// Presnapoloha are not read, since file rows take fixed flags when written.
bool readElements(const QSqlDatabase &db, std::vector<ElementFileRow> &out, QList<QByteArray> &storage, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    const Statement statement = prepare(handle,
                                        "SELECT ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, Propoje_index "
                                        "FROM main.prvek ORDER BY poradi",
                                        error);
    if (!statement)
        return false;
    reserveFor(handle, "SELECT COUNT(*) FROM main.prvek", out);
    // The keeper's destructor cuts off the unused chunk tail on every return from this function.
    TextKeeper texts(storage);
    sqlite3_stmt *s = statement.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ElementFileRow e;
        e.id = sqlite3_column_int(s, 0);
        e.jmeno = texts.keep(s, 1);
        e.x = sqlite3_column_int(s, 2);
        e.y = sqlite3_column_int(s, 3);
        e.prvek = sqlite3_column_int(s, 4);
        e.hostname = texts.keep(s, 5);
        e.ip = texts.keep(s, 6);
        e.nadpis = sqlite3_column_int(s, 7);
        e.url = texts.keep(s, 8);
        e.propojeIndex = sqlite3_column_int(s, 9);
        out.push_back(e);
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool readLinks(const QSqlDatabase &db, std::vector<LinkFileRow> &out, QList<QByteArray> &storage, QString *error)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return notSqlite(error);
    // row is not read; the file rows keep the links only in their order.
    const Statement statement =
        prepare(handle, "SELECT ID, IDcile, Typ, Intloc, Intrem FROM propoj.propoj ORDER BY row", error);
    if (!statement)
        return false;
    reserveFor(handle, "SELECT COUNT(*) FROM propoj.propoj", out);
    TextKeeper texts(storage);
    sqlite3_stmt *s = statement.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        LinkFileRow l;
        l.id = sqlite3_column_int(s, 0);
        l.idCile = sqlite3_column_int(s, 1);
        l.typ = sqlite3_column_int(s, 2);
        l.intloc = texts.keep(s, 3);
        l.intrem = texts.keep(s, 4);
        out.push_back(l);
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

} // namespace velmora::sqlitebulk
