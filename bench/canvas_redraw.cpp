/*
 * Times full redraws of a 1920 × 1080 MapCanvas over the 10,000-device bench map; the canvas is
 * never shown and paints into an image. The first placement and first paint are timed once on
 * their own, then report runs thirty redraws for each view setting (zoom, captions, scroll). After
 * that, table edits force the canvas to reread its tables, and a second map with interface names
 * on every link is timed at three zooms. Each setting prints a table line and RESULT lines named
 * through resultName.
 */
#include "app/ProcessMemory.h"
#include "bench/bench_result.h"
#include "bench/canvas_benchmap.h"
#include "canvas/MapCanvas.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace velmora;
using velmora::bench::printResult;
using velmora::bench::resultName;

namespace {

// Milliseconds of one full redraw: place every item and paint the whole window into an image.
double redrawOnce(MapCanvas &canvas, QImage &window)
{
    QElapsedTimer timer;
    timer.start();
    canvas.redrawMap();
    QPainter painter(&window);
    canvas.paintMap(painter, window.size());
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

// Wall and CPU times are sorted separately, so the CPU median need not come from the same run as
// the wall median; with 30 runs the median is the sixteenth value and the maximum the last.
void report(const char *what, MapCanvas &canvas, QImage &window)
{
    QList<double> times;
    QList<double> cpu;
    for (int i = 0; i < 30; ++i) {
        const double cpuBefore = bench::processCpuMs();
        times.append(redrawOnce(canvas, window));
        cpu.append(bench::processCpuMs() - cpuBefore);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    // resultName turns "full redraw at 30 %" into full_redraw_at_30, so this writes
    // full_redraw_at_30_cpu_median.
    printResult(resultName(what) + "_cpu_median", cpu.at(cpu.size() / 2), "ms");
    std::printf("%-40s median %6.2f ms   max %6.2f ms\n", what, times.at(times.size() / 2), times.last());
    printResult(resultName(what) + "_median", times.at(times.size() / 2), "ms");
    printResult(resultName(what) + "_max", times.last(), "ms");
}

} // namespace

int main(int argc, char *argv[])
{
    // The program's own memory policy, which its main() sets first.
    velmora::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    CanvasBenchMap map;
    MapCanvas canvas(&map.tables, map.folder.path());
    canvas.resize(1920, 1080);
    QImage window(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    QElapsedTimer first;
    first.start();
    const double firstCpu = bench::processCpuMs();
    // Only placement is timed here; painting is measured next.
    canvas.redrawMap();
    const double firstRedraw = first.nsecsElapsed() / 1e6;
    std::printf("%-40s %6.2f ms\n", "first redraw (10,000 records shown)", firstRedraw);
    printResult("first_redraw", firstRedraw, "ms");
    printResult("first_redraw_cpu", bench::processCpuMs() - firstCpu, "ms");

    // The first paint loads the fonts and decodes the pictures; it is timed on its own.
    const double firstPaint = redrawOnce(canvas, window);
    std::printf("%-40s %6.2f ms\n", "first paint (fonts, pictures, captions)", firstPaint);
    printResult("first_paint", firstPaint, "ms");
    // A copy of the canvas's view; each change is applied with setView before the next report.
    ViewState view = canvas.view();
    report("full redraw at 100 %", canvas, window);
    view.zoom = 0.3;
    canvas.setView(view);
    // One untimed redraw after the zoom change keeps the first redraw at 30 % out of the thirty
    // timed runs.
    redrawOnce(canvas, window);
    report("full redraw at 30 %", canvas, window);
    view.showHostnames = view.showIPs = false;
    canvas.setView(view);
    report("full redraw at 30 %, captions off", canvas, window);
    view.showHostnames = view.showIPs = true;
    view.zoom = 1.0;
    view.scrollX = 35;
    view.scrollY = 35;
    canvas.setView(view);
    report("full redraw at 100 %, scrolled to the end", canvas, window);

    // A table change makes the canvas read both tables again before the next redraw.
    QList<double> reread;
    QList<double> rereadCpu;
    for (int i = 0; i < 10; ++i) {
        const double cpuBefore = bench::processCpuMs();
        // The element moves one unit per pass, from x = 0 to 10 after ten passes, so every pass is
        // a real change. Wall time covers only the redraw; the CPU time also counts reading and
        // updating the element.
        Element moved = *map.tables.elementById(1);
        moved.x += 1;
        map.tables.updateElement(moved);
        reread.append(redrawOnce(canvas, window));
        rereadCpu.append(bench::processCpuMs() - cpuBefore);
    }
    std::sort(reread.begin(), reread.end());
    std::sort(rereadCpu.begin(), rereadCpu.end());
    // Ten runs, so the median is the sixth sorted value.
    printResult("redraw_after_an_edit_cpu_median", rereadCpu.at(rereadCpu.size() / 2), "ms");
    std::printf("%-40s median %6.2f ms   max %6.2f ms\n", "redraw after an edit (tables read again)",
                reread.at(reread.size() / 2), reread.last());
    printResult("redraw_after_an_edit_median", reread.at(reread.size() / 2), "ms");
    printResult("redraw_after_an_edit_max", reread.last(), "ms");

    // The same map with interface names on every link, shown at both ends.
    CanvasBenchMap named(10000, true);
    MapCanvas namedCanvas(&named.tables, named.folder.path());
    namedCanvas.resize(1920, 1080);
    ViewState namedView = namedCanvas.view();
    namedView.showInterfaces = true;
    namedCanvas.setView(namedView);
    redrawOnce(namedCanvas, window);
    report("full redraw at 100 % with interface names", namedCanvas, window);
    namedView.zoom = 0.5; // the smallest zoom that shows the names
    namedCanvas.setView(namedView);
    redrawOnce(namedCanvas, window);
    report("full redraw at 50 % with interface names", namedCanvas, window);
    // showInterfaces stays set below 0.5, so this times names being asked for at a zoom too small
    // to show them.
    namedView.zoom = 0.3;
    namedCanvas.setView(namedView);
    redrawOnce(namedCanvas, window);
    report("full redraw at 30 % with interface names on", namedCanvas, window);
    return 0;
}
