#include "updater/UpdaterWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("update"));
    // The updater is downloaded into the program folder and replaces what lies beside it, wherever it was started.
    velmora::UpdaterWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
