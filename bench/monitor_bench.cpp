// Nonstop ping at scale. Run it inside a network namespace where 10.98.0.0/16 is local and answers (bench/run.sh
// makes one), so nothing leaves the machine. First a whole day of history for N elements (one sweep every 10 s,
// 8,640 sweeps) is written into a fresh file to see what 24 hours cost on disk and in memory, how fast an element's
// hour and day read back and how fast "Historie pingu" opens on a day; then N elements on the main window's map are
// swept every 10 s by "Ping nonstop", the window writing each sweep to its history. Prints "RESULT name value unit"
// lines.
//
//   monitor_bench [elements] [sweeps]       default 5,000 elements, 6 sweeps (one minute)
//   MONITOR_BENCH_MINUTES=10 monitor_bench  the long form: as many sweeps as the minutes hold (60 for 10 minutes)
#include "bench/bench_result.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "nettools/PingHistory.h"
#include "nettools/windows/PingHistoryWindow.h"
#include "nettools/PingMonitor.h"
#include "shell/MainWindow.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace velmora;

namespace {

constexpr int IntervalMs = 10000;
// A sweep that starts later than this after its time counts as late.
constexpr int LateMs = 1000;

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double largest(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

qint64 historyBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        bytes += QFileInfo(QDir(folder).filePath(PingHistory::fileName() + suffix)).size();
    return bytes;
}

// Resident memory of the process in MB ("VmRSS" or "VmHWM" of /proc/self/status).
double residentMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QList<Element> elementsOf(int count)
{
    QList<Element> elements;
    for (int i = 0; i < count; ++i) {
        Element element;
        element.id = i + 1;
        element.x = 40 + 60 * (i % 100);
        element.y = 40 + 60 * (i / 100);
        element.presnapoloha = true;
        element.jmeno = QStringLiteral("Pict%1").arg(i, 16, 16, QLatin1Char('0'));
        element.prvek = KindRouter;
        element.ip = QStringLiteral("10.98.%1.%2").arg(i / 250).arg(i % 250 + 1);
        elements.append(element);
    }
    return elements;
}

// The program as the user runs it: the main window (offscreen, shown) with N elements on its map and "Ping
// nonstop" switched on from its menu, for the given number of sweeps; the window writes each sweep to the history
// and shows the states on the map. Every element answers in the namespace, so each sweep must count all of them.
void liveSweeps(const QList<Element> &elements, int sweeps)
{
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    MainWindow window(folder.path(), &prompts);
    if (!window.startUp(QString()))
        return;
    for (const Element &element : elements)
        window.tables()->appendElement(element);
    window.resize(1280, 900);
    window.show();
    window.mapView()->redrawMap();
    QCoreApplication::processEvents();
    PingController *controller = window.networkTools()->pingController();

    QList<double> sweepMs, lateMs;
    int answeredMin = int(elements.size());
    int shortSweeps = 0;
    int lateSweeps = 0;
    QElapsedTimer wall;
    QDateTime previousStart;
    // Connected after the window's own handler, which has written the sweep to the history by then.
    QObject::connect(controller->monitor(), &PingMonitor::sweepCompleted, &window, [&](const SweepReport &report) {
        sweepMs << double(report.startedAt.msecsTo(report.endedAt));
        if (previousStart.isValid()) {
            const double late = double(previousStart.msecsTo(report.startedAt) - IntervalMs);
            lateMs << late;
            lateSweeps += late > LateMs ? 1 : 0;
        }
        previousStart = report.startedAt;
        answeredMin = qMin(answeredMin, report.answered);
        shortSweeps += report.answered < elements.size() ? 1 : 0;
        std::fprintf(stderr, "sweep %lld: %d/%d answered, %.0f ms\n", static_cast<long long>(sweepMs.size()),
                     report.answered, report.probed, sweepMs.constLast());
        if (sweepMs.size() >= sweeps) {
            window.findChild<QAction *>(QStringLiteral("MenuItem13"))->trigger();
            QCoreApplication::exit(0);
        }
    });
    const double cpuAtStart = bench::processCpuMs();
    wall.start();
    window.findChild<QAction *>(QStringLiteral("MenuItem13"))->trigger();
    if (controller->isNonstop())
        QCoreApplication::exec();
    const double cpuMs = bench::processCpuMs() - cpuAtStart;
    const qint64 wallMs = wall.elapsed();
    QString shown = window.mapView()->canvas()->pictureOverride(elements.constLast().jmeno);
    bench::printResult("live_sweep_ms", median(sweepMs), "ms");
    bench::printResult("live_sweep_max_ms", largest(sweepMs), "ms");
    bench::printResult("live_answered_min", answeredMin, "elements");
    bench::printResult("live_short_sweeps", shortSweeps, "sweeps");
    bench::printResult("live_late_sweeps", lateSweeps, "sweeps");
    bench::printResult("live_late_max_ms", largest(lateMs), "ms");
    bench::printResult("live_sweeps", double(sweepMs.size()), "sweeps");
    bench::printResult("live_map_shows_up", shown.endsWith(u"-ping-ok.bmp") ? 1 : 0, "");
    bench::printResult("live_history_disk_mb", historyBytes(window.runFolder()) / 1e6, "MB");
    bench::printResult("live_wall_s", wallMs / 1e3, "s");
    bench::printResult("live_cpu_s", cpuMs / 1e3, "s");
    bench::printResult("live_cores", wallMs > 0 ? cpuMs / wallMs : 0, "core");
}

// Opens "Historie pingu" on the element's day as the user does (the range chosen, then the element's menu item)
// until the chart is painted; median of three, wall and CPU.
void chartOpening(PingHistory &history, const QString &jmeno)
{
    PingHistoryWindow window([&history](const QString &name, const QDateTime &from) { return history.points(name, from); },
                             [&history](const QString &name) { return history.events(name); });
    window.rangeBox()->setCurrentIndex(1);
    QList<double> wallMs, cpuMs;
    for (int i = 0; i < 3; ++i) {
        window.hide();
        QCoreApplication::processEvents();
        QElapsedTimer wall;
        const double cpu = bench::processCpuMs();
        wall.start();
        window.showFor(jmeno, jmeno);
        window.repaint();
        wallMs << wall.nsecsElapsed() / 1e6;
        cpuMs << bench::processCpuMs() - cpu;
    }
    bench::printResult("chart_day_open_ms", median(wallMs), "ms");
    bench::printResult("chart_day_open_cpu_ms", median(cpuMs), "ms");
    bench::printResult("chart_day_answers", window.answerCount(), "points");
    bench::printResult("chart_day_outages", window.outageCount(), "outages");
}

// A day of history: most elements answer in a millisecond or two, a tenth are far away with jitter, and about
// one answer in a hundred is lost. The element the chart shows is down six times for five minutes each.
void dayOfHistory(const QList<Element> &elements)
{
    const double rssBefore = residentMb("VmRSS:");
    QTemporaryDir folder;
    PingHistory history;
    if (!history.open(folder.path()))
        return;
    constexpr int SweepsPerDay = 24 * 360;
    constexpr int OutageSweeps = 30;
    const QDateTime end = QDateTime::currentDateTime();
    QRandomGenerator random(42);
    QList<PingSample> samples(elements.size());
    for (int i = 0; i < elements.size(); ++i)
        samples[i].jmeno = elements.at(i).jmeno;
    const int probeIndex = int(elements.size()) / 2;
    const Element &probe = elements.at(probeIndex);
    QElapsedTimer write;
    write.start();
    for (int s = 0; s < SweepsPerDay; ++s) {
        SweepReport report;
        report.startedAt = end.addSecs(-10LL * (SweepsPerDay - s));
        for (int i = 0; i < samples.size(); ++i) {
            const bool far = i % 10 == 0;
            const bool lost = random.bounded(100) == 0;
            samples[i].rttMs = lost ? -1 : (far ? 20 + int(random.bounded(40)) : int(random.bounded(3)));
        }
        const int intoOutage = s % 1440 - 100;
        if (intoOutage >= 0 && intoOutage < OutageSweeps)
            samples[probeIndex].rttMs = -1;
        if (intoOutage == 2)
            report.changes.append({report.startedAt.addSecs(-20), probe.jmeno, probe.hostname, probe.ip, true, -1});
        if (intoOutage == OutageSweeps)
            report.changes.append({report.startedAt, probe.jmeno, probe.hostname, probe.ip, false, 10000 * OutageSweeps});
        report.samples = samples;
        QString error;
        if (!history.record(report, &error))
            std::fprintf(stderr, "sweep %d not recorded: %s\n", s, qPrintable(error));
    }
    const double writeS = write.nsecsElapsed() / 1e9;
    QElapsedTimer read;
    read.start();
    const qsizetype hour = history.points(probe.jmeno, end.addSecs(-3600)).size();
    const double hourMs = read.nsecsElapsed() / 1e6;
    read.restart();
    const qsizetype day = history.points(probe.jmeno, end.addSecs(-24 * 3600)).size();
    const double dayMs = read.nsecsElapsed() / 1e6;
    // What the history holds in memory once a day is written and read: its caches, SQLite's pages and the heap.
    const double rssAfter = residentMb("VmRSS:");
    bench::printResult("day_events", double(history.events().size()), "events");
    chartOpening(history, probe.jmeno);
    history.close();
    bench::printResult("day_write_s", writeS, "s");
    bench::printResult("day_write_per_sweep_ms", writeS * 1000 / SweepsPerDay, "ms");
    bench::printResult("day_disk_mb", historyBytes(folder.path()) / 1e6, "MB");
    bench::printResult("day_memory_mb", rssAfter - rssBefore, "MB");
    bench::printResult("hour_read_ms", hourMs, "ms");
    bench::printResult("hour_points", double(hour), "points");
    bench::printResult("day_read_ms", dayMs, "ms");
    bench::printResult("day_points", double(day), "points");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    int sweeps = argc > 2 ? QByteArray(argv[2]).toInt() : 6;
    const int minutes = qEnvironmentVariableIntValue("MONITOR_BENCH_MINUTES");
    if (minutes > 0)
        sweeps = minutes * 60000 / IntervalMs;
    const QList<Element> elements = elementsOf(qMax(1, count));
    // The day first, so that its memory is measured in a process that holds nothing else yet.
    dayOfHistory(elements);
    liveSweeps(elements, qMax(1, sweeps));
    bench::printResult("peak_resident_mb", residentMb("VmHWM:"), "MB");
    return 0;
}
