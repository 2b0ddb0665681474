#include "app/ProcessMemory.h"
#include "bench/bench_result.h"
#include "bench/canvas_benchmap.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/UndoJournal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velmora;
using velmora::bench::printResult;
using velmora::bench::resultName;

namespace {

QImage *windowImage = nullptr;

// The map as the window shows it, painted into an image the size of the canvas.
void paintWindow(MapView &view)
{
    QPainter painter(windowImage);
    view.canvas()->paintMap(painter, windowImage->size());
}

// Median and maximum of a step that ends in a painted window.
void report(const char *what, int runs, const std::function<void()> &step, MapView &view)
{
    QList<double> times;
    QList<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuBefore = bench::processCpuMs();
        timer.start();
        step();
        paintWindow(view);
        times.append(timer.nsecsElapsed() / 1e6);
        cpu.append(bench::processCpuMs() - cpuBefore);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    printResult(resultName(what) + "_cpu_median", cpu.at(cpu.size() / 2), "ms");
    std::printf("%-44s median %7.2f ms   max %7.2f ms\n", what, times.at(times.size() / 2), times.last());
    printResult(resultName(what) + "_median", times.at(times.size() / 2), "ms");
    printResult(resultName(what) + "_max", times.last(), "ms");
}

void click(QWidget *target, const QPoint &point)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, target->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

} // namespace

// The map view in a shown 1920 x 1080 window over a big map (100,000 devices unless a count is given): the time
// until the window is first drawn, zoom and scroll steps, clicks, a redraw after an edit, and peak memory.
int main(int argc, char *argv[])
{
    // The program's own memory policy, which its main() sets first.
    velmora::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    const int devices = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    CanvasBenchMap map(devices);
    UndoJournal journal;
    // The tables and the building of the map alone, before any view exists: the part of the peak not the view's.
    rusage built{};
    getrusage(RUSAGE_SELF, &built);
    std::printf("%-44s %7.1f MB\n", "peak resident memory, map built, no view", built.ru_maxrss / 1024.0);
    printResult("peak_resident_memory_before_view", built.ru_maxrss / 1024.0, "MB");

    QElapsedTimer start;
    const double cpuAtStart = bench::processCpuMs();
    start.start();
    MapView view(&map.tables, &journal, map.folder.path());
    view.resize(1920, 1080);
    view.show();
    QImage window(view.canvas()->size(), QImage::Format_ARGB32_Premultiplied);
    windowImage = &window;
    view.redrawMap();
    paintWindow(view);
    const double drawn = start.nsecsElapsed() / 1e6;
    std::printf("%-44s %7.2f ms\n", "window drawn after start (tables loaded)", drawn);
    printResult("window_drawn_after_start", drawn, "ms");
    printResult("window_drawn_after_start_cpu", bench::processCpuMs() - cpuAtStart, "ms");

    report(
        "zoom step (Zoom - then Zoom +)", 10, [&] { (view.view().zoom > 0.5 ? view.zoomOut() : view.zoomIn()); }, view);
    report(
        "scroll step", 20, [&, i = 0]() mutable { view.scrollBy(QPoint((i++ % 2) ? -1 : 1, 0)); }, view);
    MapCanvas *canvas = view.canvas();
    report(
        "click on an element and on empty canvas", 20,
        // The first device's picture, then the gap between two grid columns.
        [&, i = 0]() mutable { click(canvas, (i++ % 2) ? QPoint(175, 500) : QPoint(135, 35)); }, view);
    report(
        "redraw after an edit (one element moved)", 20,
        [&] {
            Element moved = *map.tables.elementById(1);
            moved.x = moved.x == 0 ? 5 : 0;
            map.tables.updateElement(moved);
            view.redrawMap();
        },
        view);
    ViewState zoomed = view.view();
    view.setZoom(0.3);
    report(
        "full redraw at 30 %", 20, [&] { view.redrawMap(); }, view);
    view.setZoom(zoomed.zoom);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-44s %7.1f MB\n", "peak resident memory", usage.ru_maxrss / 1024.0);
    printResult("peak_resident_memory", usage.ru_maxrss / 1024.0, "MB");
    return 0;
}
