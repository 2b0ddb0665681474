#include "model/MapTables.h"

#include "model/SqliteBulk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <unordered_map>
#include <vector>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// A pause in editing after which the log is written into the tables and synced to the disk.
constexpr int CheckpointDelayMs = 1000;

const QString ElementFileName = QStringLiteral("DBprvek.dbf");
const QString LinkFileName = QStringLiteral("DBpropoj.dbf");

const QString ElementColumns =
    QStringLiteral("ID, Jmeno, X, Y, Prvek, Hostname, IP, Nadpis, url, Propoje_index, Show, Presnapoloha");
const QString LinkColumns = QStringLiteral("row, ID, IDcile, Typ, Intloc, Intrem");

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("velmora-map-%1").arg(++counter);
}

Element readElement(const QSqlQuery &q)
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
    e.show = q.value(10).toInt() != 0;
    e.presnapoloha = q.value(11).toInt() != 0;
    return e;
}

Link readLink(const QSqlQuery &q)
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
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString(u""_s)) : QVariant(value);
}

void bindElement(QSqlQuery &q, int &index, const Element &e, int propojeIndex)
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

void bindLink(QSqlQuery &q, int &index, const Link &l)
{
    q.bindValue(index++, l.id);
    q.bindValue(index++, l.idCile);
    q.bindValue(index++, l.typ);
    q.bindValue(index++, text(l.intloc));
    q.bindValue(index++, text(l.intrem));
}

QString valuesList(int columns, int rows)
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

} // namespace

struct MapTables::Store
{
    QString connection = nextConnectionName();
    bool open = false;
    QTimer checkpoint;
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

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    // A prepared statement reused across calls; callers finish() it after reading.
    QSqlQuery *query(const QString &sql)
    {
        auto found = prepared.find(sql);
        if (found != prepared.end())
            return found->second.get();
        auto q = std::make_unique<QSqlQuery>(db());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            lastError = q->lastError().text();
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
            q->finish();
            return false;
        }
        return true;
    }

    bool execText(const QString &sql)
    {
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
        if (!body()) {
            database.rollback();
            return false;
        }
        if (!database.commit()) {
            noteFailure(database.lastError());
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
        QSqlQuery *q = query(u"SELECT "_s + LinkColumns + u" FROM propoj.propoj "_s + where + u" ORDER BY row"_s);
        if (!q)
            return result;
        for (int i = 0; i < args.size(); ++i)
            q->bindValue(i, args.at(i));
        if (exec(q)) {
            while (q->next())
                result.append(readLink(*q));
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
        QSqlQuery *q = query(u"INSERT INTO prvek ("_s + ElementColumns + u") VALUES "_s + valuesList(12, 1));
        if (!q)
            return false;
        int index = 0;
        bindElement(*q, index, e, propojeIndex);
        return exec(q);
    }

    // Inserts the link and raises its owner's count; the owner must exist.
    qint64 insertLink(const Link &l)
    {
        if (!scalar(u"SELECT 1 FROM prvek WHERE ID = ? LIMIT 1"_s, {l.id}).isValid()) {
            lastError = tr("Prvek vlastnící propoj neexistuje.");
            return 0;
        }
        QSqlQuery *q =
            query(u"INSERT INTO propoj.propoj (ID, IDcile, Typ, Intloc, Intrem) VALUES "_s + valuesList(5, 1));
        if (!q)
            return 0;
        int index = 0;
        bindLink(*q, index, l);
        if (!exec(q))
            return 0;
        const qint64 row = q->lastInsertId().toLongLong();
        q->finish();
        if (!run(u"UPDATE prvek SET Propoje_index = Propoje_index + 1 WHERE ID = ?"_s, {l.id}))
            return 0;
        return row;
    }

    // Equality lookups go through these; a bulk load drops them and builds them once afterwards.
    bool createIndexes()
    {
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
            if (!execText(sql))
                return false;
        }
        return true;
    }
};

MapTables::MapTables(QObject *parent) : QObject(parent), d(std::make_unique<Store>())
{
    d->checkpoint.setSingleShot(true);
    d->checkpoint.setInterval(CheckpointDelayMs);
    connect(&d->checkpoint, &QTimer::timeout, this, [this] {
        if (!d->open)
            return;
        d->execText(u"PRAGMA main.wal_checkpoint(PASSIVE)"_s);
        d->execText(u"PRAGMA propoj.wal_checkpoint(PASSIVE)"_s);
    });
    connect(this, &MapTables::changed, this, [this] {
        if (d->open)
            d->checkpoint.start();
    });
    d->storageFailed = [this](int code) { reportStorageFailure(code); };
}

