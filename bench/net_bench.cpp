// Times the network tools against silent targets. Run it through net_bench.sh, which makes the network
// namespace where every probed address exists and ignores echo requests.
#include "bench/bench_result.h"
#include "model/MapRecords.h"
#include "nettools/IcmpEngine.h"
#include "nettools/PingSweep.h"
#include "nettools/RangeAddresses.h"
#include "nettools/RangeSweep.h"
#include "nettools/TraceRoute.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace velmora;

namespace {

// Passes requests on to the engine and notes when the last one left, for "every request out within 0.1 s".
class SendClock : public IcmpProber
{
public:
    // Stands between PingSweep and the engine so that the time of each outgoing request can be
    // noted, while every other call is handed on unchanged.
    explicit SendClock(IcmpProber *inner) : m_inner(inner)
    {
        // Relays the engine's replies as its own, so PingSweep, which only knows this wrapper,
        // still sees every answer.
        connect(inner, &IcmpProber::replied, this, &IcmpProber::replied);
    }
    quint64 send(const EchoRequest &request) override
    {
        // Overwritten on every send, so after a sweep it holds the time of the last request out,
        // counted from clock.start() in the ping step.
        lastSendNs = clock.nsecsElapsed();
        return m_inner->send(request);
    }
    void cancel(quint64 ticket) override { m_inner->cancel(ticket); }
    QString unavailableReason() const override { return m_inner->unavailableReason(); }
    QString recheckAvailability() override { return m_inner->recheckAvailability(); }

    QElapsedTimer clock;
    qint64 lastSendNs = 0;

private:
    IcmpProber *m_inner;
};

struct Step
{
    const char *name;
    double limitSeconds;
    // The step must call done exactly once when it finishes; that call is what starts the timing
    // report and the next step.
    std::function<void(std::function<void()>)> run; // calls done() when finished
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    IcmpEngine engine;
    if (!engine.unavailableReason().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.unavailableReason()));
        return 1;
    }
    // Only the ping sweep goes through SendClock; the range sweep and traceroute talk to the
    // engine directly.
    RangeSweep rangeSweep(&engine);
    SendClock sendClock(&engine);
    PingSweep pingSweep(&sendClock);
    TraceRoute trace(&engine);
    QList<Element> elements;
    for (int i = 0; i < 1000; ++i) {
        Element element;
        element.jmeno = QStringLiteral("Pict%1").arg(i);
        element.prvek = KindRouter;
        // Spreads the 1000 addresses over four /24s: i = 999 gives 10.99.13.250.
        element.ip = QStringLiteral("10.99.%1.%2").arg(10 + i / 250).arg(i % 250 + 1);
        elements.append(element);
    }

    QList<Step> steps{
        {"range sweep /24, nothing answers", 0.5,
         [&](std::function<void()> done) {
             // Both range steps connect to the same rangeSweep; single-shot keeps the /24 step's
             // done from firing again when the /16 sweep finishes.
             QObject::connect(&rangeSweep, &RangeSweep::finished, &app, done, Qt::SingleShotConnection);
             rangeSweep.start(range::startValue(10, 99, 0, 0), 24);
         }},
        {"range sweep /16, nothing answers", 40.0,
         [&](std::function<void()> done) {
             QObject::connect(&rangeSweep, &RangeSweep::finished, &app, done, Qt::SingleShotConnection);
             rangeSweep.start(range::startValue(10, 99, 0, 0), 16);
         }},
        {"Ping 1x over 1000 silent elements", 0.6,
         [&](std::function<void()> done) {
             QObject::connect(
                 &pingSweep, &PingSweep::finished, &app,
                 [&sendClock, done] {
                     // Converts to seconds since the step started the clock, which is then checked
                     // against the 0.1 s limit.
                     const double lastOut = sendClock.lastSendNs / 1e9;
                     std::printf("%-40s %8.3f s  (limit 0.1 s) %s\n", "  last of its requests sent after", lastOut,
                                 lastOut <= 0.1 ? "ok" : "TOO SLOW");
                     bench::printResult("ping_1x_last_request_out", lastOut, "s");
                     done();
                 },
                 Qt::SingleShotConnection);
             sendClock.clock.start();
             pingSweep.start(elements);
         }},
        {"traceroute to a silent host", 6.0,
         [&](std::function<void()> done) {
             QObject::connect(&trace, &TraceRoute::reportReady, &app, done, Qt::SingleShotConnection);
             trace.trace(QStringLiteral("PictSilent"), QStringLiteral("10.99.200.200"));
         }},
    };

    // Steps named on the command line (as in their RESULT lines) run alone; no names run them all.
    const QStringList chosen = app.arguments().mid(1);
    // Names are matched against the same resultName form printed in RESULT lines, so a name from
    // the output can be passed back in.
    if (!chosen.isEmpty())
        steps.removeIf(
            [&](const Step &step) { return !chosen.contains(QString::fromLatin1(bench::resultName(step.name))); });

    int failures = 0;
    int index = 0;
    QElapsedTimer clock;
    // Each call first reports the step that just ended (index - 1), then starts the next, so the
    // steps run strictly one after another.
    std::function<void()> next = [&] {
        if (index > 0) {
            const Step &step = steps.at(index - 1);
            const double seconds = clock.nsecsElapsed() / 1e9;
            const bool ok = seconds <= step.limitSeconds;
            failures += ok ? 0 : 1;
            std::printf("%-40s %8.3f s  (limit %.1f s) %s\n", step.name, seconds, step.limitSeconds,
                        ok ? "ok" : "TOO SLOW");
            std::fflush(stdout);
            bench::printResult(bench::resultName(step.name), seconds, "s");
        }
        // Exits with the number of over-limit steps as the status; if the filter left no steps,
        // this exits with 0 at once.
        if (index == steps.size()) {
            app.exit(failures);
            return;
        }
        const Step &step = steps.at(index++);
        clock.start();
        // done only queues next, so the following step starts from the event loop rather than
        // inside the finished signal of the step before.
        step.run([&] { QTimer::singleShot(0, &app, next); });
    };
    // Queued, so the first step starts only once exec() is running.
    QTimer::singleShot(0, &app, next);
    return app.exec();
}
