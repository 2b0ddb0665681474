#include "nettools/HistoryChartPoints.h"
#include "nettools/IcmpEngine.h"
#include "nettools/PingHistory.h"
#include "nettools/PingMonitor.h"
#include "nettools/PingSweep.h"
#include "tests/nettools/FakeProber.h"
#include "tests/nettools/NetnsLab.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

namespace {

Element device(const QString &jmeno, const QString &ip, const QString &hostname = {})
{
    Element element;
    element.jmeno = jmeno;
    element.prvek = KindRouter;
    element.ip = ip;
    element.hostname = hostname;
    return element;
}

// A prober namespace (10.204.1.1) and a host namespace on one segment; the host holds the addresses the test
// adds and removes. The test's thread enters the prober namespace.
class HostLab
{
public:
    static constexpr const char *Steady = "10.204.1.2";
    static constexpr const char *Flaky = "10.204.1.3";

    HostLab() : m_bed({QStringLiteral("mp"), QStringLiteral("mh")})
    {
        m_ok = m_bed.create() && m_bed.ip(prober(), QStringLiteral("link add mp0 type veth peer name hm0 netns %1")) &&
               m_bed.ip(prober(), QStringLiteral("addr add 10.204.1.1/24 dev mp0")) &&
               m_bed.ip(prober(), QStringLiteral("link set mp0 up")) &&
               m_bed.ip(host(), QStringLiteral("addr add 10.204.1.2/24 dev hm0")) && setFlakyPresent(true) &&
               m_bed.ip(host(), QStringLiteral("link set hm0 up")) &&
               m_bed.sysctl(prober(), QStringLiteral("net.ipv4.icmp_echo_ignore_all=1")) &&
               m_bed.sysctl(prober(), QStringLiteral("net.ipv4.ping_group_range=0 2147483647")) &&
               m_bed.enter(prober());
    }
    bool isReady() const { return m_ok; }
    QString whyNot() const
    {
        return m_bed.whyNot().isEmpty() ? QStringLiteral("could not build the test network") : m_bed.whyNot();
    }
    bool setFlakyPresent(bool present)
    {
        return m_bed.ip(host(), (present ? QStringLiteral("addr add ") : QStringLiteral("addr del ")) +
                                    QLatin1String(Flaky) + QStringLiteral("/24 dev hm0"));
    }
    bool setHostIgnoresEcho(bool ignore)
    {
        return m_bed.sysctl(host(), QStringLiteral("net.ipv4.icmp_echo_ignore_all=") + (ignore ? u'1' : u'0'));
    }

private:
    QString prober() const { return m_bed.name(0); }
    QString host() const { return m_bed.name(1); }

    test::NetnsTestbed m_bed;
    bool m_ok = false;
};

// Runs sweeps on demand and keeps their reports.
struct Sweeper
{
    explicit Sweeper(PingMonitor &monitor) : monitor(monitor), spy(&monitor, &PingMonitor::sweepCompleted) {}
    SweepReport next()
    {
        const qsizetype before = spy.size();
        monitor.sweepNow();
        if (!QTest::qWaitFor([&] { return spy.size() > before; }, 10000))
            return {};
        return spy.last().at(0).value<SweepReport>();
    }
    PingMonitor &monitor;
    QSignalSpy spy;
};

QList<bool> answeredFlags(const QList<HistoryPoint> &points)
{
    QList<bool> flags;
    for (const HistoryPoint &point : points)
        flags << (point.rttMs >= 0);
    return flags;
}

} // namespace

class TestPingMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<SweepReport>(); }
    void outagesOverRealIcmp();
    void sweepsNeverOverlapAndFollowTheMap();
    void singleSweepInTheWayDelaysNonstop();
    void mapWithoutAddressesKeepsSweeping();
    void settingBounds();
    void historyKeepsADayPerElement();
    void historyFileFromBeforeAndTheLogPerElement();
    void chartColumnsKeepSpikesAndLosses_data();
    void chartColumnsKeepSpikesAndLosses();
};

