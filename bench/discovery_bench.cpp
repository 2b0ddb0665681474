// Network discovery: the dot layout of 1,000 new elements, and a walk of a generated three-tier lab whose
// devices answer each command after 0.5 s, with the default number of sessions and then one device at a time.
// The walk moves into a network namespace of its own, where every lab device is a 127.x address served by one
// test sshd, so no traffic leaves the machine. Needs root, sshd and plink, like the discovery tests.
// Usage: discovery_bench [devices (200)] [devices for the one-by-one walk (20; 0 skips it)]
#include "automation/discovery/DiscoveryLayout.h"
#include "automation/discovery/NetworkDiscovery.h"
#include "automation/lab/NeighbourLab.h"
#include "bench/bench_result.h"
#include "tests/discovery/LabSshd.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

using namespace velmora;
using namespace velmora::discovery;

namespace {

void layoutBenchmark()
{
    LayoutInput in;
    QRandomGenerator random(11);
    for (int i = 1; i <= 1000; ++i) {
        in.nodes.append(i);
        const int up = i == 1 ? 0 : 1 + int(random.bounded(qMax(1, i - 1)));
        in.rank.insert(i, up ? in.rank.value(up) + 1 : 0);
        if (up)
            in.edges.append({up, i});
        if (i % 25 == 0)
            in.edges.append({i, 1 + int(random.bounded(i))});
    }
    QElapsedTimer timer;
    timer.start();
    const QHash<int, QPoint> at = layoutNewElements(in);
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("layout of %lld new elements: %.0f ms (target 1000 ms)\n", qlonglong(at.size()), ms);
    bench::printResult("discovery_layout_1000_elements", ms, "ms");
}

// CPU seconds of this process and of the children it has reaped (plink and fingerprint.sh): the program's side.
double ownSideCpuSeconds()
{
    double seconds = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// Busy CPU seconds of the whole machine: the walk's both ends (plink, the test sshd, the lab's answer script).
double machineBusySeconds()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return double(user + nice + system + irq + softirq) / double(sysconf(_SC_CLK_TCK));
}

// Cores, distribution switches (each on both cores) and access switches (ten per distribution switch).
lab::LabTopology threeTier(int devices)
{
    QString text;
    const int cores = 2;
    const int distribution = qMax(1, (devices - cores) / 11);
    const auto address = [](int i) { return QStringLiteral("127.1.%1.%2").arg(i / 250).arg(i % 250 + 1); };
    for (int i = 0; i < devices; ++i) {
        const QString name = i < cores ? QStringLiteral("core%1").arg(i + 1)
                             : i < cores + distribution ? QStringLiteral("dist%1").arg(i - cores + 1)
                                                         : QStringLiteral("acc%1").arg(i - cores - distribution + 1);
        text += QStringLiteral("device %1 ios %2\n").arg(name, address(i));
    }
    text += QStringLiteral("link core1 TenGigabitEthernet1/1/1 core2 TenGigabitEthernet1/1/1\n");
    for (int d = 1; d <= distribution; ++d) {
        for (int c = 1; c <= cores; ++c)
            text += QStringLiteral("link core%1 TenGigabitEthernet1/0/%2 dist%2 TenGigabitEthernet1/1/%1\n").arg(c).arg(d);
    }
    for (int a = 1; a <= devices - cores - distribution; ++a) {
        const int d = 1 + (a - 1) % distribution;
        text += QStringLiteral("link dist%1 GigabitEthernet1/0/%2 acc%3 GigabitEthernet1/0/49\n")
                    .arg(d)
                    .arg(1 + (a - 1) / distribution)
                    .arg(a);
    }
    lab::LabTopology t;
    QString error;
    if (!lab::readTopology(text, &t, &error))
        std::fprintf(stderr, "lab: %s\n", qPrintable(error));
    return t;
}

// Starts a walk from the first core; done gets the seconds it took and how many devices answered.
NetworkDiscovery *startWalk(const RunnerConfig &config, int sessions, int maxDevices,
                            std::function<void(double, int)> done)
{
    auto *discovery = new NetworkDiscovery(config);
    DiscoveryOptions o;
    o.seeds = {QStringLiteral("127.1.0.1")};
    o.maxHops = 3;
    o.maxDevices = maxDevices;
    o.sessions = sessions;
    o.credentials = {{QStringLiteral("lab"), test::TestSshd::user(), test::TestSshd::password()}};
    auto *timer = new QElapsedTimer;
    timer->start();
    QObject::connect(discovery, &NetworkDiscovery::finished, discovery, [discovery, timer, done] {
        const double seconds = timer->nsecsElapsed() / 1e9;
        delete timer;
        int answered = 0;
        for (const DiscoveredDevice &d : discovery->result().devices())
            answered += d.state == DeviceState::Answered ? 1 : 0;
        discovery->deleteLater();
        done(seconds, answered);
    });
    discovery->start(o);
    return discovery;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int oneByOne = argc > 2 ? QByteArray(argv[2]).toInt() : 20;
    layoutBenchmark();

    if (!test::LabSshd::enterOwnNetwork()) {
        std::printf("walk skipped: needs a network namespace of its own (root and unshare)\n");
        return 0;
    }
    test::LabSshd lab;
    lab.setPort(22);
    QString whyNot;
    if (!lab.start(&whyNot)) {
        std::printf("walk skipped: %s\n", qPrintable(whyNot));
        return 0;
    }
    const lab::LabTopology t = threeTier(devices);
    lab.serveLab(t, 500);
    test::ProgramFolder folder;
    QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), folder.filePath(QStringLiteral("fingerprint.sh")));
    QFile::setPermissions(folder.filePath(QStringLiteral("fingerprint.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RunnerConfig config;
    config.programDir = folder.path();

    const int total = int(t.devices.size());
    const auto finish = [] { QCoreApplication::exit(0); };
    const auto oneByOneWalk = [&, finish] {
        if (oneByOne <= 0)
            return finish();
        // Keys are cached now, as in the second walk of a day; the one-by-one walk stops after a few devices.
        startWalk(config, 1, oneByOne, [total, finish](double serial, int answered) {
            std::printf("one by one, first %d devices: %.1f s, about %.1f s for all %d\n", answered, serial,
                        answered ? serial / answered * total : 0.0, total);
            bench::printResult("discovery_walk_one_by_one_per_device", answered ? serial / answered : 0.0, "s");
            finish();
        });
    };
    const double ownBefore = ownSideCpuSeconds();
    const double busyBefore = machineBusySeconds();
    startWalk(config, 16, 500, [total, oneByOneWalk, ownBefore, busyBefore](double parallel, int answered) {
        const double own = ownSideCpuSeconds() - ownBefore;
        const double busy = machineBusySeconds() - busyBefore;
        std::printf("walk of %d devices, 0.5 s per command, 16 sessions: %.1f s, %d answered (target 20 s); "
                    "CPU %.1f s on the machine, %.1f s of it the program and plink\n",
                    total, parallel, answered, busy, own);
        bench::printResult("discovery_walk_three_tier_16_sessions", parallel, "s");
        bench::printResult("discovery_walk_devices", total, "devices");
        bench::printResult("discovery_walk_cpu_s", busy, "s");
        bench::printResult("discovery_walk_own_cpu_s", own, "s");
        oneByOneWalk();
    });
    return app.exec();
}
