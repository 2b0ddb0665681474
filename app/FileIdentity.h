#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// What a file was at one moment: whether it existed, its size, modification time and a hash of its content. A
// map remembers this for the file it was opened from or saved to, so that writing over a file that another
// program changed meanwhile is noticed.
struct FileFingerprint
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedMs = 0;
    QByteArray sha256; // of the content; empty for anything that is not a regular file

    // Follows symbolic links; only a regular file's content is read.
    static FileFingerprint of(const QString &path);
    bool operator==(const FileFingerprint &) const = default;
};

// Empty when path names a regular file or nothing at all; otherwise a short Czech reason why a map can be neither
// read from nor written to it ("je to zařízení, ne soubor"), to follow a sentence that names the file.
QString notRegularFileReason(const QString &path);

// Why nothing can be read at path although a file was expected there ("soubor nebo složka neexistuje", "část cesty
// není složka"), to follow a sentence that names the file.
QString missingFileReason(const QString &path);

// True when something, even a dangling symbolic link, is at path.
bool pathIsTaken(const QString &path);

} // namespace velmora
