#pragma once

#include <QString>

namespace velmora {

// How a version offered by the update server relates to the running program's own version.
enum class VersionOrder { Older, Same, Newer, Invalid };

// True for dotted decimal numbers such as "1.7.10.0" (white space around them is allowed).
bool isVersionText(const QString &text);

// Compares the dotted numbers part by part as numbers, after trimming white space; a missing part counts as 0, so
// "2.0" and "2.0.0.0" are the same version. Invalid when either text is not a version.
VersionOrder compareVersions(const QString &offered, const QString &own);

} // namespace velmora
