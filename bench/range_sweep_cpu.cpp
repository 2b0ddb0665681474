// CPU of the program during "Ping rozsahu" over a range where every address answers. Run it inside a network
// namespace where the range is local and echo is answered (bench/run.sh makes one), so nothing leaves the machine.
// First the sweep alone (RangeSweep over the ICMP engine, no window), then the same sweep driven through the main
// window's "Ping rozsahu" dialog, offscreen, as the user starts it. Prints "RESULT name value unit" lines.
#include "nettools/IcmpEngine.h"
#include "nettools/RangeAddresses.h"
#include "nettools/RangeSweep.h"
#include "nettools/windows/RangePingDialog.h"
#include "shell/MainWindow.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <sys/resource.h>

#include <cstdio>

using namespace velmora;

namespace {

// User plus system CPU seconds of the whole process, all threads.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Measured
{
    double wall = 0;
    double cpu = 0;
    qsizetype found = 0;
};

// Runs the event loop from start() until the sweep ends, measuring wall and process CPU time in between.
template <typename Start, typename Found> Measured measure(RangeSweep *sweep, Start start, Found found)
{
    Measured m;
    QElapsedTimer wall;
    // exit(), not quit(): quit() would close the windows too, and closing the dialog empties its list.
    const auto ended = QObject::connect(sweep, &RangeSweep::finished, qApp, [] { QCoreApplication::exit(0); });
    const double cpu = processCpuSeconds();
    wall.start();
    start();
    if (sweep->isRunning())
        QCoreApplication::exec();
    m.wall = wall.nsecsElapsed() / 1e9;
    m.cpu = processCpuSeconds() - cpu;
    QObject::disconnect(ended);
    m.found = found();
    return m;
}

void report(const char *name, const Measured &m)
{
    std::printf("RESULT %s_wall %.3f s\n", name, m.wall);
    std::printf("RESULT %s_cpu %.3f s\n", name, m.cpu);
    std::printf("RESULT %s_cores %.3f core\n", name, m.wall > 0 ? m.cpu / m.wall : 0.0);
    std::printf("RESULT %s_found %lld hosts\n", name, static_cast<long long>(m.found));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QHostAddress network(args.size() > 1 ? args.at(1) : QStringLiteral("10.98.0.0"));
    const int prefix = args.size() > 2 ? args.at(2).toInt() : 16;
    const quint32 first = network.toIPv4Address();
    const QString tag = QStringLiteral("range_sweep_answering_p%1").arg(prefix);

    // The sweep alone: what probing and collecting the answers costs without any window.
    {
        IcmpEngine engine;
        if (!engine.unavailableReason().isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(engine.unavailableReason()));
            return 1;
        }
        RangeSweep sweep(&engine);
        const Measured alone = measure(
            &sweep,
            [&] {
                sweep.start(range::startValue(first >> 24, first >> 16 & 255, first >> 8 & 255, first & 255), prefix);
            },
            [&] { return sweep.found().size(); });
        report(qPrintable(tag + QStringLiteral("_sweep_only")), alone);
    }

    // The same sweep from the main window's menu, in the dialog, as the user runs it.
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    MainWindow window(folder.path(), &prompts);
    if (!window.startUp(QString()))
        return 1;
    window.show();
    window.findChild<QAction *>(QStringLiteral("MenuItem25"))->trigger();
    auto *dialog = window.findChild<RangePingDialog *>(QStringLiteral("TForm6"));
    if (!dialog || !dialog->isVisible()) {
        std::fprintf(stderr, "the range dialog did not open\n");
        return 1;
    }
    for (int i = 0; i < 4; ++i)
        dialog->octetBox(i)->setValue(int(first >> (24 - 8 * i) & 255));
    dialog->maskBox()->setCurrentIndex(dialog->maskBox()->findText(QStringLiteral("/%1").arg(prefix)));
    const Measured inWindow = measure(
        dialog->sweep(), [&] { dialog->pingButton()->click(); }, [&] { return dialog->hostList()->count(); });
    report(qPrintable(tag + QStringLiteral("_window")), inWindow);
    dialog->reject();
    return 0;
}
