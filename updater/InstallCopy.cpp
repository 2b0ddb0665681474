#include "updater/InstallCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

// Writes beside the destination and renames over it: a running program (the updater itself) can be replaced, and a
// failed copy never leaves half a file behind.
bool replaceFile(const QFileInfo &source, const QString &destination)
{
    const QString temporary = destination + QStringLiteral(".velmora-new");
    QFile::remove(temporary);
    std::error_code error;
    if (source.isSymLink()) {
        // The link's own text, not the resolved path, so links inside the installation stay relative.
        const auto text = std::filesystem::read_symlink(QFile::encodeName(source.filePath()).constData(), error);
        if (!error)
            std::filesystem::create_symlink(text, QFile::encodeName(temporary).constData(), error);
    } else if (!QFile::copy(source.filePath(), temporary)) {
        return false;
    }
    if (!error)
        std::filesystem::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData(),
                                error);
    if (error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

int copyInstallation(const QString &source, const QString &destination)
{
    int failures = 0;
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString target = destination + u'/' + info.fileName();
        if (info.isDir() && info.fileName() == QLatin1String("Data"))
            continue;
        if (info.isDir() && !info.isSymLink()) {
            QDir().mkdir(target);
            failures += copyInstallation(info.filePath(), target);
        } else if (!replaceFile(info, target)) {
            ++failures;
        }
    }
    return failures;
}

} // namespace velmora
