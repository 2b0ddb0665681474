// Nonstop ping at scale. Run it inside a network namespace where 10.98.0.0/16 is local and answers (bench/run.sh
// makes one), so nothing leaves the machine. First N elements are swept by the monitor every 10 s over the ICMP
// engine, each sweep written to the history as the program does; then a whole day of history for N elements (one
// sweep every 10 s, 8,640 sweeps) is written into a fresh file to see what 24 hours cost on disk and how fast an
// element's hour and day read back. Prints "RESULT name value unit" lines.
#include "bench/bench_result.h"
#include "nettools/IcmpEngine.h"
#include "nettools/PingHistory.h"
#include "nettools/PingMonitor.h"
#include "nettools/PingSweep.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace velmora;

namespace {

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

qint64 historyBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        bytes += QFileInfo(QDir(folder).filePath(PingHistory::fileName() + suffix)).size();
    return bytes;
}

QList<Element> elementsOf(int count)
{
    QList<Element> elements;
    for (int i = 0; i < count; ++i) {
        Element element;
        element.jmeno = QStringLiteral("Pict%1").arg(i, 16, 16, QLatin1Char('0'));
        element.prvek = KindRouter;
        element.ip = QStringLiteral("10.98.%1.%2").arg(i / 250).arg(i % 250 + 1);
        elements.append(element);
    }
    return elements;
}

// N elements swept every 10 s for the given number of sweeps, each written to the history.
void liveSweeps(const QList<Element> &elements, int sweeps)
{
    IcmpEngine engine;
    if (!engine.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.unavailableReason()));
        return;
    }
    PingSweep sweep(&engine);
    PingMonitor monitor(&sweep, [&elements] { return elements; });
    monitor.setIntervalMs(10000);
    QTemporaryDir folder;
    PingHistory history;
    if (!history.open(folder.path()))
        return;
    QList<double> sweepMs, recordMs;
    int answered = 0;
    QElapsedTimer wall;
    double cpuAtStart = 0;
    QObject::connect(&monitor, &PingMonitor::sweepCompleted, &monitor, [&](const SweepReport &report) {
        sweepMs << double(report.startedAt.msecsTo(report.endedAt));
        QElapsedTimer write;
        write.start();
        history.record(report);
        recordMs << write.nsecsElapsed() / 1e6;
        answered = report.answered;
        if (sweepMs.size() >= sweeps) {
            monitor.stop();
            QCoreApplication::exit(0);
        }
    });
    cpuAtStart = bench::processCpuMs();
    wall.start();
    monitor.start();
    QCoreApplication::exec();
    const double cpuMs = bench::processCpuMs() - cpuAtStart;
    bench::printResult("live_sweep_ms", median(sweepMs), "ms");
    bench::printResult("live_record_ms", median(recordMs), "ms");
    bench::printResult("live_answered", answered, "elements");
    bench::printResult("live_sweeps", sweepMs.size(), "sweeps");
    bench::printResult("live_cores", wall.elapsed() > 0 ? cpuMs / wall.elapsed() : 0, "core");
}

// A day of history: most elements answer in a millisecond or two, a tenth are far away with jitter, and about
// one answer in a hundred is lost.
void dayOfHistory(const QList<Element> &elements)
{
    QTemporaryDir folder;
    PingHistory history;
    if (!history.open(folder.path()))
        return;
    constexpr int SweepsPerDay = 24 * 360;
    const QDateTime end = QDateTime::currentDateTime();
    QRandomGenerator random(42);
    QList<PingSample> samples(elements.size());
    for (int i = 0; i < elements.size(); ++i)
        samples[i].jmeno = elements.at(i).jmeno;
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
        report.samples = samples;
        history.record(report);
    }
    const double writeS = write.nsecsElapsed() / 1e9;
    const QString probe = elements.at(elements.size() / 2).jmeno;
    QElapsedTimer read;
    read.start();
    const qsizetype hour = history.points(probe, end.addSecs(-3600)).size();
    const double hourMs = read.nsecsElapsed() / 1e6;
    read.restart();
    const qsizetype day = history.points(probe, end.addSecs(-24 * 3600)).size();
    const double dayMs = read.nsecsElapsed() / 1e6;
    history.close();
    bench::printResult("day_write_s", writeS, "s");
    bench::printResult("day_write_per_sweep_ms", writeS * 1000 / SweepsPerDay, "ms");
    bench::printResult("day_disk_mb", historyBytes(folder.path()) / 1e6, "MB");
    bench::printResult("hour_read_ms", hourMs, "ms");
    bench::printResult("hour_points", double(hour), "points");
    bench::printResult("day_read_ms", dayMs, "ms");
    bench::printResult("day_points", double(day), "points");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int sweeps = argc > 2 ? QByteArray(argv[2]).toInt() : 6;
    const QList<Element> elements = elementsOf(qMax(1, count));
    liveSweeps(elements, qMax(1, sweeps));
    dayOfHistory(elements);
    return 0;
}