// A host that stops answering is down after exactly three misses, logged once and dated by the first; one lost
// answer logs nothing; its return logs the outage's length; and the history outlives the store's reopening.
void TestPingMonitor::outagesOverRealIcmp()
{
    HostLab lab;
    if (!lab.isReady())
        QSKIP(qPrintable(lab.whyNot()));
    IcmpEngine engine;
    if (!engine.unavailableReason().isEmpty())
        QSKIP(qPrintable(engine.unavailableReason()));
    PingSweep sweep(&engine);
    const QList<Element> map{
        device(QStringLiteral("PictSteady"), QLatin1String(HostLab::Steady)),
        device(QStringLiteral("PictFlaky"), QLatin1String(HostLab::Flaky), QStringLiteral("sw-7"))};
    PingMonitor monitor(&sweep, [&map] { return map; });
    monitor.setIntervalMs(3600 * 1000); // the test sweeps by hand
    QTemporaryDir folder;
    PingHistory history;
    QVERIFY(history.open(folder.path()));
    connect(&monitor, &PingMonitor::sweepCompleted, &history,
            [&history](const SweepReport &report) { QVERIFY(history.record(report)); });
    Sweeper sweeper(monitor);
    const QString flaky = QStringLiteral("PictFlaky");

    QSignalSpy firstSweep(&monitor, &PingMonitor::sweepCompleted);
    QVERIFY(monitor.start());
    QTRY_COMPARE_WITH_TIMEOUT(firstSweep.size(), 1, 10000);
    QCOMPARE(monitor.state(flaky), ReachState::Up);
    QCOMPARE(firstSweep.at(0).at(0).value<SweepReport>().answered, 2);

    QVERIFY(lab.setHostIgnoresEcho(true));
    SweepReport report = sweeper.next();
    QCOMPARE(report.answered, 0);
    QCOMPARE(monitor.state(flaky), ReachState::Up);
    QVERIFY(lab.setHostIgnoresEcho(false));
    report = sweeper.next();
    QCOMPARE(report.answered, 2);
    QVERIFY(history.events().isEmpty());

    QVERIFY(lab.setFlakyPresent(false));
    const SweepReport firstMiss = sweeper.next();
    QCOMPARE(monitor.state(flaky), ReachState::Up);
    QVERIFY(sweeper.next().changes.isEmpty());
    QCOMPARE(monitor.state(flaky), ReachState::Up);
    report = sweeper.next();
    QCOMPARE(monitor.state(flaky), ReachState::Down);
    QCOMPARE(report.changes.size(), 1);
    QVERIFY(sweeper.next().changes.isEmpty()); // still down: logged once
    QList<OutageEvent> events = history.events();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).jmeno, flaky);
    QCOMPARE(events.at(0).hostname, QStringLiteral("sw-7"));
    QCOMPARE(events.at(0).ip, QLatin1String(HostLab::Flaky));
    QVERIFY(events.at(0).down);
    QCOMPARE(events.at(0).at, firstMiss.startedAt);
    QCOMPARE(monitor.stateSince(flaky), firstMiss.startedAt);
    QCOMPARE(monitor.state(QStringLiteral("PictSteady")), ReachState::Up);

    QVERIFY(lab.setFlakyPresent(true));
    const SweepReport back = sweeper.next();
    QCOMPARE(monitor.state(flaky), ReachState::Up);
    events = history.events();
    QCOMPARE(events.size(), 2);
    QVERIFY(!events.at(0).down); // newest first
    QCOMPARE(events.at(0).outageMs, firstMiss.startedAt.msecsTo(back.startedAt));

    const QList<bool> expected{true, false, true, false, false, false, false, true};
    history.close();
    PingHistory reopened;
    QVERIFY(reopened.open(folder.path()));
    const QList<HistoryPoint> points = reopened.points(flaky, QDateTime::currentDateTime().addSecs(-3600));
    QCOMPARE(answeredFlags(points), expected);
    QVERIFY(points.first().rttMs < 500);
    QCOMPARE(reopened.events().size(), 2);
}

