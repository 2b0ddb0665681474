/*
 * Unpacks a ZIP with libarchive in two passes. checkEntries reads every header and rejects the
 * archive at the first unsafe entry. Only then is the archive opened again and each entry written
 * to disk, with its path and any hard-link target rewritten as absolute paths under the canonical
 * target folder. Both passes treat anything other than a clean end of archive as damage.
 */
#include "updater/SafeUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace velmora {

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteArchive = std::unique_ptr<archive, decltype(&archive_write_free)>;

ReadArchive openArchive(const QString &path, QString *error)
{
    ReadArchive reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_zip(reader.get());
    // Only the ZIP format is enabled, so any other archive type fails here; on failure the reader
    // is freed and a null pointer is returned with error set.
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 10240) != ARCHIVE_OK) {
        *error = QCoreApplication::translate("SafeUnzip", "Archiv nelze otevřít: %1")
                     .arg(QString::fromUtf8(archive_error_string(reader.get())));
        reader.reset();
    }
    return reader;
}

QString entryPath(archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    // The UTF-8 name is preferred; the local 8-bit name is the fallback when the entry has none.
    return utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(archive_entry_pathname(entry));
}

QString hardlinkTarget(archive_entry *entry)
{
    const char *utf8 = archive_entry_hardlink_utf8(entry);
    if (utf8)
        return QString::fromUtf8(utf8);
    const char *local = archive_entry_hardlink(entry);
    return local ? QString::fromLocal8Bit(local) : QString();
}

// Checks one entry; an empty result means it may be unpacked. A release needs no symbolic links, and links
// chained through one another can lead outside the program folder however harmless each one looks, so none is
// accepted.
QString entryProblem(archive_entry *entry)
{
    const QString path = entryPath(entry);
    if (!isSafeEntryPath(path))
        return path;
    const QString hardlink = hardlinkTarget(entry);
    // A hard link is judged only by the path of its target, whatever its file type. Other entries
    // pass only as regular files or folders, so symbolic links and devices are refused.
    if (!hardlink.isEmpty())
        return isSafeEntryPath(hardlink) ? QString() : path;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
    case AE_IFDIR:
        return {};
    default:
        return path;
    }
}

bool checkEntries(const QString &archivePath, QString *error)
{
    ReadArchive reader = openArchive(archivePath, error);
    if (!reader)
        return false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString problem = entryProblem(entry);
        // entryProblem returns a null string for an accepted entry, so isNull decides here rather
        // than isEmpty.
        if (!problem.isNull()) {
            *error = QCoreApplication::translate("SafeUnzip", "Archiv obsahuje nepovolenou položku: %1").arg(problem);
            return false;
        }
    }
    // The loop also stops on a warning or a fatal read error; only ARCHIVE_EOF means every header
    // was read.
    if (status != ARCHIVE_EOF) {
        *error = QCoreApplication::translate("SafeUnzip", "Archiv je poškozený: %1")
                     .arg(QString::fromUtf8(archive_error_string(reader.get())));
        return false;
    }
    return true;
}

bool copyData(archive *reader, archive *writer)
{
    const void *buffer = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status = ARCHIVE_OK;
    // Each block is written at its own offset. Results below ARCHIVE_WARN are failures, and the
    // copy succeeds only when reading reached the end of the entry.
    while ((status = archive_read_data_block(reader, &buffer, &size, &offset)) == ARCHIVE_OK) {
        if (archive_write_data_block(writer, buffer, size, offset) < ARCHIVE_WARN)
            return false;
    }
    return status == ARCHIVE_EOF;
}

} // namespace

bool isSafeEntryPath(const QString &path)
{
    // For example, "Velmora/bin/run" passes, while "/etc/x", "a\\b" and "Velmora/../x" fail; "//"
    // also fails, because splitting without empty parts leaves nothing.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\') || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QStringLiteral(".."));
}

bool extractArchiveSafely(const QString &archivePath, const QString &targetDir, QString *error)
{
    // The whole archive is checked before the folder is created or anything is written.
    if (!checkEntries(archivePath, error))
        return false;
    if (!QDir().mkpath(targetDir)) {
        *error = QCoreApplication::translate("SafeUnzip", "Složku %1 nelze vytvořit.").arg(targetDir);
        return false;
    }
    // The folder exists after mkpath, so its canonical path is not empty; entry paths are appended
    // after the added slash.
    const QString root = QFileInfo(targetDir).canonicalFilePath() + u'/';

    ReadArchive reader = openArchive(archivePath, error);
    if (!reader)
        return false;
    WriteArchive writer(archive_write_disk_new(), &archive_write_free);
    // PERM restores the stored file modes; the two SECURE flags make the writer itself also refuse
    // '..' and writing through an existing symbolic link.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
    archive_write_disk_set_standard_lookup(writer.get());

    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const QString path = entryPath(entry);
        // Making entry names absolute under root means the unpacking does not depend on the
        // working directory; hard-link targets below get the same treatment.
        archive_entry_copy_pathname(entry, QFile::encodeName(root + path).constData());
        const QString hardlink = hardlinkTarget(entry);
        if (!hardlink.isEmpty())
            archive_entry_copy_hardlink(entry, QFile::encodeName(root + hardlink).constData());
        // A warning (a time stamp that cannot be set) still unpacks the entry; a refusal does not.
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN ||
            (archive_entry_size(entry) > 0 && !copyData(reader.get(), writer.get())) ||
            archive_write_finish_entry(writer.get()) < ARCHIVE_WARN) {
            *error = QCoreApplication::translate("SafeUnzip", "Soubor %1 nelze rozbalit: %2")
                         .arg(path, QString::fromUtf8(archive_error_string(writer.get())));
            // Entries written before the failing one stay in the target folder.
            return false;
        }
    }
    if (status != ARCHIVE_EOF) {
        *error = QCoreApplication::translate("SafeUnzip", "Archiv je poškozený: %1")
                     .arg(QString::fromUtf8(archive_error_string(reader.get())));
        return false;
    }
    return true;
}

} // namespace velmora
