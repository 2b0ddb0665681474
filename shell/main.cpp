#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    velmora::MainWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