// The next sweep starts an interval after the last one began but never before it has ended; elements added or
// removed meanwhile count from the next sweep, and one whose address changed starts afresh.
void TestPingMonitor::sweepsNeverOverlapAndFollowTheMap()
{
    test::FakeProber prober; // 10.0.0.9 stays silent: each sweep lasts its whole time-out
    prober.setEchoReply(QStringLiteral("10.0.0.1"));
    PingSweep sweep(&prober);
    QList<Element> map{device(QStringLiteral("PictA"), QStringLiteral("10.0.0.1")),
                       device(QStringLiteral("PictB"), QStringLiteral("10.0.0.9"))};
    PingMonitor monitor(&sweep, [&map] { return map; });
    monitor.setIntervalMs(10);
    monitor.setDownAfterMisses(2);
    QList<int> requestsAtEnd;
    QList<int> probedCounts;
    connect(&monitor, &PingMonitor::sweepCompleted, this, [&](const SweepReport &report) {
        requestsAtEnd << int(prober.requests.size());
        probedCounts << report.probed;
        if (requestsAtEnd.size() == 2) {
            map.append(device(QStringLiteral("PictC"), QStringLiteral("10.0.0.1")));
            map[1].ip = QStringLiteral("10.0.0.1"); // PictB answers under its new address
        }
    });
    QVERIFY(monitor.start());
    QTRY_VERIFY_WITH_TIMEOUT(requestsAtEnd.size() >= 4, 10000);
    QCOMPARE(requestsAtEnd.mid(0, 4), (QList<int>{2, 4, 7, 10}));
    QCOMPARE(probedCounts.mid(0, 4), (QList<int>{2, 2, 3, 3}));
    // PictB was down after its second miss; under its new address it is simply up, without a return logged.
    QCOMPARE(monitor.state(QStringLiteral("PictB")), ReachState::Up);
    QCOMPARE(monitor.state(QStringLiteral("PictC")), ReachState::Up);

    map.removeFirst();
    const qsizetype seen = requestsAtEnd.size();
    QTRY_VERIFY_WITH_TIMEOUT(requestsAtEnd.size() >= seen + 2, 10000);
    QCOMPARE(monitor.state(QStringLiteral("PictA")), ReachState::Unknown);
    QVERIFY(!monitor.states().contains(QStringLiteral("PictA")));
    monitor.stop();
    const qsizetype stopped = prober.requests.size();
    QTest::qWait(100);
    QVERIFY(prober.requests.size() <= stopped + 2); // at most the sweep that was running
}

// A "Ping 1x" sweep that runs when nonstop ping is switched on stands for its first sweep; a nonstop sweep that
// falls due while it still runs is not joined to it but follows as soon as it has ended.
void TestPingMonitor::singleSweepInTheWayDelaysNonstop()
{
    test::FakeProber prober; // silent: a sweep lasts its 500 ms time-out
    PingSweep sweep(&prober);
    const QList<Element> map{device(QStringLiteral("PictA"), QStringLiteral("10.0.0.9"))};
    PingMonitor monitor(&sweep, [&map] { return map; });
    monitor.setIntervalMs(100);
    QSignalSpy completed(&monitor, &PingMonitor::sweepCompleted);
    qsizetype requestsWhenSingleEnded = -1;
    connect(&sweep, &PingSweep::elementResult, this, [&] {
        if (requestsWhenSingleEnded < 0)
            requestsWhenSingleEnded = prober.requests.size();
    });
    QVERIFY(sweep.start(map));
    QVERIFY(monitor.start());
    QVERIFY(monitor.isOn());
    QVERIFY(!monitor.ownsRunningSweep());
    QTRY_VERIFY_WITH_TIMEOUT(monitor.ownsRunningSweep(), 5000);
    QCOMPARE(requestsWhenSingleEnded, 1);
    QCOMPARE(prober.requests.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 5000);
    QCOMPARE(completed.at(0).at(0).value<SweepReport>().probed, 1);
    monitor.stop();

    // An unavailable prober keeps the switch off.
    test::FakeProber refusing;
    refusing.setUnavailable(QStringLiteral("no"));
    PingSweep refused(&refusing);
    PingMonitor off(&refused, [&map] { return map; });
    QVERIFY(!off.start());
    QVERIFY(!off.isOn());
}

