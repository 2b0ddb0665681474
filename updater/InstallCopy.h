#pragma once

#include <QString>

namespace velmora {

// Copies the unpacked installation in source over the installation in destination, recursively. Every folder named
// "Data" (exact letter case), at any depth, is skipped with all its content: it holds the user's own files. Missing
// folders are created; existing files are replaced; files of the installation that source lacks stay. A file that
// cannot be copied keeps its old version and the copy goes on; the result counts such files.
int copyInstallation(const QString &source, const QString &destination);

} // namespace velmora
