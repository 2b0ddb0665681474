#include "model/MapTables.h"

#include "model/MapTablesStore.h"
#include "model/SqliteBulk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <future>
#include <utility>
#include <vector>

namespace velmora {

using namespace Qt::StringLiterals;
using namespace maptables;

namespace {

// A pause in editing after which the log is written into the tables and synced to the disk.
constexpr int CheckpointDelayMs = 1000;

} // namespace

MapTables::MapTables(QObject *parent) : QObject(parent), d(std::make_unique<Store>())
{
    d->checkpoint.setSingleShot(true);
    d->checkpoint.setInterval(CheckpointDelayMs);
    connect(&d->checkpoint, &QTimer::timeout, this, &MapTables::startCheckpoint);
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

namespace {

// Copies each file's log into it through a connection of its own, so the window's connection never waits for the
// copy and its disk sync. Returns the first failure's result code.
int checkpointFiles(const QStringList &files)
{
    int failure = SQLITE_OK;
    for (const QString &file : files) {
        sqlite3 *handle = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        // A first read finds the file in log mode and opens its log; before that the checkpoint has nothing to do.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(handle);
        if (failure == SQLITE_OK && rc != SQLITE_OK && rc != SQLITE_BUSY)
            failure = rc & 0xff;
    }
    return failure;
}

} // namespace

void MapTables::startCheckpoint()
{
    if (!d->open)
        return;
    if (d->checkpointRun.valid()) {
        d->checkpointAgain = true;
        return;
    }
    const int generation = d->checkpointGeneration;
    d->checkpointRun = std::async(std::launch::async, [this, files = d->tableFiles, generation] {
        const int code = checkpointFiles(files);
        // Queued to this object's thread; dropped with the object, which waits for this run before it goes.
        QMetaObject::invokeMethod(
            this, [this, generation, code] { checkpointEnded(generation, code); }, Qt::QueuedConnection);
    });
}

void MapTables::checkpointEnded(int generation, int sqliteCode)
{
    if (generation != d->checkpointGeneration)
        return;
    d->checkpointRun = {};
    // A missing file is a Data folder removed under the running program: the open tables still take every edit.
    if (sqliteCode != SQLITE_OK && sqliteCode != SQLITE_CANTOPEN)
        reportStorageFailure(sqliteCode);
    if (std::exchange(d->checkpointAgain, false))
        startCheckpoint();
}

void MapTables::waitForCheckpoint()
{
    if (d->checkpointRun.valid())
        d->checkpointRun.wait();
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
    // checkpoint shortly after the editing pauses (see startCheckpoint()).
    d->tableFiles = {dir.filePath(ElementFileName), dir.filePath(LinkFileName)};
    const QStringList setup = {
        // The log is copied into the tables in the background (startCheckpoint()); copying it at the end of a
        // transaction would make opening a big map wait for the copy. The limit only bounds a log that an
        // editing session without any pause would let grow.
        u"PRAGMA wal_autocheckpoint = 16384"_s,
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
    waitForCheckpoint();
    d->checkpointRun = {};
    d->checkpointAgain = false;
    ++d->checkpointGeneration;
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
    // The values go to SQLite as they are: binding ten of them per record through the query layer cost more than
    // the writing itself when a big map is first shown.
    const bool ok = d->inTransaction([&] {
        updated = 0;
        QString error;
        if (sqlitebulk::updateElements(d->db(), elements, &updated, &error))
            return true;
        d->lastError = error;
        return false;
    });
    if (!ok)
        return 0;
    if (updated > 0)
        Q_EMIT changed();
    return updated;
}

int MapTables::markShown(const QList<Element> &placed)
{
    if (!d->open)
        return 0;
    int updated = 0;
    const bool ok = d->inTransaction([&] {
        updated = 0;
        QString error;
        if (sqlitebulk::markShown(d->db(), placed, &updated, &error))
            return true;
        d->lastError = error;
        return false;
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
