#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Full and read-only folders for fault tests. Tests run as root, so permissions stop nothing; a private mount
// namespace lets the test mount a tiny tmpfs or a read-only view of a folder without touching the machine's mounts.
namespace velmora::test::mountlab {

// Moves this process into a mount namespace of its own whose mounts never reach the host. Must run before Qt
// starts any thread. False where the system does not allow it.
inline bool enterPrivateNamespace()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of the given size (for example "64k") mounted on an existing folder; unmounted when it goes.
class TinyDisk
{
public:
    TinyDisk(const QString &folder, const char *size) : m_folder(QFile::encodeName(folder))
    {
        const QByteArray options = QByteArray("size=") + size + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk &) = delete;
    TinyDisk &operator=(const TinyDisk &) = delete;

    bool isMounted() const { return m_mounted; }

    // Takes every free byte with one file, so the next write fails for lack of space.
    bool fill(const QString &fillerName) const
    {
        const QByteArray path = m_folder + '/' + QFile::encodeName(fillerName);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        bool full = false;
        for (int i = 0; i < 1 << 20 && !full; ++i) {
            qsizetype left = block.size();
            while (left > 0) {
                const ssize_t written = ::write(fd, block.constData(), size_t(left));
                if (written <= 0) {
                    full = true;
                    break;
                }
                left -= written;
            }
        }
        ::close(fd);
        return full;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A read-only view of a folder mounted over it. Files that were open for writing before stay writable through
// the original mount, as on a disk that an administrator remounts read-only under a running program.
class ReadOnlyView
{
public:
    explicit ReadOnlyView(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_bound = ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
        m_readOnly =
            m_bound && ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyView()
    {
        if (m_bound)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ReadOnlyView(const ReadOnlyView &) = delete;
    ReadOnlyView &operator=(const ReadOnlyView &) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    QByteArray m_folder;
    bool m_bound = false;
    bool m_readOnly = false;
};

} // namespace velmora::test::mountlab
