/*
 * Inspects a path with stat() to fingerprint it, to explain why it is not a regular file or why it
 * is missing, or to tell whether anything occupies it. Only pathIsTaken uses lstat(), which sees a
 * link itself rather than its target.
 */
#include "app/FileIdentity.h"

#include "app/FileErrorReason.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace velmora {

FileFingerprint FileFingerprint::of(const QString &path)
{
    FileFingerprint print;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return print;
    print.exists = true;
    print.size = qint64(st.st_size);
    // Milliseconds since the epoch: seconds times 1000 plus the nanoseconds cut to whole
    // milliseconds, so 12 s and 345,678,901 ns give 12345.
    print.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    // A folder or device still gets its size and time recorded, but its content is never hashed.
    if (!S_ISREG(st.st_mode))
        return print;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened or read to its end keeps an empty hash.
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        print.sha256 = hash.result();
    return print;
}

QString notRegularFileReason(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QCoreApplication::translate("FileErrorReason", "na tomto místě je složka");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QCoreApplication::translate("FileErrorReason", "je to zařízení, ne soubor");
    if (S_ISFIFO(st.st_mode))
        return QCoreApplication::translate("FileErrorReason", "je to roura (FIFO), ne soubor");
    if (S_ISSOCK(st.st_mode))
        return QCoreApplication::translate("FileErrorReason", "je to soket, ne soubor");
    return QCoreApplication::translate("FileErrorReason", "není to obyčejný soubor");
}

QString missingFileReason(const QString &path)
{
    struct stat st = {};
    // A path that stat() reaches is present, so the reason comes from its kind, and it is empty
    // for a regular file.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return notRegularFileReason(path);
    // A dangling symbolic link also ends here, as "does not exist".
    return fileErrorReason(QFileDevice::OpenError, QString::fromLocal8Bit(std::strerror(errno)));
}

bool pathIsTaken(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace velmora
