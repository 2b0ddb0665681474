/*
 * Checks the ping-monitoring parts of the main window. Nonstop ping should change map pictures,
 * the status bar and tooltips. The events log should sort newest first, filter, export CSV and
 * survive a restart. The per-element history chart should show the right counts, and a full day of
 * samples should be drawn with its spike and losses intact. WindowFixture owns a program folder
 * and a MainWindow. Optional settings are written into the folder before the window starts, and
 * reopen builds a new window on the same folder. sweepAt and shownColumn build sweep reports and
 * read back table cells.
 */
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "nettools/PingHistory.h"
#include "nettools/PingMonitor.h"
#include "nettools/windows/PingEventsWindow.h"
#include "nettools/windows/PingHistoryWindow.h"
#include "shell/MainWindow.h"
#include "tests/nettools/FakeProber.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

Element device(int id, int kind, const QString &ip, const QString &hostname = {})
{
    // The id is written as 16 hex digits, zero-padded and in upper case, so id 1 gives
    // "Pict0000000000000001".
    const QString name = QStringLiteral("Pict%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
    Element e = test::device(id, name, kind, hostname, ip, 200 + 200 * id, 200);
    e.nadpis = CaptionBelow;
    return e;
}

// A main window over a program folder (a fresh one, or the one a window before it used) with elements on its map.
struct WindowFixture
{
    WindowFixture(const QList<Element> &elements, IcmpProber *prober, const QString &settings = {})
    {
        // The settings file is written before open, so it is already in the folder when startUp
        // runs. If it cannot be opened, the fixture goes on without it.
        if (!settings.isEmpty()) {
            QFile ini(folder.filePath(QStringLiteral("settings.ini")));
            if (ini.open(QIODevice::WriteOnly))
                ini.write(settings.toUtf8());
        }
        open(elements, prober);
    }
    // The prober is installed only when one is given, and always before startUp. Elements are
    // added after start-up and then drawn.
    void open(const QList<Element> &elements, IcmpProber *prober)
    {
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        if (prober)
            window->setIcmpProber(prober);
        started = window->startUp(QString());
        for (const Element &e : elements)
            window->tables()->appendElement(e);
        window->mapView()->redrawMap();
    }
    // The old window is closed and destroyed before the new one is built, so only one window uses
    // the folder at a time. The folder member is kept, which lets a test check what survives a
    // restart.
    void reopen(const QList<Element> &elements, IcmpProber *prober)
    {
        window->close();
        window.reset();
        open(elements, prober);
    }
    ~WindowFixture()
    {
        if (window)
            window->close();
    }
    // Looks up a child action by its object name; the result is null when there is none.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    MapCanvas *canvas() const { return window->mapView()->canvas(); }
    QString statusPanel(int index) const
    {
        return window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(index))->text();
    }

    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

// Builds one finished sweep: it ends 500 ms after `at` and carries the given samples and
// reachability changes.
SweepReport sweepAt(const QDateTime &at, const QList<PingSample> &samples, const QList<ReachChange> &changes = {})
{
    SweepReport report;
    report.startedAt = at;
    report.endedAt = at.addMSecs(500);
    report.samples = samples;
    report.changes = changes;
    return report;
}

// Reads through the view's model, so the cells come in the order shown and only rows passing the
// filter are counted.
QStringList shownColumn(QTableView *table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, column).data().toString();
    return cells;
}

} // namespace

class TestPingMonitorWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // During nonstop ping the map shows the monitor's states: a silent router keeps its plain picture for two
    // misses and turns red at the third; the status bar and the tooltips say what the sweeps found.
    void nonstopMapStatusAndTooltip()
    {
        test::FakeProber prober; // 10.0.0.7 stays silent
        prober.setEchoReply(QStringLiteral("10.0.0.8"), 3);
        const Element router = device(1, KindRouter, QStringLiteral("10.0.0.7"), QStringLiteral("gw"));
        const Element sw = device(2, KindSwitch, QStringLiteral("10.0.0.8"), QStringLiteral("sw-1"));
        WindowFixture f({router, sw}, &prober, QStringLiteral("[Main]\nnonstopIntervalS=1\n"));
        QVERIFY(f.started);
        PingMonitor *monitor = f.window->networkTools()->pingController()->monitor();
        QStringList routerLooks;
        // Records the router's picture override after every sweep, which gives its look at each
        // miss count.
        connect(monitor, &PingMonitor::sweepCompleted, this,
                [&] { routerLooks << f.canvas()->pictureOverride(router.jmeno); });

        f.action("MenuItem13")->trigger();
        QCOMPARE(monitor->intervalMs(), 2000); // the setting's lower bound
        QCOMPARE(monitor->downAfterMisses(), 3);
        // Shortening the interval after start-up lets the three sweeps the test needs finish
        // within its timeout.
        monitor->setIntervalMs(20);
        QTRY_VERIFY_WITH_TIMEOUT(routerLooks.size() >= 3, 10000);
        // The first two misses leave the override empty, so the plain picture stays, and the
        // third, reaching downAfterMisses, sets the failure picture.
        QCOMPARE(routerLooks.mid(0, 3), (QStringList{QString(), QString(), QStringLiteral("img/router-ping-ko.bmp")}));
        QCOMPARE(f.canvas()->pictureOverride(sw.jmeno), QStringLiteral("img/switch-ping-ok.bmp"));
        // "1/2": of the two devices, only the switch answers.
        QVERIFY(QRegularExpression(QStringLiteral("^Nonstop ping zapnut: \\d\\d:\\d\\d:\\d\\d, 1/2 odpovídá$"))
                    .match(f.statusPanel(2))
                    .hasMatch());

        const QString swTip = f.window->pingToolTip(sw.jmeno);
        QVERIFY2(swTip.contains(QStringLiteral("Ping: 3 ms")), qPrintable(swTip));
        QVERIFY2(swTip.contains(QStringLiteral("Poslední hodina: průměr 3.0 ms, ztráta 0 %")), qPrintable(swTip));
        QVERIFY2(swTip.contains(QStringLiteral("Dostupný od ")), qPrintable(swTip));
        // Where the user meets it: hovering over the switch's picture.
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The help event is sent at the centre of the switch's drawn rectangle, the way hovering
        // would deliver it.
        const QPoint onSwitch = f.canvas()->itemRect(sw.jmeno).center();
        QHelpEvent hover(QEvent::ToolTip, onSwitch, f.canvas()->mapToGlobal(onSwitch));
        QCoreApplication::sendEvent(f.canvas(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Ping: 3 ms")), qPrintable(QToolTip::text()));
        QToolTip::hideText();

        const QString routerTip = f.window->pingToolTip(router.jmeno);
        QVERIFY2(routerTip.contains(QStringLiteral("Ping: bez odpovědi")), qPrintable(routerTip));
        QVERIFY2(routerTip.contains(QStringLiteral("ztráta 100.0 %")), qPrintable(routerTip));
        QVERIFY2(routerTip.contains(QStringLiteral("Nedostupný od ")), qPrintable(routerTip));

        // Triggering the same action a second time switches nonstop ping off.
        f.action("MenuItem13")->trigger();
        QCOMPARE(f.statusPanel(2), QStringLiteral("Nonstop ping vypnut."));
    }

    // "Nástroje" → "Události": newest first, filtered by any text of a row, the shown rows exported as CSV, and
    // the log still there after the program has been started again.
    void eventsWindowFilterExportAndRestart()
    {
        test::FakeProber prober;
        WindowFixture f({}, &prober);
        QVERIFY(f.started);
        const QDateTime t0 = QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0));
        const QString a = QStringLiteral("PictA"), b = QStringLiteral("PictB");
        // Three changes at 12:00:00, 12:01:00 and 12:03:05 (t0 + 185 s). The third has false with
        // 185000 ms, which the window shows as "3 min 05 s".
        const QList<ReachChange> changes{
            {t0, a, QStringLiteral("core-sw"), QStringLiteral("10.0.0.1"), true, -1},
            {t0.addSecs(60), b, QStringLiteral("ap, hall \"B\""), QStringLiteral("10.0.0.2"), true, -1},
            {t0.addSecs(185), a, QStringLiteral("core-sw"), QStringLiteral("10.0.0.1"), false, 185000},
        };
        PingHistory *history = f.window->pingHistory();
        // All three changes arrive in one sweep, but the table sorts them newest first.
        QVERIFY(history->record(sweepAt(t0.addSecs(200), {{a, 1}, {b, -1}}, changes)));

        QAction *item = f.action("pingEventsItem");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Události"));
        item->trigger();
        PingEventsWindow *window = f.window->pingEventsWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Události"));
        QCOMPARE(shownColumn(window->table(), 0),
                 (QStringList{QStringLiteral("2026-12-15 12:03:05"), QStringLiteral("2026-12-15 12:01:00"),
                              QStringLiteral("2026-12-15 12:00:00")}));
        QCOMPARE(
            shownColumn(window->table(), 4),
            (QStringList{QStringLiteral("opět dostupný"), QStringLiteral("nedostupný"), QStringLiteral("nedostupný")}));
        QCOMPARE(shownColumn(window->table(), 5), (QStringList{QStringLiteral("3 min 05 s"), QString(), QString()}));

        // "CORE" matches both rows of PictA through its hostname "core-sw", so the match ignores
        // case.
        QTest::keyClicks(window->filterEdit(), QStringLiteral("CORE"));
        QCOMPARE(window->table()->model()->rowCount(), 2);
        window->filterEdit()->clear();
        // The filter text contains a quote and matches only PictB's hostname, leaving a single
        // row.
        QTest::keyClicks(window->filterEdit(), QStringLiteral("hall \"b"));
        QCOMPARE(shownColumn(window->table(), 3), QStringList{QStringLiteral("10.0.0.2")});

        const QString csv = f.folder.filePath(QStringLiteral("events.csv"));
        // The queued name answers the save prompt, so the export writes to this path without user
        // input.
        f.prompts.saveNames << csv;
        QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The CSV has CRLF line endings. A field with a comma is quoted and its inner quotes are
        // doubled. Only the filtered row is written, and both duration columns are empty because
        // that event has no outage length.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("Čas,Prvek,Hostname,IP,Stav,Trvání výpadku,Trvání výpadku (s)\r\n"
                                "2026-12-15 12:01:00,PictB,\"ap, hall \"\"B\"\"\",10.0.0.2,nedostupný,,\r\n"));
        file.close();
        QVERIFY(f.prompts.messages.isEmpty());

        // A restarted window on the same folder is expected to show all three events again.
        f.reopen({}, &prober);
        QVERIFY(f.started);
        f.action("pingEventsItem")->trigger();
        QCOMPARE(f.window->pingEventsWindow()->table()->model()->rowCount(), 3);
    }

    // "Historie pingu" from the element's menu: round-trip times, losses and the outage band of that element.
    void historyChartFromContextMenu()
    {
        const Element sw = device(1, KindSwitch, QStringLiteral("10.0.0.8"), QStringLiteral("sw-1"));
        test::FakeProber prober;
        WindowFixture f({sw}, &prober);
        QVERIFY(f.started);
        const QDateTime now = QDateTime::currentDateTime();
        const QString other = QStringLiteral("PictOther");
        PingHistory *history = f.window->pingHistory();
        // Samples at 3 h, 300 s, 200 s and 100 s ago. The 200 s sweep is a miss and opens an
        // outage, and the 100 s sweep closes it after 100000 ms. PictOther's samples must not
        // count for the switch.
        QVERIFY(history->record(sweepAt(now.addSecs(-3 * 3600), {{sw.jmeno, 4}})));
        QVERIFY(history->record(sweepAt(now.addSecs(-300), {{sw.jmeno, 2}, {other, 1}})));
        QVERIFY(history->record(sweepAt(now.addSecs(-200), {{sw.jmeno, -1}, {other, -1}},
                                        {{now.addSecs(-200), sw.jmeno, sw.hostname, sw.ip, true, -1}})));
        QVERIFY(history->record(sweepAt(now.addSecs(-100), {{sw.jmeno, 3}, {other, -1}},
                                        {{now.addSecs(-100), sw.jmeno, sw.hostname, sw.ip, false, 100000}})));

        f.window->setContextElementName(sw.jmeno);
        QAction *item = f.action("pingHistoryItem");
        QVERIFY(f.window->elementMenu()->actions().contains(item));
        QCOMPARE(item->text(), QStringLiteral("Historie pingu"));
        item->trigger();
        PingHistoryWindow *window = f.window->pingHistoryWindow();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Historie pingu – sw-1 (10.0.0.8)"));
        // The default range covers the last three sweeps but not the one 3 h ago: 2 answers, 1
        // miss.
        QCOMPARE(window->answerCount(), 2);
        QCOMPARE(window->missCount(), 1);
        QCOMPARE(window->outageCount(), 1);
        window->rangeBox()->setCurrentIndex(1); // the last 24 hours
        // With 24 hours, the 3 h sample is added, giving 3 answers, and the same single outage.
        QCOMPARE(window->answerCount(), 3);
        QCOMPARE(window->outageCount(), 1);
    }

    // A day of sweeps (8,640 results) is drawn per column of the chart: the one spike and every loss still show,
    // the counts and the summary are those of all results, and the outage band comes from the log.
    void dayChartDrawsEachColumnsExtremes()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QString jmeno = QStringLiteral("PictX");
        QList<HistoryPoint> day;
        // 8,640 samples 10 s apart span 24 hours. Most answers are 2 to 4 ms. Sample 4321 is the
        // 900 ms spike, and the eight multiples of 1000 (1000…8000) are losses.
        for (int i = 8640; i >= 1; --i)
            day.append({now.addSecs(-10 * i), i == 4321 ? 900 : (i % 1000 == 0 ? -1 : 2 + i % 3)});
        // One outage: down 4200 s ago, back 3600 s ago, and 600000 ms matches those 600 s.
        const QList<OutageEvent> log{
            {now.addSecs(-3600), jmeno, QString(), QStringLiteral("10.0.0.5"), false, 600000},
            {now.addSecs(-4200), jmeno, QString(), QStringLiteral("10.0.0.5"), true, -1},
        };
        // The history callback ignores its arguments and returns the whole day. The log callback
        // answers only for PictX.
        PingHistoryWindow window([&](const QString &, const QDateTime &) { return day; },
                                 [&](const QString &name) { return name == jmeno ? log : QList<OutageEvent>(); });
        window.rangeBox()->setCurrentIndex(1);
        window.showFor(jmeno, QStringLiteral("sw-x (10.0.0.5)"));
        QVERIFY(window.isVisible());

        QXYSeries *line = nullptr;
        QXYSeries *losses = nullptr;
        // The chart's line series holds the answers and its scatter series the losses; they are
        // told apart by series type.
        for (QAbstractSeries *series : window.chart()->series()) {
            if (series->type() == QAbstractSeries::SeriesTypeLine)
                line = static_cast<QXYSeries *>(series);
            else if (series->type() == QAbstractSeries::SeriesTypeScatter)
                losses = static_cast<QXYSeries *>(series);
        }
        QVERIFY(line && losses);
        // The 8,632 answers must shrink to at most 1,440 drawn points while the 900 ms maximum is
        // kept.
        QVERIFY2(line->count() <= 2 * 720, qPrintable(QString::number(line->count())));
        qreal highest = 0;
        for (const QPointF &point : line->points())
            highest = qMax(highest, point.y());
        QCOMPARE(highest, 900.0);
        QCOMPARE(losses->count(), 8);
        // The counts come from all results, not the drawn points: 8640 − 8 = 8632 answers.
        QCOMPARE(window.answerCount(), 8632);
        QCOMPARE(window.missCount(), 8);
        QCOMPARE(window.outageCount(), 1);
        // The loss shown is 8 / 8640 ≈ 0.093 %, rounded to one decimal as "0.1 %".
        QVERIFY(window.findChild<QLabel *>()->text().contains(QStringLiteral("ztráta 0.1 %")));
    }
};

QTEST_MAIN(TestPingMonitorWindows)
#include "tst_pingmonitorwindows.moc"