void MapTables::reportStorageFailure(int sqliteCode)
{
    const char *reason = nullptr;
    switch (sqliteCode) {
    case SQLITE_FULL:
        reason = QT_TRANSLATE_NOOP("FileErrorReason", "na disku není místo");
        break;
    case SQLITE_READONLY:
        reason = QT_TRANSLATE_NOOP("FileErrorReason", "disk je jen pro čtení");
        break;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        reason = QT_TRANSLATE_NOOP("FileErrorReason", "chyba při čtení nebo zápisu na disk");
        break;
    case SQLITE_CANTOPEN:
        reason = QT_TRANSLATE_NOOP("FileErrorReason", "soubor nelze otevřít");
        break;
    default:
        return; // a refused request (a taken ID, a missing owner), not the disk
    }
    // One user action may fail in several statements; it gets one report.
    if (d->storageFailurePending)
        return;
    d->storageFailurePending = true;
    const QString text = QCoreApplication::translate("FileErrorReason", reason);
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            d->storageFailurePending = false;
            Q_EMIT storageFailed(text);
        },
        Qt::QueuedConnection);
}

MapTables::~MapTables()
{
    close();
}

bool MapTables::create(const QString &dataDir, QString *error)
{
    close();
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        close();
        return false;
    };

    QDir dir(dataDir);
    if (!dir.mkpath(u"."_s))
        return fail(tr("Složku „%1“ nelze vytvořit.").arg(QDir::toNativeSeparators(dataDir)));

    // Stale journal files of an earlier run could be replayed into the new tables, so they go too.
    for (const QString &base : {ElementFileName, LinkFileName}) {
        for (const QString &suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
            const QString path = dir.filePath(base + suffix);
            if (QFileInfo::exists(path) && !QFile::remove(path))
                return fail(tr("Soubor „%1“ nelze přepsat.").arg(QDir::toNativeSeparators(path)));
        }
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, d->connection);
        db.setDatabaseName(dir.filePath(ElementFileName));
        if (!db.open())
            return fail(tr("Tabulku prvků nelze vytvořit: %1").arg(db.lastError().text()));
    }
    d->open = true;

    QSqlQuery attach(d->db());
    attach.prepare(u"ATTACH DATABASE ? AS propoj"_s);
    attach.addBindValue(dir.filePath(LinkFileName));
    if (!attach.exec())
        return fail(tr("Tabulku propojů nelze vytvořit: %1").arg(attach.lastError().text()));

    // The tables are what a crashed run leaves behind. A write-ahead log keeps every committed change whole
    // through a killed process or a power cut and costs no disk sync per edit; the sync comes with the
    // checkpoint shortly after the editing pauses (see scheduleCheckpoint).
    const QStringList setup = {
        u"PRAGMA main.journal_mode = WAL"_s,
        u"PRAGMA main.synchronous = NORMAL"_s,
        u"PRAGMA main.cache_size = -32000"_s,
        u"PRAGMA propoj.journal_mode = WAL"_s,
        u"PRAGMA propoj.synchronous = NORMAL"_s,
        u"PRAGMA propoj.cache_size = -32000"_s,
        // Kept in files (which stay in memory until a sort outgrows the cache): with temp_store = MEMORY, SQLite's
        // sorter takes one allocation per row, which doubled the cost of building the indexes after a load.
        u"PRAGMA temp_store = FILE"_s,
        u"CREATE TABLE main.prvek (poradi INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER NOT NULL, "
        u"Jmeno TEXT NOT NULL, X INTEGER NOT NULL, Y INTEGER NOT NULL, Prvek INTEGER NOT NULL, "
        u"Hostname TEXT NOT NULL, IP TEXT NOT NULL, Nadpis INTEGER NOT NULL, url TEXT NOT NULL, "
        u"Propoje_index INTEGER NOT NULL, Show INTEGER NOT NULL, Presnapoloha INTEGER NOT NULL)"_s,
        u"CREATE TABLE propoj.propoj (row INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER NOT NULL, "
        u"IDcile INTEGER NOT NULL, Typ INTEGER NOT NULL, Intloc TEXT NOT NULL, Intrem TEXT NOT NULL)"_s,
    };
    for (const QString &sql : setup) {
        if (!d->execText(sql))
            return fail(tr("Tabulky mapy nelze vytvořit ve složce „%1“: %2")
                            .arg(QDir::toNativeSeparators(dataDir), d->lastError));
    }
    if (!d->createIndexes())
        return fail(
            tr("Tabulky mapy nelze vytvořit ve složce „%1“: %2").arg(QDir::toNativeSeparators(dataDir), d->lastError));
    Q_EMIT changed();
    return true;
}

