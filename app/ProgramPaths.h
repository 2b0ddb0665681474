#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace velmora {

// Where the program finds its own files and where it keeps the user's. A writable program folder is the portable
// layout: settings.ini and Data/ beside the executable. An installed package (or any program folder that cannot
// be written) keeps them in the user's folders of the freedesktop base-directory rules instead. img/, ext/,
// translations/ and fingerprint.sh are always looked up in the program folder.
struct ProgramPaths
{
    QString programDir;
    QString settingsFile;
    QString dataDir;
    bool portable = true;

    // The paths for this program folder in this process's environment.
    static ProgramPaths forProgramDir(const QString &programDir);
    // The same decision with every input given, so it can be checked without touching the disk.
    static ProgramPaths decide(const QString &programDir, bool installedPackage, bool programDirWritable,
                               const QProcessEnvironment &environment);
};

// The file that a package puts into the program folder; its presence marks an installation that the package
// manager owns and updates.
QString packageMarkerName();
bool isInstalledPackage(const QString &programDir);

} // namespace velmora
