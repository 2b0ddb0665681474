// Times saveMapFile and loadMapFile on generated maps of 1,000, 10,000 and 100,000 elements (as many links), and
// loadMapFile with the digest that "Otevřít" keeps (the whole open command apart from the window).
#include "app/ProcessMemory.h"
#include "bench/bench_result.h"
#include "model/MapFile.h"
#include "model/MapTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Used when no -r argument is given; median then takes the third of five sorted runs.
constexpr int DefaultRepeats = 5;

// Elements that are not text notes cycle through these six kinds by i % 6, and links through the
// four link kinds by i % 4.
const int DeviceKinds[] = {KindRouter, KindSwitch, KindAccessPoint, KindPc, KindServer, KindPrinter};
const int LinkKinds[] = {LinkCopper, LinkFibre, LinkWireless, LinkEtherChannel};

// Fills both lists with count elements and count links, one link per element whose id equals its
// source element's id. Every 50th element (i % 50 == 49) is a text note, so 1,000 elements give 20
// notes, which get no IP, caption CaptionText and url "18". Devices sit 300 to a row, 90 units
// apart, so i = 301 lands at (90, 90).
void generate(int count, QList<Element> &elements, QList<Link> &links)
{
    elements.clear();
    links.clear();
    for (int i = 0; i < count; ++i) {
        Element e;
        e.id = i + 1;
        const bool text = i % 50 == 49;
        e.jmeno = newElementName(text);
        e.prvek = text ? int(KindText) : DeviceKinds[i % 6];
        e.x = (i % 300) * 90;
        e.y = (i / 300) * 90;
        e.hostname = text ? u"Poznámka¬%1|řádek¬2"_s.arg(i) : u"device-%1"_s.arg(i);
        // The index is split into three bytes: i = 70,000 gives 127.1.17.112.
        e.ip = text ? QString() : u"127.%1.%2.%3"_s.arg((i >> 16) & 255).arg((i >> 8) & 255).arg(i & 255);
        e.nadpis = text ? int(CaptionText) : i % 4;
        e.url = text ? u"18"_s : QString();
        e.propojeIndex = 1;
        e.presnapoloha = true;
        elements.append(e);
        Link l;
        l.id = e.id;
        // The target always falls in 1..count; for count 1,000, i = 0 links to element 2 and i =
        // 999 to element 995.
        l.idCile = (i * 7 + 1) % count + 1;
        l.typ = LinkKinds[i % 4];
        l.intloc = u"Gi1/0/%1"_s.arg(i % 48 + 1);
        // Every third link has no remote interface name, so both empty and filled names go through
        // save and load.
        l.intrem = i % 3 == 0 ? QString() : u"Fa0/%1"_s.arg(i % 24 + 1);
        links.append(l);
    }
}

