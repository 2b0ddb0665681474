/*
 * Decides the settings file and data folder from three facts: the package marker, whether the
 * program folder is writable, and the environment. forProgramDir gathers these from the disk and
 * the process and hands them to decide, which holds the whole decision.
 */
#include "app/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the rules' default below HOME applies.
QString baseDirectory(const QProcessEnvironment &environment, const QString &variable, const QString &fallback)
{
    const QString value = environment.value(variable);
    // A relative value such as "cfg" is ignored, and cleanPath drops a trailing slash, so
    // "/x/cfg/" gives "/x/cfg".
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    QString home = environment.value(QStringLiteral("HOME"));
    // An unusable HOME falls back to Qt's home folder; with HOME "/home/a" and no XDG_DATA_HOME
    // the data base is "/home/a/.local/share".
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath();
    return QDir::cleanPath(home + u'/' + fallback);
}

} // namespace

ProgramPaths ProgramPaths::decide(const QString &programDir, bool installedPackage, bool programDirWritable,
                                  const QProcessEnvironment &environment)
{
    ProgramPaths paths;
    paths.programDir = programDir;
    // A package install is never portable, even when its folder is writable.
    paths.portable = !installedPackage && programDirWritable;
    if (paths.portable) {
        paths.settingsFile = QDir(programDir).filePath(QStringLiteral("settings.ini"));
        paths.dataDir = QDir(programDir).filePath(QStringLiteral("Data"));
        return paths;
    }
    const QString config = baseDirectory(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config"));
    const QString data = baseDirectory(environment, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share"));
    paths.settingsFile = config + QStringLiteral("/Velmora2/settings.ini");
    paths.dataDir = data + QStringLiteral("/Velmora2/Data");
    return paths;
}

ProgramPaths ProgramPaths::forProgramDir(const QString &programDir)
{
    return decide(programDir, isInstalledPackage(programDir), QFileInfo(programDir).isWritable(),
                  QProcessEnvironment::systemEnvironment());
}

QString packageMarkerName()
{
    return QStringLiteral("installed-by-package");
}

bool isInstalledPackage(const QString &programDir)
{
    return QFileInfo::exists(QDir(programDir).filePath(packageMarkerName()));
}

} // namespace velmora
