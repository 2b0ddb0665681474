/*
 * Finds running processes by walking the numeric entries of a proc-style folder. Each process's
 * stat file gives its name and state, and zombie or dead processes are skipped. isProcessRunning
 * compares that short name. isProgramRunningFrom instead reads the exe link and compares both the
 * file name and the canonical folder it lies in.
 */
#include "updater/ProcessNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

// "/proc/<pid>/stat" reads "pid (name) state ..."; the name may itself hold spaces and parentheses.
bool liveProcessName(const QString &statPath, QString *name)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name is taken between the first '(' and the last ')': for "42 (a (b)) S 1" that is "a
    // (b)", and the state 'S' sits two characters after the last ')'.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    // The last condition also makes sure the state character exists before it is read.
    if (open < 0 || close < open || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    if (state == 'Z' || state == 'X')
        return false;
    *name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    return true;
}

// The program file a process runs, as the kernel names it; empty when it cannot be read.
QString executablePath(const QString &pidDir)
{
    std::error_code error;
    const auto target =
        std::filesystem::read_symlink(QFile::encodeName(pidDir + QStringLiteral("/exe")).constData(), error);
    if (error)
        return {};
    QString path = QFile::decodeName(target.c_str());
    // A program file replaced or removed while it runs.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return path;
}

QStringList processIds(const QString &procRoot)
{
    QStringList pids;
    for (const QString &entry : QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        // Entries such as "self" are not numbers and are left out.
        entry.toLongLong(&numeric);
        if (numeric)
            pids << entry;
    }
    return pids;
}

} // namespace

bool isProgramRunningFrom(const QString &dir, const QString &fileName, const QString &procRoot)
{
    // Canonical paths on both sides let a folder reached through a symbolic link match; a folder
    // that does not exist gives an empty path and never matches.
    const QString folder = QFileInfo(dir).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    for (const QString &pid : processIds(procRoot)) {
        const QString pidDir = procRoot + u'/' + pid;
        QString name;
        if (!liveProcessName(pidDir + QStringLiteral("/stat"), &name))
            continue;
        // An unreadable exe link gives an empty path, so that process is skipped.
        const QFileInfo program(executablePath(pidDir));
        if (!program.filePath().isEmpty() && program.fileName().compare(fileName, Qt::CaseInsensitive) == 0 &&
            QFileInfo(program.path()).canonicalFilePath() == folder)
            return true;
    }
    return false;
}

bool isProcessRunning(const QString &name, const QString &procRoot)
{
    // The stat name holds at most 15 characters, so a 17-character wanted name is compared by its
    // first 15.
    const QString wanted = name.left(15);
    for (const QString &pid : processIds(procRoot)) {
        QString processName;
        if (liveProcessName(procRoot + u'/' + pid + QStringLiteral("/stat"), &processName) &&
            processName.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace velmora
