#include "tools/icongen/PictureSet.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

// Paints the program's pictures into the folder given as the only argument.
int main(int argc, char *argv[])
{
    // Runs during the build, where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: velmora_icongen <output folder>\n");
        return 2;
    }
    QString error;
    if (!velmora::icongen::writePictureSet(arguments.at(1), &error)) {
        std::fprintf(stderr, "velmora_icongen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