// A sweep with nothing to probe ends at once; the pace goes on, and an element added later is probed.
void TestPingMonitor::mapWithoutAddressesKeepsSweeping()
{
    test::FakeProber prober;
    prober.setEchoReply(QStringLiteral("10.0.0.1"));
    PingSweep sweep(&prober);
    QList<Element> map{device(QStringLiteral("PictNoIp"), QString())};
    PingMonitor monitor(&sweep, [&map] { return map; });
    monitor.setIntervalMs(10);
    QSignalSpy completed(&monitor, &PingMonitor::sweepCompleted);
    QVERIFY(monitor.start());
    QTRY_VERIFY_WITH_TIMEOUT(completed.size() >= 3, 5000);
    QCOMPARE(completed.last().at(0).value<SweepReport>().probed, 0);
    map.append(device(QStringLiteral("PictA"), QStringLiteral("10.0.0.1")));
    QTRY_COMPARE_WITH_TIMEOUT(monitor.state(QStringLiteral("PictA")), ReachState::Up, 5000);
    monitor.stop();
}

void TestPingMonitor::settingBounds()
{
    QCOMPARE(PingMonitor::intervalMsFromSetting(10), 10000);
    QCOMPARE(PingMonitor::intervalMsFromSetting(2), 2000);
    QCOMPARE(PingMonitor::intervalMsFromSetting(1), 2000);
    QCOMPARE(PingMonitor::intervalMsFromSetting(-5), 2000);
    QCOMPARE(PingMonitor::missesFromSetting(3), 3);
    QCOMPARE(PingMonitor::missesFromSetting(0), 1);
}