// CPU time of this process: unlike wall time it does not grow when other work shares the cores.
double cpuMs()
{
    timespec now{};
    // Seconds and nanoseconds are folded into one millisecond figure.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Sorting the by-value copy leaves the caller's list alone; an even count returns the upper of the
// two middle values. The list must not be empty, which holds because repeats is at least 1.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    // The program's own memory policy, which its main() sets first.
    velmora::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    MapTables tables;
    QString error;
    // The tables live in the temporary directory, which is removed when dir is destroyed at the
    // end of main.
    if (!dir.isValid() || !tables.create(dir.filePath(u"Data"_s), &error)) {
        std::fprintf(stderr, "cannot create tables: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("%-9s %-9s %-8s %-13s %-13s %-13s %-13s %-13s %-13s\n", "elements", "links", "file MB", "save wall ms",
                "save CPU ms", "load wall ms", "load CPU ms", "load us/elem", "open CPU ms");
    // Sizes and repeats may be named on the command line, so that a profiler run times only what matters.
    QList<int> counts;
    int repeats = DefaultRepeats;
    for (const QString &argument : app.arguments().mid(1)) {
        const bool isRepeats = argument.startsWith(u"-r"_s);
        // "-r10" sets ten repeats and "5000" adds a size; text that does not parse, zero or a
        // negative number gives 0 here and ends the program with exit code 2.
        const int value = (isRepeats ? argument.mid(2) : argument).toInt();
        if (value <= 0) {
            std::fprintf(stderr, "usage: bench_mapfile [-rREPEATS] [elements...]\n");
            return 2;
        }
        if (isRepeats)
            repeats = value;
        else
            counts.append(value);
    }
    if (counts.isEmpty())
        counts = {1000, 10000, 100000};
    bool ok = true;
    for (const int count : std::as_const(counts)) {
        QList<Element> elements;
        QList<Link> links;
        generate(count, elements, links);
        // The tables are filled once per size, so every repeat saves and loads the same content.
        if (!tables.replaceAll(elements, links, &error)) {
            std::fprintf(stderr, "cannot fill tables: %s\n", qPrintable(error));
            return 1;
        }
        // Waiting for the background copy after filling keeps it out of the first save's time.
        tables.waitForCheckpoint();
        const QString path = dir.filePath(u"map-%1.kavix"_s.arg(count));
        QList<double> saves, loads, saveCpu, loadCpu, opens, openCpu;
        for (int r = 0; r < repeats; ++r) {
            QElapsedTimer timer;
            timer.start();
            double cpu = cpuMs();
            // Calling saveMapFile before the && makes it run in every repeat even after an earlier
            // failure; a failed save is still timed and only turns the exit code to 1.
            ok = saveMapFile(tables, path, &error) && ok;
            saves.append(timer.nsecsElapsed() / 1e6);
            saveCpu.append(cpuMs() - cpu);

            timer.start();
            cpu = cpuMs();
            const MapLoadResult loaded = loadMapFile(tables, path);
            loads.append(timer.nsecsElapsed() / 1e6);
            loadCpu.append(cpuMs() - cpu);
            // The tables copy their log into their files in the background while the window draws the map; the
            // next measurement starts once that copy has ended, so it does not count it.
            tables.waitForCheckpoint();
            // Each element carries one link, so a complete load reports count elements and count
            // links.
            if (!loaded.ok() || loaded.elementCount != count || loaded.linkCount != count) {
                std::fprintf(stderr, "load failed: %s\n", qPrintable(loaded.message));
                return 1;
            }

            timer.start();
            cpu = cpuMs();
            QByteArray digest;
            const MapLoadResult opened = loadMapFile(tables, path, &digest);
            opens.append(timer.nsecsElapsed() / 1e6);
            openCpu.append(cpuMs() - cpu);
            tables.waitForCheckpoint();
            // An empty digest counts as a failed open, just as a load error does.
            if (!opened.ok() || digest.isEmpty()) {
                std::fprintf(stderr, "open failed: %s\n", qPrintable(opened.message));
                return 1;
            }
        }
        // The per-element column turns median load milliseconds into microseconds per element: 50
        // ms for 10,000 elements prints 5.00.
        std::printf("%-9d %-9d %-8.1f %-13.1f %-13.1f %-13.1f %-13.1f %-13.2f %-13.1f\n", count, count,
                    QFileInfo(path).size() / 1e6, median(saves), median(saveCpu), median(loads), median(loadCpu),
                    median(loads) * 1000 / count, median(openCpu));
        // The size becomes each result name's suffix, such as save_wall_10000.
        const QByteArray size = QByteArray::number(count);
        bench::printResult("save_wall_" + size, median(saves), "ms");
        bench::printResult("save_cpu_" + size, median(saveCpu), "ms");
        bench::printResult("load_wall_" + size, median(loads), "ms");
        bench::printResult("load_cpu_" + size, median(loadCpu), "ms");
        bench::printResult("open_wall_" + size, median(opens), "ms");
        bench::printResult("open_cpu_" + size, median(openCpu), "ms");
        bench::printResult("file_size_" + size, QFileInfo(path).size() / 1e6, "MB");
    }
    return ok ? 0 : 1;
}
