/*
 * Sets up what the tests share on disk. It builds a fresh program folder holding Data/, ext/ and
 * copies of the built program's pictures, and writes a shell-script putty that records how it was
 * called. It locks and unlocks a folder, by permission bits for a normal user or by the immutable
 * flag for root. It also offers small helpers for test-data paths and string lists.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace velmora::test {

ProgramFolder::ProgramFolder()
{
    // mkpath and QFile::copy results are not checked; the folder is new, so a copy never meets an
    // existing file of the same name.
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QStringLiteral("ext"));
    root.mkpath(QStringLiteral("img"));
    QDirIterator pictures(QStringLiteral(VELMORA_PROGRAM_DIR "/img"), QDir::Files);
    while (pictures.hasNext()) {
        const QString source = pictures.next();
        QFile::copy(source, root.filePath(QStringLiteral("img/") + pictures.fileName()));
    }
}

bool writeFakePutty(const ProgramFolder &folder)
{
    QFile script(folder.filePath(QStringLiteral("ext/putty")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // The arguments go to args.tmp and are renamed to args.txt only at the end, so a test waiting
    // for args.txt sees the whole list at once; the file named after -pwfile is copied into
    // password.txt.
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")\"\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args.tmp\"\n"
                 "prev=\n"
                 "for a in \"$@\"; do\n"
                 "  if [ \"$prev\" = -pwfile ]; then cat \"$a\" > \"$out/password.txt\"; fi\n"
                 "  prev=\"$a\"\n"
                 "done\n"
                 "mv \"$out/args.tmp\" \"$out/args.txt\"\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool setFolderLocked(const QString &path, bool locked)
{
    // A normal owner cannot create files in a folder without its write bit, but root ignores
    // permission bits, so only the immutable flag keeps root out.
    if (::geteuid() != 0) {
        const auto writable = locked ? QFile::Permissions() : QFile::Permissions(QFile::WriteOwner);
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | writable);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read and written back with only FS_IMMUTABLE_FL changed, which keeps the
    // others; a file system without these ioctls makes either call fail and the result false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

QString testData(const QString &relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + relative;
}

} // namespace velmora::test
