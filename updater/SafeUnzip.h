#pragma once

#include <QString>

namespace velmora {

// Unpacks a ZIP archive into targetDir, keeping its folder structure. Every entry is checked before anything is
// written: an absolute path, a ".." component, a link that leads outside targetDir or an entry that is neither a
// file, a folder nor a link fails the whole archive and nothing is unpacked. The unpacking itself runs with
// libarchive's secure flags as well, so a symbolic link cannot redirect a later entry.
bool extractArchiveSafely(const QString &archivePath, const QString &targetDir, QString *error);

// The rule above for one entry name (forward slashes, as stored in the archive).
bool isSafeEntryPath(const QString &path);
// The rule for a symbolic link stored at entryPath whose content is linkTarget.
bool isSafeLinkTarget(const QString &entryPath, const QString &linkTarget);

} // namespace velmora
