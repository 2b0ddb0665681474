/*
 * Claims a per-run data folder by trying a QLockFile in the data folder and then in numbered
 * subfolders, and keeps a small JSON record of the run's saved file beside the lock. claim() reads
 * the record that an ended run left and then deletes it. writeSavedDocument() replaces the record
 * atomically during the run, and release() removes it and unlocks, so a record outlasts only a run
 * that never released.
 */
#include "app/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace velmora {

namespace {
// More simultaneous instances than this would be a runaway start loop, not a user.
constexpr int MaxRuns = 64;

QByteArray documentJson(const SavedDocument &document)
{
    QJsonObject o;
    o.insert(QStringLiteral("path"), document.path);
    o.insert(QStringLiteral("exists"), document.file.exists);
    o.insert(QStringLiteral("size"), document.file.size);
    o.insert(QStringLiteral("modified"), document.file.modifiedMs);
    // Hashes are stored as hex text because JSON has no byte strings; an empty hash becomes an
    // empty string.
    o.insert(QStringLiteral("sha256"), QString::fromLatin1(document.file.sha256.toHex()));
    o.insert(QStringLiteral("map"), QString::fromLatin1(document.mapDigest.toHex()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

SavedDocument readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 KB; a record that is larger or is not a JSON object yields a document with
    // an empty path and a size of -1.
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    SavedDocument document;
    document.path = o.value(QStringLiteral("path")).toString();
    document.file.exists = o.value(QStringLiteral("exists")).toBool();
    document.file.size = o.value(QStringLiteral("size")).toInteger(-1);
    document.file.modifiedMs = o.value(QStringLiteral("modified")).toInteger();
    document.file.sha256 = QByteArray::fromHex(o.value(QStringLiteral("sha256")).toString().toLatin1());
    document.mapDigest = QByteArray::fromHex(o.value(QStringLiteral("map")).toString().toLatin1());
    return document;
}
} // namespace

RunFolder::RunFolder() = default;

RunFolder::~RunFolder()
{
    release();
}

QString RunFolder::lockFileName()
{
    return QStringLiteral("velmora2.lock");
}

QString RunFolder::documentFileName()
{
    return QStringLiteral("velmora2.document");
}

void RunFolder::writeSavedDocument(const SavedDocument &document)
{
    if (m_path.isEmpty())
        return;
    const QString path = QDir(m_path).filePath(documentFileName());
    // An empty path means the map has no file, so any older record is removed rather than kept.
    if (document.path.isEmpty()) {
        QFile::remove(path);
        return;
    }
    // Without a record the next start only asks once too often; an outdated one could name the wrong file.
    QSaveFile file(path);
    const QByteArray json = documentJson(document);
    // A failed write or commit removes the record, so an older one never outlives the failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        QFile::remove(path);
}

bool RunFolder::claim(const QString &dataDir)
{
    release();
    for (int run = 1; run <= MaxRuns; ++run) {
        // Run 1 uses dataDir itself; run 5 uses "dataDir/run-5".
        const QString folder = run == 1 ? dataDir : QDir(dataDir).filePath(QStringLiteral("run-%1").arg(run));
        if (!QDir().mkpath(folder))
            return false;
        const QString lockPath = QDir(folder).filePath(lockFileName());
        // This is checked before locking, because after a successful lock the file is always
        // present.
        const bool leftBehind = QFileInfo::exists(lockPath);
        auto lock = std::make_unique<QLockFile>(lockPath);
        // A living run may hold its lock for days; only a dead holder makes a lock stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_path = folder;
            m_leftByEndedRun = leftBehind;
            const QString record = QDir(folder).filePath(documentFileName());
            if (leftBehind)
                m_leftDocument = readDocument(record);
            QFile::remove(record);
            return true;
        }
        // Only a lock held by a living run moves the search on to the next folder; any other
        // error, such as missing permission, ends it.
        if (lock->error() != QLockFile::LockFailedError)
            return false;
    }
    return false;
}

void RunFolder::release()
{
    if (m_lock) {
        QFile::remove(QDir(m_path).filePath(documentFileName()));
        m_lock->unlock();
    }
    m_lock.reset();
    m_path.clear();
    m_leftByEndedRun = false;
    m_leftDocument = {};
}

} // namespace velmora
