#include "app/LanguageCatalogue.h"
#include "app/Settings.h"
#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("update"));
    // The updater is downloaded into the program folder and replaces what lies beside it, wherever it was started.
    const QString installDir = QCoreApplication::applicationDirPath();
    velmora::LanguageCatalogue catalogue(installDir);
    const velmora::Settings settings(QDir(installDir).filePath(QStringLiteral("settings.ini")));
    catalogue.apply(settings.readText(velmora::SettingKeys::Language));
    velmora::UpdaterWindow window(installDir);
    window.show();
    return app.exec();
}
