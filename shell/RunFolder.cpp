#include "shell/RunFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace velmora {

namespace {
// More simultaneous instances than this would be a runaway start loop, not a user.
constexpr int MaxRuns = 64;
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

bool RunFolder::claim(const QString &dataDir)
{
    release();
    for (int run = 1; run <= MaxRuns; ++run) {
        const QString folder = run == 1 ? dataDir : QDir(dataDir).filePath(QStringLiteral("run-%1").arg(run));
        if (!QDir().mkpath(folder))
            return false;
        const QString lockPath = QDir(folder).filePath(lockFileName());
        const bool leftBehind = QFileInfo::exists(lockPath);
        auto lock = std::make_unique<QLockFile>(lockPath);
        // A living run may hold its lock for days; only a dead holder makes a lock stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_path = folder;
            m_leftByEndedRun = leftBehind;
            return true;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return false;
    }
    return false;
}

void RunFolder::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    m_path.clear();
    m_leftByEndedRun = false;
}

} // namespace velmora