// Each element's series stays its own while elements come and go between sweeps, and what is older than a day
// is dropped.
void TestPingMonitor::historyKeepsADayPerElement()
{
    QTemporaryDir folder;
    PingHistory history;
    QVERIFY(history.open(folder.path()));
    const QDateTime now = QDateTime::currentDateTime();
    const auto sweepAt = [](const QDateTime &at, const QList<PingSample> &samples) {
        SweepReport report;
        report.startedAt = at;
        report.samples = samples;
        return report;
    };
    const QString a = QStringLiteral("PictA"), b = QStringLiteral("PictB"), c = QStringLiteral("PictC");
    QVERIFY(history.record(sweepAt(now.addSecs(-25 * 3600), {{a, 7}, {b, 8}})));
    QVERIFY(history.record(sweepAt(now.addSecs(-30), {{a, 1}, {b, -1}})));
    QVERIFY(history.record(sweepAt(now.addSecs(-20), {{b, 2}, {c, 3}, {a, -1}})));
    QVERIFY(history.record(sweepAt(now.addSecs(-10), {{c, 4}})));
    const QDateTime dayAgo = now.addSecs(-26 * 3600);
    const auto rtts = [&](const QString &jmeno) {
        QList<int> values;
        for (const HistoryPoint &point : history.points(jmeno, dayAgo))
            values << point.rttMs;
        return values;
    };
    QCOMPARE(rtts(a), (QList<int>{1, -1}));
    QCOMPARE(rtts(b), (QList<int>{-1, 2}));
    QCOMPARE(rtts(c), (QList<int>{3, 4}));
    QCOMPARE(history.points(c, now.addSecs(-15)).size(), 1);
    QCOMPARE(history.points(QStringLiteral("PictNone"), dayAgo).size(), 0);

    // A large map is stored in blocks; an element past the first block keeps its own values across layouts.
    QList<PingSample> big;
    for (int i = 0; i < 600; ++i)
        big.append({QStringLiteral("PictBig%1").arg(i), i % 200});
    QVERIFY(history.record(sweepAt(now.addSecs(-5), big)));
    big.removeFirst(); // every later element moves one place, some of them into the block before
    big[299].rttMs = -1;
    QVERIFY(history.record(sweepAt(now.addSecs(-4), big)));
    for (const int i : {0, 256, 300, 599}) {
        const QList<HistoryPoint> points = history.points(QStringLiteral("PictBig%1").arg(i), dayAgo);
        QList<int> values;
        for (const HistoryPoint &point : points)
            values << point.rttMs;
        const QList<int> expected = i == 0     ? QList<int>{0}
                                    : i == 300 ? QList<int>{100, -1}
                                               : QList<int>{i % 200, i % 200};
        QCOMPARE(values, expected);
    }

    const HistorySummary summary = summarizeHistory(history.points(b, dayAgo));
    QCOMPARE(summary.samples, 2);
    QCOMPARE(summary.misses, 1);
    QCOMPARE(summary.averageRttMs, 2.0);
    QCOMPARE(summary.lossPercent(), 50.0);

    // A block with one value past a byte keeps all of its values exact; misses stay misses in either width.
    QVERIFY(history.record(sweepAt(now.addSecs(-3), {{a, 254}, {b, 255}, {c, 70000}, {QStringLiteral("PictD"), -1}})));
    QVERIFY(history.record(sweepAt(now.addSecs(-2), {{a, 254}, {b, 0}, {c, -1}, {QStringLiteral("PictD"), 3}})));
    QList<int> wide;
    for (const QString &jmeno : {a, b, c, QStringLiteral("PictD")}) {
        for (const HistoryPoint &point : history.points(jmeno, now.addSecs(-3)))
            wide << point.rttMs;
    }
    QCOMPARE(wide, (QList<int>{254, 254, 255, 0, 65534, -1, -1, 3}));

    // A file that is not a database: the store says so instead of losing sweeps silently.
    QTemporaryDir broken;
    QFile junk(QDir(broken.path()).filePath(PingHistory::fileName()));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    PingHistory unusable;
    QString error;
    QVERIFY(!unusable.open(broken.path(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!unusable.record(sweepAt(now, {{a, 1}})));
}

// A history file written before the blocks were kept in key order still reads back, and goes on from there; a
// state change of an element without a host name is logged like any other (the log's columns refuse NULL), and
// an element's own entries of the log can be asked for alone.
void TestPingMonitor::historyFileFromBeforeAndTheLogPerElement()
{
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(QDir(folder.path()).filePath(PingHistory::fileName()));
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const char *statement : {
                 "CREATE TABLE elements(id INTEGER PRIMARY KEY, jmeno TEXT NOT NULL UNIQUE)",
                 "CREATE TABLE layouts(id INTEGER PRIMARY KEY, ids BLOB NOT NULL)",
                 "CREATE TABLE samples(t INTEGER NOT NULL, layout INTEGER NOT NULL, block INTEGER NOT NULL, "
                 "rtts BLOB NOT NULL)",
                 "CREATE TABLE events(id INTEGER PRIMARY KEY, t INTEGER NOT NULL, jmeno TEXT NOT NULL, "
                 "hostname TEXT NOT NULL, ip TEXT NOT NULL, down INTEGER NOT NULL, outage_ms INTEGER)",
                 "INSERT INTO elements(id, jmeno) VALUES (1, 'PictOld'), (2, 'PictGone')",
             })
            QVERIFY2(query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
        QByteArray ids(8, Qt::Uninitialized), rtts(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(2, ids.data());
        qToLittleEndian<quint32>(1, ids.data() + 4);
        qToLittleEndian<quint16>(0xFFFF, rtts.data());
        qToLittleEndian<quint16>(42, rtts.data() + 2);
        query.prepare(QStringLiteral("INSERT INTO layouts(id, ids) VALUES (1, ?)"));
        query.addBindValue(ids);
        QVERIFY(query.exec());
        query.prepare(QStringLiteral("INSERT INTO samples(t, layout, block, rtts) VALUES (?, 1, 0, ?)"));
        query.addBindValue(now.addSecs(-60).toMSecsSinceEpoch());
        query.addBindValue(qCompress(rtts));
        QVERIFY(query.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    PingHistory history;
    QVERIFY(history.open(folder.path()));
    SweepReport report;
    report.startedAt = now.addSecs(-10);
    report.samples = {{QStringLiteral("PictOld"), 7}, {QStringLiteral("PictNew"), 300}};
    report.changes = {{now.addSecs(-30), QStringLiteral("PictNew"), QString(), QStringLiteral("10.0.0.9"), true, -1},
                      {now.addSecs(-10), QStringLiteral("PictOld"), QStringLiteral("old"), QStringLiteral("10.0.0.1"),
                       false, 20000}};
    QString error;
    QVERIFY2(history.record(report, &error), qPrintable(error));
    const auto rtts = [&](const QString &jmeno) {
        QList<int> values;
        for (const HistoryPoint &point : history.points(jmeno, now.addSecs(-3600)))
            values << point.rttMs;
        return values;
    };
    QCOMPARE(rtts(QStringLiteral("PictOld")), (QList<int>{42, 7}));
    QCOMPARE(rtts(QStringLiteral("PictGone")), QList<int>{-1});
    QCOMPARE(rtts(QStringLiteral("PictNew")), QList<int>{300});

    QCOMPARE(history.events().size(), 2);
    const QList<OutageEvent> own = history.events(QStringLiteral("PictNew"));
    QCOMPARE(own.size(), 1);
    QCOMPARE(own.at(0).hostname, QString());
    QCOMPARE(own.at(0).ip, QStringLiteral("10.0.0.9"));
    QVERIFY(own.at(0).down);
}

// Columns of the chart: points that fit are drawn as they are; more are cut to each column's lowest and highest
// answer in the order they came and one loss mark at its first loss.
void TestPingMonitor::chartColumnsKeepSpikesAndLosses_data()
{
    QTest::addColumn<QList<int>>("rtts");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<QPointF>>("line");
    QTest::addColumn<QList<QPointF>>("losses");
    // Six points, one second apart from 0 s; the range is [0, 6 s).
    QTest::newRow("fits: every point") << QList<int>{5, -1, 7, 8, 2, 3} << 3
                                       << QList<QPointF>{{0, 5}, {2000, 7}, {3000, 8}, {4000, 2}, {5000, 3}}
                                       << QList<QPointF>{{1000, 0}};
    QTest::newRow("two columns: high before low, lowest and highest only")
        << QList<int>{5, 9, 1, 4, 4, 4} << 2 << QList<QPointF>{{1000, 9}, {2000, 1}, {3000, 4}}
        << QList<QPointF>{};
    QTest::newRow("two columns: first loss of each, a column of losses only")
        << QList<int>{-1, 3, -1, -1, -1, -1} << 2 << QList<QPointF>{{1000, 3}}
        << QList<QPointF>{{0, 0}, {3000, 0}};
}

void TestPingMonitor::chartColumnsKeepSpikesAndLosses()
{
    QFETCH(QList<int>, rtts);
    QFETCH(int, columns);
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QList<HistoryPoint> points;
    for (int i = 0; i < rtts.size(); ++i)
        points.append({start.addSecs(i), rtts.at(i)});
    const HistoryChartPoints chart = historyChartPoints(points, 0, 6000, columns);
    QTEST(chart.rtts, "line");
    QTEST(chart.losses, "losses");
}

QTEST_GUILESS_MAIN(TestPingMonitor)
#include "tst_pingmonitor.moc"
