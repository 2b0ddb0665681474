#pragma once

#include <QString>

namespace velmora {

// Unpacks a ZIP archive into targetDir, keeping its folder structure. Every entry is checked before anything is
// written: an absolute path, a ".." component, a symbolic link or an entry that is neither a file nor a folder
// fails the whole archive and nothing is unpacked. The unpacking itself runs with libarchive's secure flags as
// well.
bool extractArchiveSafely(const QString &archivePath, const QString &targetDir, QString *error);

// The rule above for one entry name (forward slashes, as stored in the archive).
bool isSafeEntryPath(const QString &path);

} // namespace velmora
