#include "app/ProcessMemory.h"
#include "bench/bench_result.h"
#include "bench/canvas_benchmap.h"
#include "canvas/MapView.h"
#include "model/UndoJournal.h"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace velmora;

// Peak memory of the map view showing the 10,000-device map in a 1920 x 1080 window.
int main(int argc, char *argv[])
{
    // The program's own memory policy, which its main() sets first.
    velmora::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    CanvasBenchMap map;
    UndoJournal journal;
    MapView view(&map.tables, &journal, map.folder.path());
    view.resize(1920, 1080);
    view.show();
    view.redrawMap();
    int steps = 0;
    QTimer stepper;
    // Zoom through the whole range and scroll, so every picture size is cached at least once.
    QObject::connect(&stepper, &QTimer::timeout, &view, [&] {
        if (steps < 17)
            view.zoomOut();
        else if (steps < 34)
            view.zoomIn();
        else if (steps < 40)
            view.wheelZoom(true, view.rect().center());
        else
            app.quit();
        view.repaint();
        ++steps;
    });
    stepper.start(0);
    app.exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    bench::printResult("peak_resident_memory", usage.ru_maxrss / 1024.0, "MB");
    return 0;
}
