/*
 * Builds signed releases for the updater tests. TestReleaseKey makes a libsodium signing key pair
 * and detached signatures, makeZip writes ZIP archives in memory with libarchive, and makeManifest
 * writes the text a publisher signs. A test usually builds the manifest from the file bytes, signs
 * it with the key and publishes both, while the file helpers read and write what lands on disk.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

namespace velmora::test {

// A publisher key pair made for one test run, signing the way a release is signed.
class TestReleaseKey
{
public:
    TestReleaseKey()
    {
        // sodium_init returns 1 when already started, which is not below zero, so several keys in
        // one run all work.
        if (sodium_init() < 0)
            qFatal("libsodium cannot start");
        m_public.resize(crypto_sign_PUBLICKEYBYTES);
        m_secret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                            reinterpret_cast<unsigned char *>(m_secret.data()));
    }
    // The secret key is wiped on destruction; the public half needs no wiping.
    ~TestReleaseKey() { sodium_memzero(m_secret.data(), size_t(m_secret.size())); }

    // Base64 of the raw public key bytes, the form the update fixture writes into the settings.
    QString publicBase64() const { return QString::fromLatin1(m_public.toBase64()); }
    QByteArray sign(const QByteArray &data) const
    {
        // A detached signature is crypto_sign_BYTES long and holds only the signature, so the
        // signed text is published separately next to it.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long long>(data.size()),
                             reinterpret_cast<const unsigned char *>(m_secret.constData()));
        return signature;
    }

private:
    QByteArray m_public;
    QByteArray m_secret;
};

// One entry of a test ZIP archive.
struct ZipEntry
{
    enum Kind { File, Folder, Symlink };
    QString path;
    QByteArray content; // the file's bytes, or the link's target
    Kind kind = File;
    // Used only by files and links; makeZip gives every folder 0755.
    int mode = 0644;
};

inline ZipEntry zipFile(const QString &path, const QByteArray &content, int mode = 0644)
{
    return ZipEntry{path, content, ZipEntry::File, mode};
}
inline ZipEntry zipLink(const QString &path, const QByteArray &target)
{
    // Links carry 0777, the usual mode of a symlink.
    return ZipEntry{path, target, ZipEntry::Symlink, 0777};
}

// Writes the entries, names exactly as given (even unsafe ones), into a ZIP archive and returns its bytes.
inline QByteArray makeZip(const QList<ZipEntry> &entries)
{
    // The archive is written into a fixed 1 MiB buffer that archive_write_open_memory fills while
    // it reports the bytes used, so every test archive must fit within 1 MiB.
    QByteArray bytes(1 << 20, '\0');
    size_t used = 0;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_memory(writer, bytes.data(), size_t(bytes.size()), &used);
    for (const ZipEntry &e : entries) {
        archive_entry *entry = archive_entry_new();
        // The name is passed unchanged, so entries such as "../x" or absolute paths reach the
        // archive as written.
        archive_entry_set_pathname(entry, e.path.toUtf8().constData());
        if (e.kind == ZipEntry::Symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.content.constData());
        } else {
            archive_entry_set_filetype(entry, e.kind == ZipEntry::Folder ? AE_IFDIR : AE_IFREG);
            // The size goes into the header before any data; folders and links carry no data and
            // get zero.
            archive_entry_set_size(entry, e.kind == ZipEntry::File ? e.content.size() : 0);
        }
        archive_entry_set_perm(entry, e.kind == ZipEntry::Folder ? 0755 : e.mode);
        archive_write_header(writer, entry);
        if (e.kind == ZipEntry::File)
            archive_write_data(writer, e.content.constData(), size_t(e.content.size()));
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    // The buffer is cut to the bytes actually written, which drops the unused zero tail.
    bytes.truncate(qsizetype(used));
    return bytes;
}

// A release manifest as a publisher writes it: the version, "size NAME BYTES" lines, then sha256sum's lines.
inline QByteArray makeManifest(const QByteArray &version, const QList<QPair<QByteArray, QByteArray>> &files)
{
    QByteArray text = "version " + version + '\n';
    for (const auto &[name, bytes] : files)
        text += "size " + name + ' ' + QByteArray::number(bytes.size()) + '\n';
    for (const auto &[name, bytes] : files)
        text += QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "  " + name + '\n';
    return text;
}

// A list of UTF-8 texts, for comparing with lists the program builds.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace velmora::test
