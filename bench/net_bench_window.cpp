// "Ping 1x" as the user starts it: the main window (offscreen, shown) with 1,000 elements on its map, the menu item
// clicked, until the sweep has ended and the map is painted with every element's new picture. Run it through
// bench/run.sh or inside a network namespace where 10.99.0.0/16 is local and ignores echo requests, so nothing
// leaves the machine. Prints "RESULT name value unit" lines.
#include "bench/bench_result.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "shell/MainWindow.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The number of elements may be given, to see how the window's share grows with the map.
    const int Count = argc > 1 ? qBound(1, QByteArray(argv[1]).toInt(), 40000) : 1000;

    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    MainWindow window(folder.path(), &prompts);
    if (!window.startUp(QString()))
        return 1;
    // A grid 40 wide, so that a few hundred of the elements are on screen and their pictures are painted.
    for (int i = 0; i < Count; ++i) {
        Element element = test::device(i + 1, QStringLiteral("Pict%1").arg(i, 16, 16, QLatin1Char('0')), KindRouter,
                                       {}, QStringLiteral("10.99.%1.%2").arg(i / 250).arg(i % 250 + 1),
                                       40 + 60 * (i % 40), 40 + 60 * (i / 40));
        window.tables()->appendElement(element);
    }
    window.resize(1280, 900);
    window.show();
    window.mapView()->redrawMap();
    QCoreApplication::processEvents();

    PingController *controller = window.networkTools()->pingController();
    QElapsedTimer wall;
    double cpuAtStart = 0;
    double finishedS = 0;
    QObject::connect(controller, &PingController::sweepFinished, &app, [&] {
        finishedS = wall.nsecsElapsed() / 1e9;
        // After the window's own handler (connected earlier): what is left is painting the map.
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    cpuAtStart = bench::processCpuMs();
    wall.start();
    window.findChild<QAction *>(QStringLiteral("MenuItem8"))->trigger();
    QCoreApplication::exec();
    window.repaint();
    const double paintedS = wall.nsecsElapsed() / 1e9;
    const double cpuS = (bench::processCpuMs() - cpuAtStart) / 1e3;

    int shownKo = 0;
    MapCanvas *canvas = window.mapView()->canvas();
    for (int i = 0; i < Count; ++i) {
        if (canvas->pictureOverride(QStringLiteral("Pict%1").arg(i, 16, 16, QLatin1Char('0'))).endsWith(u"-ping-ko.bmp"))
            ++shownKo;
    }
    std::printf("Ping 1x from the main window, %d silent elements: sweep ended %.3f s, map painted %.3f s, "
                "CPU %.3f s, %d shown as not answering\n",
                Count, finishedS, paintedS, cpuS, shownKo);
    const QByteArray suffix = Count == 1000 ? QByteArray() : "_" + QByteArray::number(Count);
    bench::printResult("ping_1x_window_finished" + suffix, finishedS, "s");
    bench::printResult("ping_1x_window_painted" + suffix, paintedS, "s");
    bench::printResult("ping_1x_window_cpu" + suffix, cpuS, "s");
    bench::printResult("ping_1x_window_ko" + suffix, shownKo, "elements");
    return shownKo == Count ? 0 : 1;
}
