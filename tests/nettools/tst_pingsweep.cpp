/*
 * Checks the ping tools against a test::FakeProber, which answers only where a test has set a
 * reply. The tests cover the kind-to-picture table, a one-off PingSweep over a list of elements,
 * the refusal when probing is unavailable, the PingController's nonstop switch, and the traceroute
 * report. The sweep tests build Elements with device(), start the engine and read its results back
 * through QSignalSpy. The spies have to exist before start(), because results, the end of a sweep
 * and refusals all arrive as signals. TraceRoute sends all of its hops at once, and
 * traceRouteReport builds the text from the per-hop results.
 */
#include "nettools/PingController.h"
#include "nettools/PingMonitor.h"
#include "nettools/PingPictures.h"
#include "nettools/PingSweep.h"
#include "nettools/TraceRoute.h"
#include "tests/nettools/FakeProber.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// Builds an Element with only jmeno, prvek and ip set, leaving every other field at its default.
// An empty ip marks an element that the sweep skips.
Element device(const QString &jmeno, int kind, const QString &ip)
{
    Element element;
    element.jmeno = jmeno;
    element.prvek = kind;
    element.ip = ip;
    return element;
}

} // namespace

class TestPingSweep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pictures_data();
    void pictures();
    void sweepReportsEveryElementWithAnIp();
    void unavailableProberSaysWhy();
    void nonstopSwitching();
    void traceReportTexts();
};

// Each row pairs a kind code with the picture expected when the element answers and the one
// expected when it does not. The rows named text and unknown code expect an empty path in both
// states, which means no picture override.
void TestPingSweep::pictures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::newRow("router") << 10 << "img/router-ping-ok.bmp"
                            << "img/router-ping-ko.bmp";
    QTest::newRow("access point") << 30 << "img/AP-ping-ok.bmp"
                                  << "img/AP-ping-ko.bmp";
    QTest::newRow("cloud") << 60 << "img/cloud-ping-ok.bmp"
                           << "img/cloud-ping-ko.bmp";
    // End devices and the NAS show a down state too.
    QTest::newRow("PC") << 70 << "img/PC-ping-ok.bmp"
                        << "img/PC-ping-ko.bmp";
    QTest::newRow("NAS") << 90 << "img/nas-ping-ok.bmp"
                         << "img/nas-ping-ko.bmp";
    QTest::newRow("printer") << 100 << "img/tiskarna-ping-ok.bmp"
                             << "img/tiskarna-ping-ko.bmp";
    QTest::newRow("phone") << 120 << "img/telefon-ping-ok.bmp"
                           << "img/telefon-ping-ko.bmp";
    QTest::newRow("text") << 666 << ""
                          << "";
    QTest::newRow("unknown code") << 65 << ""
                                  << "";
}

// Both states are checked in every row, so a kind cannot quietly lose one of its two pictures.
void TestPingSweep::pictures()
{
    QFETCH(int, kind);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QCOMPARE(pingPicture(kind, true), up);
    QCOMPARE(pingPicture(kind, false), down);
}

// Four elements go in. The router's address is set to answer, and the PC's address draws a
// destination-unreachable sent by another host. The unaddressed switch is skipped, and the text
// element is probed but gets no reply.
void TestPingSweep::sweepReportsEveryElementWithAnIp()
{
    test::FakeProber prober;
    prober.setEchoReply(QStringLiteral("10.0.0.1"));
    // A router's error for the PC's address: the PC did not answer.
    prober.setReply(QStringLiteral("10.0.0.3"),
                    EchoResult{true, ReplyKind::DestinationUnreachable, QStringLiteral("10.0.0.254"),
                               QStringLiteral("10.0.0.3"), 2});
    PingSweep sweep(&prober);
    // The spies are attached before start(), so every elementProbed and the single finished are
    // recorded.
    QSignalSpy probed(&sweep, &PingSweep::elementProbed);
    QSignalSpy finished(&sweep, &PingSweep::finished);
    const QList<Element> elements{
        device(QStringLiteral("PictRouter"), KindRouter, QStringLiteral("10.0.0.1")),
        device(QStringLiteral("PictNoIp"), KindSwitch, QString()),
        device(QStringLiteral("PictPc"), KindPc, QStringLiteral("10.0.0.3")),
        device(QStringLiteral("LabelText"), KindText, QStringLiteral("10.0.0.4")),
    };
    QVERIFY(sweep.start(elements));
    // QTRY keeps the event loop turning until the replies and time-outs have come in; finished
    // arrives once, after the last element.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(prober.requests.size(), 3); // the element without IP is skipped, the text is probed
    // Each probe of a one-off sweep carries a 500 ms time-out.
    for (const EchoRequest &request : std::as_const(prober.requests))
        QCOMPARE(request.timeoutMs, 500);
    QHash<QString, QPair<bool, QString>> results;
    // elementProbed carries the element's jmeno, whether it answered and the picture to show.
    // Because the results are keyed by jmeno, a second report for one element would not add to the
    // count checked next.
    for (const auto &signal : std::as_const(probed))
        results.insert(signal.at(0).toString(), {signal.at(1).toBool(), signal.at(2).toString()});
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.value(QStringLiteral("PictRouter")), qMakePair(true, QStringLiteral("img/router-ping-ok.bmp")));
    // An error sent by a router in the PC's place is not an answer, so the PC gets its down
    // picture.
    QCOMPARE(results.value(QStringLiteral("PictPc")), qMakePair(false, QStringLiteral("img/PC-ping-ko.bmp")));
    // The text element is probed but has no picture in either state, so it is reported down with
    // an empty path.
    QCOMPARE(results.value(QStringLiteral("LabelText")), qMakePair(false, QString()));
    // isRunning is already false once finished has been emitted.
    QVERIFY(!sweep.isRunning());
}

