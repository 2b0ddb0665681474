#include "app/ProcessMemory.h"
#include "app/ProgramPaths.h"
#include "app/QtTranslation.h"
#include "app/Settings.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    velmora::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora2"));

    // The map named on the command line is relative to where the user started us, not to the program folder.
    const QStringList args = QCoreApplication::arguments();
    const QString mapArgument = args.size() > 1 ? QDir::current().absoluteFilePath(args.at(1)) : QString();

    // settings.ini and Data/ beside the program when its folder is writable, else in the user's folders.
    const velmora::ProgramPaths paths = velmora::ProgramPaths::forProgramDir(QCoreApplication::applicationDirPath());
    const velmora::Settings settings(paths.settingsFile);
    velmora::installQtTranslation(settings.readText(velmora::SettingKeys::Language));

    velmora::MainWindow window(paths);
    if (!window.startUp(mapArgument))
        return 1;
    window.showAtStart();
    return app.exec();
}
