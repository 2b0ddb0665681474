#pragma once

#include <QString>

namespace velmora {

// Puts the unpacked installation in source over the installation in destination, all or nothing.
//
// Every folder named "Data" (exact letter case), at any depth, is skipped with all its content, and so is the
// user's "settings.ini" at the top: they hold the user's own data. Missing folders are created; existing files
// are replaced; files of the installation that source lacks stay.
//
// The new files are first written beside their destinations; only when every one is in place are they switched
// in, each by a rename. If anything fails (a file that cannot be written or replaced, a symbolic link on either
// side) the files switched so far get their old versions back, the new ones and new folders are removed, and the
// result is false with the reason in error: the old installation stays whole.
bool installRelease(const QString &source, const QString &destination, QString *error);

} // namespace velmora