bool MapTables::isOpen() const
{
    return d->open;
}

void MapTables::close()
{
    d->checkpoint.stop();
    d->prepared.clear();
    if (QSqlDatabase::contains(d->connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(d->connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(d->connection);
    }
    d->open = false;
}

int MapTables::elementCount() const
{
    if (!d->open)
        return 0;
    return d->scalar(u"SELECT COUNT(*) FROM prvek"_s, {}).toInt();
}

QList<Element> MapTables::elements() const
{
    QList<Element> result;
    if (d->open && !sqlitebulk::readElements(d->db(), result, &d->lastError))
        result.clear();
    return result;
}

std::optional<Element> MapTables::elementByName(const QString &jmeno) const
{
    if (!d->open)
        return std::nullopt;
    QSqlQuery *q = d->query(u"SELECT "_s + ElementColumns + u" FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s);
    std::optional<Element> result;
    if (q) {
        q->bindValue(0, jmeno);
        if (d->exec(q) && q->next())
            result = readElement(*q);
        q->finish();
    }
    return result;
}

std::optional<Element> MapTables::elementById(int id) const
{
    if (!d->open)
        return std::nullopt;
    QSqlQuery *q = d->query(u"SELECT "_s + ElementColumns + u" FROM prvek WHERE ID = ? ORDER BY poradi LIMIT 1"_s);
    std::optional<Element> result;
    if (q) {
        q->bindValue(0, id);
        if (d->exec(q) && q->next())
            result = readElement(*q);
        q->finish();
    }
    return result;
}

bool MapTables::appendElement(const Element &element)
{
    if (!d->open || !d->insertElement(element, element.propojeIndex))
        return false;
    Q_EMIT changed();
    return true;
}

namespace {

const QString UpdateElementSql = u"UPDATE prvek SET X = ?, Y = ?, Prvek = ?, Hostname = ?, IP = ?, Nadpis = ?, "
                                 u"url = ?, Show = ?, Presnapoloha = ? WHERE Jmeno = ?"_s;

QVariantList updateElementArgs(const Element &element)
{
    return {element.x,      element.y,         element.prvek,        text(element.hostname),       text(element.ip),
            element.nadpis, text(element.url), element.show ? 1 : 0, element.presnapoloha ? 1 : 0, element.jmeno};
}

} // namespace

bool MapTables::updateElement(const Element &element)
{
    if (!d->open)
        return false;
    int affected = 0;
    const bool ok = d->run(UpdateElementSql, updateElementArgs(element), &affected);
    if (!ok || affected == 0)
        return false;
    if (affected == 1)
        Q_EMIT elementUpdated(element);
    Q_EMIT changed();
    return true;
}

int MapTables::updateElements(const QList<Element> &elements)
{
    if (!d->open || elements.isEmpty())
        return 0;
    int updated = 0;
    // One transaction for all of them: a redraw that marks thousands of records shown is one write, not thousands.
    const bool ok = d->inTransaction([&] {
        for (const Element &element : elements) {
            int affected = 0;
            if (!d->run(UpdateElementSql, updateElementArgs(element), &affected))
                return false;
            updated += affected > 0 ? 1 : 0;
        }
        return true;
    });
    if (!ok)
        return 0;
    if (updated > 0)
        Q_EMIT changed();
    return updated;
}

bool MapTables::restoreElement(const Element &element, const QList<Link> &links)
{
    if (!d->open)
        return false;
    const bool ok = d->inTransaction([&] {
        if (!d->insertElement(element, 0))
            return false;
        for (const Link &link : links) {
            if (d->insertLink(link) == 0)
                return false;
        }
        return true;
    });
    if (ok)
        Q_EMIT changed();
    return ok;
}

int MapTables::deleteElement(const QString &jmeno)
{
    if (!d->open)
        return 0;
    const QVariant found = d->scalar(u"SELECT ID FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s, {jmeno});
    if (!found.isValid())
        return 0;
    const int id = found.toInt();
    const bool ok = d->inTransaction([&] {
        return d->run(u"DELETE FROM prvek WHERE Jmeno = ?"_s, {jmeno}) &&
               d->run(u"UPDATE prvek SET Propoje_index = Propoje_index - (SELECT COUNT(*) FROM propoj.propoj l "
                      u"WHERE l.IDcile = ? AND l.ID = prvek.ID) "
                      u"WHERE ID IN (SELECT ID FROM propoj.propoj WHERE IDcile = ?)"_s,
                      {id, id}) &&
               d->run(u"DELETE FROM propoj.propoj WHERE IDcile = ? OR ID = ?"_s, {id, id});
    });
    if (!ok)
        return 0;
    Q_EMIT changed();
    return id;
}

void MapTables::clear()
{
    if (!d->open)
        return;
    d->inTransaction([&] { return d->run(u"DELETE FROM prvek"_s, {}) && d->run(u"DELETE FROM propoj.propoj"_s, {}); });
    Q_EMIT changed();
}

int MapTables::elementXById(int id) const
{
    return d->open ? d->scalar(u"SELECT X FROM prvek WHERE ID = ? ORDER BY poradi LIMIT 1"_s, {id}).toInt() : 0;
}

int MapTables::elementYById(int id) const
{
    return d->open ? d->scalar(u"SELECT Y FROM prvek WHERE ID = ? ORDER BY poradi LIMIT 1"_s, {id}).toInt() : 0;
}

int MapTables::elementIdByIp(const QString &ip) const
{
    return d->open ? d->scalar(u"SELECT ID FROM prvek WHERE IP = ? ORDER BY poradi LIMIT 1"_s, {ip}).toInt() : 0;
}

int MapTables::elementIdByHostname(const QString &hostname) const
{
    return d->open ? d->scalar(u"SELECT ID FROM prvek WHERE Hostname = ? ORDER BY poradi LIMIT 1"_s, {hostname}).toInt()
                   : 0;
}

int MapTables::elementIdByName(const QString &jmeno) const
{
    return d->open ? d->scalar(u"SELECT ID FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s, {jmeno}).toInt() : 0;
}

QString MapTables::elementIpByName(const QString &jmeno) const
{
    return d->open ? d->scalar(u"SELECT IP FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s, {jmeno}).toString()
                   : QString();
}

QString MapTables::elementHostnameByName(const QString &jmeno) const
{
    return d->open
               ? d->scalar(u"SELECT Hostname FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s, {jmeno}).toString()
               : QString();
}

QString MapTables::elementKindByName(const QString &jmeno) const
{
    if (!d->open)
        return {};
    const QVariant kind = d->scalar(u"SELECT Prvek FROM prvek WHERE Jmeno = ? ORDER BY poradi LIMIT 1"_s, {jmeno});
    return kind.isValid() ? QString::number(kind.toInt()) : QString();
}

QString MapTables::elementNameById(int id) const
{
    return d->open ? d->scalar(u"SELECT Jmeno FROM prvek WHERE ID = ? ORDER BY poradi LIMIT 1"_s, {id}).toString()
                   : QString();
}

bool MapTables::elementExistsById(int id) const
{
    return d->open && d->scalar(u"SELECT 1 FROM prvek WHERE ID = ? LIMIT 1"_s, {id}).isValid();
}

bool MapTables::elementExistsByIp(const QString &ip) const
{
    return d->open && d->scalar(u"SELECT 1 FROM prvek WHERE IP = ? LIMIT 1"_s, {ip}).isValid();
}

QList<Link> MapTables::links() const
{
    QList<Link> result;
    if (d->open && !sqlitebulk::readLinks(d->db(), result, &d->lastError))
        result.clear();
    return result;
}

QList<Link> MapTables::linksOwnedBy(int id) const
{
    return d->open ? d->selectLinks(u"WHERE ID = ?"_s, {id}) : QList<Link>();
}

QList<Link> MapTables::linksTouching(int id) const
{
    return d->open ? d->selectLinks(u"WHERE ID = ? OR IDcile = ?"_s, {id, id}) : QList<Link>();
}

bool MapTables::areLinked(int a, int b) const
{
    return d->open && d->scalar(u"SELECT 1 FROM propoj.propoj WHERE (ID = ? AND IDcile = ?) OR (ID = ? AND IDcile = ?) "
                                u"LIMIT 1"_s,
                                {a, b, b, a})
                          .isValid();
}

qint64 MapTables::appendLink(const Link &link)
{
    if (!d->open)
        return 0;
    qint64 row = 0;
    d->inTransaction([&] {
        row = d->insertLink(link);
        return row != 0;
    });
    if (row != 0)
        Q_EMIT changed();
    return row;
}

int MapTables::appendLinks(const QList<Link> &links)
{
    if (!d->open || links.isEmpty())
        return 0;
    int added = 0;
    d->inTransaction([&] {
        for (const Link &link : links) {
            if (d->insertLink(link) != 0)
                ++added;
        }
        return true;
    });
    if (added > 0)
        Q_EMIT changed();
    return added;
}

bool MapTables::updateLink(const Link &link)
{
    if (!d->open)
        return false;
    int affected = 0;
    const bool ok = d->run(u"UPDATE propoj.propoj SET IDcile = ?, Typ = ?, Intloc = ?, Intrem = ? WHERE row = ?"_s,
                           {link.idCile, link.typ, text(link.intloc), text(link.intrem), link.row}, &affected);
    if (!ok || affected == 0)
        return false;
    Q_EMIT changed();
    return true;
}

int MapTables::deleteLinksBetween(int a, int b)
{
    if (!d->open)
        return 0;
    int removed = 0;
    const QString match = u"((l.ID = ? AND l.IDcile = ?) OR (l.ID = ? AND l.IDcile = ?))"_s;
    d->inTransaction([&] {
        return d->run(u"UPDATE prvek SET Propoje_index = Propoje_index - (SELECT COUNT(*) FROM propoj.propoj l "
                      u"WHERE l.ID = prvek.ID AND "_s +
                          match + u") WHERE ID IN (?, ?)"_s,
                      {a, b, b, a, a, b}) &&
               d->run(u"DELETE FROM propoj.propoj AS l WHERE "_s + match, {a, b, b, a}, &removed);
    });
    if (removed > 0)
        Q_EMIT changed();
    return removed;
}

bool MapTables::readMap(QList<Element> &elements, QList<Link> &links, QString *error) const
{
    elements.clear();
    links.clear();
    QString reason;
    if (!d->open)
        reason = tr("Tabulky mapy nejsou otevřené.");
    else if (sqlitebulk::readElements(d->db(), elements, &reason) && sqlitebulk::readLinks(d->db(), links, &reason))
        return true;
    elements.clear();
    links.clear();
    d->lastError = reason;
    if (error)
        *error = reason;
    return false;
}

bool MapTables::readMap(MapFileRows &rows, QString *error) const
{
    rows = MapFileRows();
    QString reason;
    if (!d->open)
        reason = tr("Tabulky mapy nejsou otevřené.");
    else if (sqlitebulk::readElements(d->db(), rows.elements, rows.storage, &reason) &&
             sqlitebulk::readLinks(d->db(), rows.links, rows.storage, &reason))
        return true;
    rows = MapFileRows();
    d->lastError = reason;
    if (error)
        *error = reason;
    return false;
}

QList<int> MapTables::elementIds() const
{
    QList<int> ids;
    QSqlQuery *q = d->open ? d->query(u"SELECT ID FROM prvek"_s) : nullptr;
    if (q && d->exec(q)) {
        while (q->next())
            ids.append(q->value(0).toInt());
        q->finish();
    }
    return ids;
}

bool MapTables::replaceAll(const QList<Element> &elements, const QList<Link> &links, QString *error)
{
    return replaceContent(
        [&](const QSqlDatabase &db, QString *bulkError) {
            return sqlitebulk::insertElements(db, elements, bulkError) && sqlitebulk::insertLinks(db, links, bulkError);
        },
        error);
}

bool MapTables::replaceAll(const MapFileRows &rows, QString *error)
{
    return replaceContent(
        [&](const QSqlDatabase &db, QString *bulkError) {
            return sqlitebulk::insertElements(db, rows.elements, bulkError) &&
                   sqlitebulk::insertLinks(db, rows.links, bulkError);
        },
        error);
}

bool MapTables::replaceContent(const std::function<bool(const QSqlDatabase &, QString *)> &insert, QString *error)
{
    if (!d->open) {
        if (error)
            *error = tr("Tabulky mapy nejsou otevřené.");
        return false;
    }
    QString bulkError;
    const bool ok = d->inTransaction([&] {
        const QSqlDatabase db = d->db();
        if (!d->run(u"DELETE FROM prvek"_s, {}) || !d->run(u"DELETE FROM propoj.propoj"_s, {}) || !d->dropIndexes())
            return false;
        if (!insert(db, &bulkError)) {
            d->lastError = bulkError;
            return false;
        }
        return d->createIndexes();
    });
    if (!ok && error)
        *error = d->lastError;
    Q_EMIT changed();
    return ok;
}

bool MapTables::readLeftBehind(const QString &dataDir, QList<Element> &elements, QList<Link> &links, QString *error)
{
    elements.clear();
    links.clear();
    const QDir dir(dataDir);
    if (!QFileInfo::exists(dir.filePath(ElementFileName)) || !QFileInfo::exists(dir.filePath(LinkFileName)))
        return true;
    const QString connection = nextConnectionName();
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(dir.filePath(ElementFileName));
        // Opening read-write lets SQLite finish or roll back what the ended run left in its logs.
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery attach(db);
            attach.prepare(u"ATTACH DATABASE ? AS propoj"_s);
            attach.addBindValue(dir.filePath(LinkFileName));
            if (!attach.exec())
                reason = attach.lastError().text();
            else if (!sqlitebulk::readElements(db, elements, &reason) || !sqlitebulk::readLinks(db, links, &reason))
                reason = reason.isEmpty() ? tr("Tabulky mapy nelze přečíst.") : reason;
            else
                reason.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!reason.isEmpty()) {
        elements.clear();
        links.clear();
        if (error)
            *error = reason;
        return false;
    }
    makeConsistent(elements, links);
    return true;
}

void makeConsistent(QList<Element> &elements, QList<Link> &links)
{
    QHash<int, int> owned;
    for (const Element &e : std::as_const(elements))
        owned.insert(e.id, 0);
    links.removeIf([&](const Link &l) { return !owned.contains(l.id) || !owned.contains(l.idCile); });
    for (const Link &l : std::as_const(links))
        ++owned[l.id];
    for (Element &e : elements) {
        e.propojeIndex = owned.value(e.id);
        // An element that was on screen comes back where it was shown, with its caption as it was; only one that
        // was never drawn is placed by the redraw.
        if (e.show)
            e.presnapoloha = true;
        e.show = false; // the next redraw makes the element's control
    }
}

int newElementId(const MapTables &tables)
{
    // Random draws find a free ID at once on any real map; only a nearly full map needs the list of taken IDs.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int id = int(QRandomGenerator::global()->bounded(1, MaxElementId + 1));
        if (!tables.elementExistsById(id))
            return id;
    }
    std::vector<bool> taken(MaxElementId + 1, false);
    for (int id : tables.elementIds()) {
        if (id >= 1 && id <= MaxElementId)
            taken[id] = true;
    }
    QList<int> free;
    for (int id = 1; id <= MaxElementId; ++id) {
        if (!taken[id])
            free.append(id);
    }
    if (free.isEmpty())
        return 0;
    return free.at(qsizetype(QRandomGenerator::global()->bounded(quint32(free.size()))));
}

QString mapFullMessage()
{
    return QCoreApplication::translate("MapTables",
                                       "Mapa je plná: všech 31 999 čísel prvků je obsazeno, další prvek už nelze "
                                       "přidat.");
}

QString newElementName(bool text)
{
    const quint64 number = QRandomGenerator::global()->generate64() & Q_UINT64_C(0x7FFFFFFFFFFFFFFF);
    return (text ? u"Label"_s : u"Pict"_s) + QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0')).toUpper();
}

QStringList splitToList(const QString &text, QChar separator)
{
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace velmora