// When the prober cannot send, start() returns false straight away and passes the prober's reason
// text on through unavailable. No element is reported at all.
void TestPingSweep::unavailableProberSaysWhy()
{
    test::FakeProber prober;
    prober.setUnavailable(QStringLiteral("why and how"));
    PingSweep sweep(&prober);
    QSignalSpy unavailable(&sweep, &PingSweep::unavailable);
    QSignalSpy probed(&sweep, &PingSweep::elementProbed);
    QVERIFY(!sweep.start({device(QStringLiteral("PictA"), KindRouter, QStringLiteral("10.0.0.9"))}));
    QCOMPARE(unavailable.size(), 1);
    QCOMPARE(unavailable.at(0).at(0).toString(), QStringLiteral("why and how"));
    QCOMPARE(probed.size(), 0); // no device turns red for a fault of the machine
}

// The controller gets the sweep and a function that returns the current element list. Its status
// text goes through three states: switched on, a finished sweep with its time and count, and
// switched off.
void TestPingSweep::nonstopSwitching()
{
    test::FakeProber prober;
    PingSweep sweep(&prober);
    QList<Element> map{device(QStringLiteral("PictA"), KindRouter, QStringLiteral("10.0.0.1")),
                       device(QStringLiteral("PictB"), KindSwitch, QString()),
                       device(QStringLiteral("PictC"), KindPc, QStringLiteral("10.0.0.3"))};
    PingController controller(&sweep, [&map] { return map; });
    QSignalSpy status(&controller, &PingController::pingStatusTextChanged);
    // Before the first toggle the status text is empty.
    QVERIFY(controller.pingStatusText().isEmpty());

    controller.toggleNonstop();
    QVERIFY(controller.isNonstop());
    // The pace is the monitor's setting, whatever the size of the map.
    QCOMPARE(controller.timerInterval(), PingMonitor::DefaultIntervalS * 1000);
    QVERIFY(controller.timerActive());
    QVERIFY(sweep.isRunning()); // the first sweep runs at once
    QCOMPARE(controller.pingStatusText(), QStringLiteral("Nonstop ping zapnut."));

    // Two of the three elements have an address, so the first sweep sends two probes.
    QTRY_COMPARE(prober.requests.size(), 2);
    // Once the sweep has ended the status says when, and how many of the addressed elements answered.
    const QRegularExpression done(QStringLiteral("^Nonstop ping zapnut: \\d\\d:\\d\\d:\\d\\d, 0/2 odpovídá$"));
    // Neither address has a reply set, so the count reads 0/2. The time is matched by pattern
    // because it is the clock at the end of the sweep. The 5000 ms limit leaves room for both 500
    // ms probes to expire.
    QTRY_VERIFY_WITH_TIMEOUT(done.match(controller.pingStatusText()).hasMatch(), 5000);

    controller.toggleNonstop();
    QVERIFY(!controller.isNonstop());
    QVERIFY(!controller.timerActive());
    QCOMPARE(controller.pingStatusText(), QStringLiteral("Nonstop ping vypnut."));
    // Three changes in all: switched on, the sweep's result, switched off.
    QCOMPARE(status.size(), 3);
}

void TestPingSweep::traceReportTexts()
{
    const QString host = QStringLiteral("10.9.9.9");
    const QString head = QStringLiteral("Trasování k hostu 10.9.9.9\r\n\r\n");
    test::FakeProber prober;
    prober.setTraceHop(host, 1, EchoResult{true, ReplyKind::TimeExceeded, QStringLiteral("10.0.0.1"), host, 3});
    prober.setTraceHop(host, 2, EchoResult{}); // a silent router
    prober.setTraceHop(host, 3, EchoResult{true, ReplyKind::TimeExceeded, QStringLiteral("10.0.1.1"), host, 7});
    for (int ttl = 4; ttl <= 29; ++ttl)
        prober.setTraceHop(host, ttl, EchoResult{true, ReplyKind::EchoReply, host, host, 12});
    TraceRoute trace(&prober);
    QSignalSpy reports(&trace, &TraceRoute::reportReady);
    QVERIFY(trace.trace(QStringLiteral("PictX"), host));
    QCOMPARE(prober.requests.size(), 29); // every time to live at once
    QCOMPARE(prober.requests.last().ttl, 29);
    QCOMPARE(prober.requests.first().timeoutMs, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 8000);
    QCOMPARE(reports.at(0).at(1).toString(),
             head + QStringLiteral("3 ms 10.0.0.1\r\n*  Timeout\r\n7 ms 10.0.1.1\r\n12 ms 10.9.9.9\r\n"));
    // No request is still pending once the report has been given.
    QCOMPARE(prober.inFlight(), 0);

    // Pure assembly: nothing while an earlier hop waits; all silent gives 29 timeout lines.
    QList<std::optional<EchoResult>> hops(29);
    hops[1] = EchoResult{true, ReplyKind::EchoReply, host, host, 1};
    // hops[0] has no result yet, so no report is built even though hop 2 reached the host; nullopt
    // means keep waiting.
    QVERIFY(!traceRouteReport(host, hops));
    // A default EchoResult counts as a hop that stayed silent.
    for (auto &hop : hops)
        hop = EchoResult{};
    // With no hop reaching the host, all 29 lines follow the header and the report has no end line
    // at the host.
    QCOMPARE(*traceRouteReport(host, hops), head + QStringLiteral("*  Timeout\r\n").repeated(29));
}

QTEST_GUILESS_MAIN(TestPingSweep)
#include "tst_pingsweep.moc"
