// The network commands of the main window (ping, range sweep, traceroute, SSH) through its menus against loopback;
// one file because the cases share the window fixture and the ICMP set-up.
#include "app/UserPrompts.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "dialogs/ElementDialog.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "nettools/IcmpEngine.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "nettools/PingSweep.h"
#include "nettools/RangeSweep.h"
#include "nettools/TraceRoute.h"
#include "nettools/windows/RangePingDialog.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "tests/nettools/FakeProber.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

// Names the element Pict followed by the id as 16 upper-case hex digits, so id 1 gives
// Pict0000000000000001. That is 20 characters, the same length as the names addRangeHosts
// generates. For a text element the four-character prefix is replaced by Label, giving 21
// characters.
Element device(int id, int kind, const QString &ip, int x = 300, int y = 200)
{
    const QString name = QStringLiteral("Pict%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
    Element e = test::device(id, name, kind, {}, ip, x, y);
    e.nadpis = CaptionBelow;
    if (kind == KindText)
        e.jmeno.replace(0, 4, QStringLiteral("Label"));
    return e;
}

// A window over a fresh program folder with the given elements on its map.
struct WindowFixture
{
    // The prober, when one is given, is set before startUp, so the window's network tools use it
    // instead of the IcmpEngine they otherwise get. Elements are appended after startUp, and the
    // map is redrawn so that the canvas has an item for each of them.
    explicit WindowFixture(const QList<Element> &elements, IcmpProber *prober = nullptr)
    {
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        if (prober)
            window->setIcmpProber(prober);
        started = window->startUp(QString());
        for (const Element &e : elements)
            window->tables()->appendElement(e);
        window->mapView()->redrawMap();
    }
    // Members are destroyed in reverse order, so the window closes and goes before prompts and
    // folder.
    ~WindowFixture()
    {
        if (window)
            window->close();
    }
    // Menu commands are found by object name; these tests use MenuItem8 as Ping 1x, MenuItem13 as
    // Ping nonstop, MenuItem25 as the range sweep, MenuItem24 as TraceRoute, MenuItem23 as SSH and
    // MenuItem36 as undo.
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    MapCanvas *canvas() const { return window->mapView()->canvas(); }
    // Each status bar panel is a QLabel named StatusPanel followed by its index.
    QString statusPanel(int index) const
    {
        return window->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(index))->text();
    }
    // Collects the text of every message box with that object name, so tests can count the notices
    // shown without running a modal loop.
    QStringList notices(const QString &objectName) const
    {
        QStringList texts;
        for (QMessageBox *box : window->findChildren<QMessageBox *>(objectName))
            texts << box->text();
        return texts;
    }

    test::ProgramFolder folder;
    // Answers the window's file prompts from lists that the test fills, such as openNames.
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    // Whether startUp succeeded; every test checks it before going on.
    bool started = false;
};

// The arguments of the last terminal start, once it has recorded them; consumed so the next start can be awaited.
QStringList takeRecordedArguments(const test::ProgramFolder &folder)
{
    QFile file(folder.filePath(QStringLiteral("ext/args.txt")));
    // Waits up to 5 s for the terminal to write its record, and gives an empty list if it does
    // not.
    if (!QTest::qWaitFor([&file] { return file.exists(); }, 5000) || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    file.remove();
    return lines;
}

// A reply whose source is also the address it answers for, with the given round trip in ms.
EchoResult echoFrom(const QString &source, ReplyKind kind, int rttMs)
{
    return EchoResult{true, kind, source, source, rttMs};
}

} // namespace

class TestMainWindowNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Tools menu begins with the two ping items, a separator and the range sweep. The nonstop
    // item is checkable so that its check mark shows whether it runs, and TraceRoute sits right
    // after SSH in the element's context menu.
    void toolsMenuAndContextMenuItems()
    {
        WindowFixture f({});
        QVERIFY(f.started);
        QStringList tools;
        for (QAction *a : f.window->menu(MainWindow::Menu::Tools)->actions())
            tools << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(tools.mid(0, 4), (QStringList{QStringLiteral("Ping 1x"), QStringLiteral("Ping nonstop"),
                                               QStringLiteral("-"), QStringLiteral("Ping rozsahu")}));
        QVERIFY(f.action("MenuItem13")->isCheckable());
        QVERIFY(f.action("MenuItem8") && f.action("MenuItem25"));
        QStringList popup;
        for (QAction *a : f.window->elementMenu()->actions())
            popup << a->text();
        QVERIFY(popup.indexOf(QStringLiteral("SSH")) >= 0);
        QCOMPARE(popup.indexOf(QStringLiteral("TraceRoute")), popup.indexOf(QStringLiteral("SSH")) + 1);
    }

    // Uses the real ICMP engine on loopback and skips when the system gives no ICMP socket. Only
    // the addressed router gets a picture override, and the swapped picture must still carry the
    // selection frame.
    void pingOnceOverRealLoopbackMarksRouterAndKeepsSelection()
    {
        const Element router = device(1, KindRouter, QStringLiteral("127.0.0.1"));
        const Element unaddressed = device(2, KindSwitch, QString(), 500, 200);
        WindowFixture f({router, unaddressed});
        QVERIFY(f.started);
        // With no prober passed in, the window's tools hold an IcmpEngine, whose unavailableReason
        // is empty when it can send.
        IcmpEngine *engine = qobject_cast<IcmpEngine *>(f.window->networkTools()->prober());
        QVERIFY(engine);
        if (!engine->unavailableReason().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + engine->unavailableReason()));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.canvas()->setSelectedName(router.jmeno);
        // Grabs only the router's rect on the canvas, so before and after compare the same pixels.
        const auto look = [&f, &router] { return f.canvas()->grab(f.canvas()->itemRect(router.jmeno)).toImage(); };
        const QImage before = look();
        // The frame runs 3 of 160 picture pixels in: at 100 % its left side crosses the middle row at x = 1.
        const QPoint onFrame(1, before.height() / 2);

        f.action("MenuItem8")->trigger();
        QTRY_COMPARE(f.canvas()->pictureOverride(router.jmeno), QStringLiteral("img/router-ping-ok.bmp"));
        QCOMPARE(f.canvas()->pictureOverride(unaddressed.jmeno), QString());
        QCOMPARE(f.canvas()->selectedName(), router.jmeno);
        QTRY_VERIFY(!f.window->networkTools()->pingController()->sweep()->isRunning());
        const QImage after = look();
        // The plain router picture has been replaced by its answered one.
        QVERIFY(after != before);
        QVERIFY2(qGray(after.pixel(onFrame)) < 80, "the pinged picture lost its selection frame");
        f.canvas()->clearSelection();
        // Without a selection the same pixel is light, so the dark value above came from the
        // frame.
        QVERIFY(qGray(look().pixel(onFrame)) > 160); // without the selection the same pixel is background
        // With a working engine, no unavailable notice was raised.
        QVERIFY(f.notices(QStringLiteral("icmpUnavailableNotice")).isEmpty());
    }

    void fakeSweepPicturesIgnoredNestedSweepAndReopenedMap()
    {
        test::FakeProber prober;
        prober.setEchoReply(QStringLiteral("10.0.0.8"));
        const Element silentRouter = device(1, KindRouter, QStringLiteral("10.0.0.7"));
        const Element nas = device(2, KindNas, QStringLiteral("10.0.0.8"), 500);
        const Element silentPc = device(3, KindPc, QStringLiteral("10.0.0.9"), 700);
        const Element text = device(4, KindText, QStringLiteral("10.0.0.10"), 900);
        WindowFixture f({silentRouter, nas, silentPc, text}, &prober);
        QVERIFY(f.started);

        f.action("MenuItem8")->trigger();
        QTRY_VERIFY(!f.window->networkTools()->pingController()->sweep()->isRunning());
        QCOMPARE(prober.requests.size(), 4);
        QCOMPARE(f.canvas()->pictureOverride(silentRouter.jmeno), QStringLiteral("img/router-ping-ko.bmp"));
        QCOMPARE(f.canvas()->pictureOverride(nas.jmeno), QStringLiteral("img/nas-ping-ok.bmp"));
        QCOMPARE(f.canvas()->pictureOverride(silentPc.jmeno), QStringLiteral("img/PC-ping-ko.bmp"));
        QCOMPARE(f.canvas()->pictureOverride(text.jmeno), QString());

        // Opening the same map again recreates the same names with their plain pictures.
        const QString path = f.folder.filePath(QStringLiteral("loop.kavix"));
        // Saving and reopening through the file commands, with the path given by the scripted
        // prompt, rebuilds the canvas. The same jmeno values come back without their ping
        // overrides.
        QVERIFY(saveMapFile(*f.window->tables(), path));
        f.prompts.openNames << path;
        f.window->fileCommands()->openMap();
        QVERIFY(f.canvas()->hasItem(silentRouter.jmeno));
        QCOMPARE(f.canvas()->pictureOverride(silentRouter.jmeno), QString());
        QCOMPARE(f.canvas()->pictureOverride(nas.jmeno), QString());
    }

    // Switching on starts the timer and one sweep straight away for the only addressed element,
    // and writes to the second status panel. Switching off stops the timer and says so in the same
    // panel.
    void nonstopTogglesTimerCheckMarkAndStatusText()
    {
        test::FakeProber prober;
        WindowFixture f({device(1, KindRouter, QStringLiteral("10.0.0.7")), device(2, KindSwitch, QString(), 500)},
                        &prober);
        QVERIFY(f.started);
        QCOMPARE(f.statusPanel(2), QString());
        QAction *nonstop = f.action("MenuItem13");
        PingController *controller = f.window->networkTools()->pingController();

        nonstop->trigger();
        QVERIFY(nonstop->isChecked());
        QVERIFY(controller->timerActive());
        QCOMPARE(controller->timerInterval(), 10 * 1000); // the default nonstopIntervalS, whatever the map's size
        QCOMPARE(f.statusPanel(2), QStringLiteral("Nonstop ping zapnut."));
        QCOMPARE(prober.requests.size(), 1); // the first sweep runs at once

        nonstop->trigger();
        QVERIFY(!nonstop->isChecked());
        QVERIFY(!controller->timerActive());
        QCOMPARE(f.statusPanel(2), QStringLiteral("Nonstop ping vypnut."));
    }

    // Every way of asking for a sweep while one runs: the running sweep is not joined by a second one, and the
    // next request after it has ended runs again.
    void sweepRequestedWhileOneRunsIsIgnored_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("nonstopAfter");
        // nonstopAfter is the check mark after the second request: switching nonstop on while a
        // one-off sweep runs still turns it on, without a second sweep. The Timer1 row makes no
        // menu call and calls start() directly.
        QTest::newRow("Ping 1x twice") << "MenuItem8"
                                       << "MenuItem8" << false;
        QTest::newRow("Ping 1x during the first nonstop sweep") << "MenuItem13"
                                                                << "MenuItem8" << true;
        QTest::newRow("nonstop switched on during Ping 1x") << "MenuItem8"
                                                            << "MenuItem13" << true;
        QTest::newRow("Timer1 during Ping 1x") << "MenuItem8"
                                               << "Timer1" << false;
    }
    void sweepRequestedWhileOneRunsIsIgnored()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, nonstopAfter);
        test::FakeProber prober; // 10.0.0.7 stays silent, so the sweep runs for its whole time-out
        WindowFixture f({device(1, KindRouter, QStringLiteral("10.0.0.7")), device(2, KindSwitch, QString(), 500)},
                        &prober);
        QVERIFY(f.started);
        PingController *controller = f.window->networkTools()->pingController();
        f.action(first.toLatin1().constData())->trigger();
        QVERIFY(controller->sweep()->isRunning());
        if (second == QLatin1String("Timer1"))
            QVERIFY(!controller->sweep()->start(f.window->tables()->elements())); // what the timer's tick calls
        else
            f.action(second.toLatin1().constData())->trigger();
        // Only the one silent address was ever probed, so the second request added nothing.
        QCOMPARE(prober.requests.size(), 1);
        QCOMPARE(f.action("MenuItem13")->isChecked(), nonstopAfter);
        // The silent probe has to run out its time-out before the sweep ends.
        QTRY_VERIFY(!controller->sweep()->isRunning());
        f.action("MenuItem8")->trigger();
        // Once the sweep has ended, a new Ping 1x runs and probes again.
        QCOMPARE(prober.requests.size(), 2);
    }

    // With the prober unavailable, two Ping 1x and a TraceRoute together raise one notice, which
    // holds the prober's reason. Nothing is sent and no picture changes.
    void unavailableEngineShowsOneMessageAndChangesNoPicture()
    {
        test::FakeProber prober;
        prober.setUnavailable(QStringLiteral("ICMP není povoleno"));
        const Element router = device(1, KindRouter, QStringLiteral("127.0.0.1"));
        WindowFixture f({router}, &prober);
        QVERIFY(f.started);
        f.action("MenuItem8")->trigger();
        f.action("MenuItem8")->trigger();
        f.window->setContextElementName(router.jmeno);
        f.action("MenuItem24")->trigger();
        QCOMPARE(f.notices(QStringLiteral("icmpUnavailableNotice")), QStringList{QStringLiteral("ICMP není povoleno")});
        QVERIFY(prober.requests.isEmpty());
        QCOMPARE(f.canvas()->pictureOverride(router.jmeno), QString());

        // Once closed, the repeating sweep's own refusals do not bring the box back every interval.
        qDeleteAll(f.window->findChildren<QMessageBox *>(QStringLiteral("icmpUnavailableNotice")));
        // start() still refuses but opens no notice, while the menu's Ping 1x opens it again,
        // once.
        QVERIFY(!f.window->networkTools()->pingSweep()->start(f.window->tables()->elements()));
        QVERIFY(f.notices(QStringLiteral("icmpUnavailableNotice")).isEmpty());
        f.action("MenuItem8")->trigger();
        QCOMPARE(f.notices(QStringLiteral("icmpUnavailableNotice")).size(), 1);

        // "Ping nonstop" does not claim to run: the switch stays off and the status bar says why.
        f.action("MenuItem13")->trigger();
        QVERIFY(!f.action("MenuItem13")->isChecked());
        QVERIFY(!f.window->networkTools()->pingController()->timerActive());
        QCOMPARE(f.statusPanel(2), QStringLiteral("Nonstop ping nelze zapnout: systém nepovoluje ICMP socket."));
        // Once the system allows it, the next click works without a restart.
        prober.setUnavailable(QString());
        f.action("MenuItem13")->trigger();
        QVERIFY(f.action("MenuItem13")->isChecked());
        QCOMPARE(f.statusPanel(2), QStringLiteral("Nonstop ping zapnut."));
        // The sweep that is now allowed sent the first request of this test.
        QCOMPARE(prober.requests.size(), 1);
    }

    // Changing a pinged element's kind or address drops its ping look; the next sweep shows the new kind's.
    void pingLookFollowsTheElement()
    {
        test::FakeProber prober;
        prober.setEchoReply(QStringLiteral("10.0.0.8"));
        const Element router = device(1, KindRouter, QStringLiteral("10.0.0.8"));
        WindowFixture f({router}, &prober);
        QVERIFY(f.started);
        PingSweep *sweep = f.window->networkTools()->pingSweep();
        // Triggers Ping 1x and waits for the sweep to end, so each check sees the finished
        // pictures.
        const auto pingOnce = [&f, sweep] {
            f.action("MenuItem8")->trigger();
            QTRY_VERIFY(!sweep->isRunning());
        };
        // Opens the element dialog for the router and puts the text into the named combo box or,
        // when there is no combo by that name, into the line edit. It then saves, and the dialog
        // must close.
        const auto editInDialog = [&f, &router](const char *field, const QString &text) {
            ElementDialog *dialog = f.window->elementDialog();
            QVERIFY(dialog->openFor(router.jmeno));
            if (auto *combo = dialog->findChild<QComboBox *>(QLatin1String(field)))
                combo->setEditText(text);
            else
                dialog->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
            dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
            QVERIFY(!dialog->isVisible());
        };
        pingOnce();
        QCOMPARE(f.canvas()->pictureOverride(router.jmeno), QStringLiteral("img/router-ping-ok.bmp"));

        editInDialog("kindCombo", QStringLiteral("Switch"));
        QCOMPARE(f.window->tables()->elementByName(router.jmeno)->prvek, int(KindSwitch));
        // The tables and the canvas's own copy of the element both hold the new kind, and the old
        // ping picture is dropped.
        QCOMPARE(f.canvas()->itemElement(router.jmeno)->prvek, int(KindSwitch));
        QCOMPARE(f.canvas()->pictureOverride(router.jmeno), QString());
        pingOnce();
        // The next sweep picks the picture for the new kind.
        QCOMPARE(f.canvas()->pictureOverride(router.jmeno), QStringLiteral("img/switch-ping-ok.bmp"));

        editInDialog("ipEdit", QString());
        QCOMPARE(f.canvas()->itemElement(router.jmeno)->ip, QString());
        // With an empty ip the element is no longer probed, and its override stays cleared.
        QCOMPARE(f.canvas()->pictureOverride(router.jmeno), QString());
    }

    void rangeSweepAddsTickedHostsWithUndoEntries()
    {
        test::FakeProber prober;
        prober.setEchoReply(QStringLiteral("10.0.1.1"));
        prober.setEchoReply(QStringLiteral("10.0.0.252"));
        prober.setEchoReply(QStringLiteral("10.0.0.254"));
        prober.setEchoReply(QStringLiteral("10.0.0.250")); // the entered address itself is never probed
        WindowFixture f({device(1, KindRouter, QStringLiteral("10.0.0.252"))}, &prober);
        QVERIFY(f.started);
        QFile ini(f.folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nrangePingRate=500\n");
        ini.close();

        f.action("MenuItem25")->trigger();
        RangePingDialog *dialog = f.window->rangePingDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->sweep()->rate(), 500);
        const int octets[] = {10, 0, 0, 250};
        for (int i = 0; i < 4; ++i)
            dialog->octetBox(i)->setValue(octets[i]);
        dialog->maskBox()->setCurrentIndex(dialog->maskBox()->findText(QStringLiteral("/29")));
        dialog->pingButton()->click();
        QTRY_VERIFY(!dialog->sweep()->isRunning());
        QCOMPARE(prober.requests.size(), 8);
        QCOMPARE(dialog->hostList()->count(), 3);
        QCOMPARE(dialog->hostList()->item(0)->text(), QStringLiteral("10.0.0.252"));
        QCOMPARE(dialog->hostList()->item(2)->text(), QStringLiteral("10.0.1.1"));

        dialog->tickAllBox()->click();
        dialog->kindBox()->setCurrentIndex(dialog->kindBox()->findText(QStringLiteral("Router")));
        dialog->addButton()->click();
        QCOMPARE(f.window->elementCount(), 3);
        // The hosts of one "Přidat označené jako" are one undo step.
        const QList<UndoEntry> &entries = f.window->undoJournal()->entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.last().kind, UndoAddPingResult.toString());
        const int added = f.window->tables()->elementIdByIp(QStringLiteral("10.0.1.1"));
        const int addedFirst = f.window->tables()->elementIdByIp(QStringLiteral("10.0.0.254"));
        QCOMPARE(entries.last().param(1), QStringLiteral("%1 %2").arg(addedFirst).arg(added));
        // The title marks the map as changed, and undo is enabled.
        QVERIFY(f.window->windowTitle().endsWith(u'*'));
        QVERIFY(f.action("MenuItem36")->isEnabled());

        // Closing redraws: the new element gets its place in the automatic row.
        dialog->accept();
        const QString addedName = f.window->tables()->elementNameById(added);
        QVERIFY(f.canvas()->hasItem(addedName));
        QVERIFY(f.window->tables()->elementByName(addedName)->show);

        f.action("MenuItem25")->trigger();
        // The window keeps a single dialog, and reopening it starts with an empty list.
        QCOMPARE(f.window->rangePingDialog(), dialog);
        QCOMPARE(dialog->hostList()->count(), 0);
        dialog->reject();

        // One "Vrátit zpět" takes both hosts back, and only them.
        f.action("MenuItem36")->trigger();
        QCOMPARE(f.window->elementCount(), 1);
        QVERIFY(f.window->tables()->elementExistsByIp(QStringLiteral("10.0.0.252")));
        QVERIFY(!f.canvas()->hasItem(addedName));
        QVERIFY(!f.action("MenuItem36")->isEnabled());
    }

    // Hosts added from a sweep land in rows from the visible top-left that wrap at the visible width and never
    // cover an element already there or each other.
    void rangeSweepHostsLandInVisibleRows()
    {
        test::FakeProber prober;
        for (int i = 1; i <= 60; ++i)
            prober.setEchoReply(QStringLiteral("10.5.0.%1").arg(i));
        const Element existing = device(1, KindRouter, QStringLiteral("10.9.9.9"), 35, 35);
        WindowFixture f({existing}, &prober);
        QVERIFY(f.started);
        f.window->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.action("MenuItem25")->trigger();
        RangePingDialog *dialog = f.window->rangePingDialog();
        const int octets[] = {10, 5, 0, 0};
        for (int i = 0; i < 4; ++i)
            dialog->octetBox(i)->setValue(octets[i]);
        dialog->maskBox()->setCurrentIndex(dialog->maskBox()->findText(QStringLiteral("/26")));
        dialog->pingButton()->click();
        QTRY_VERIFY(!dialog->sweep()->isRunning());
        QCOMPARE(dialog->hostList()->count(), 60);
        dialog->tickAllBox()->click();
        dialog->addButton()->click();
        dialog->accept();

        // The existing element comes first, so elements.at(1) is the first added host.
        const QList<Element> elements = f.window->tables()->elements();
        QCOMPARE(elements.size(), 61);
        const int rightEdge = f.canvas()->visibleRightEdge();
        QList<QRect> boxes;
        QSet<int> rows;
        for (const Element &e : elements) {
            const QRect box(e.x, e.y, 70, 70);
            for (const QRect &other : std::as_const(boxes))
                QVERIFY2(!other.intersects(box), qPrintable(e.ip));
            boxes.append(box);
            QVERIFY2(e.x >= 35 && e.x + 70 <= rightEdge, qPrintable(e.ip));
            rows.insert(e.y);
        }
        QVERIFY(rows.size() > 1);       // the 60 hosts do not fit in one row of this window
        QCOMPARE(elements.at(1).y, 35); // the first host starts the first row, beside the element there
        // x 115 is 10 px past the existing element's box, which ends at 35 + 70 = 105.
        QCOMPARE(elements.at(1).x, 115);
    }

    // Loopback answers at the first time to live, so the report is the header, a blank line, one
    // hop line and the empty piece after the last CRLF. The round trip varies, so only the end of
    // the hop line is checked.
    void traceRouteToLoopbackShowsReport()
    {
        const Element router = device(1, KindRouter, QStringLiteral("127.0.0.1"));
        WindowFixture f({router});
        QVERIFY(f.started);
        const QString reason = f.window->networkTools()->prober()->unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + reason));
        f.window->setContextElementName(router.jmeno);
        f.action("MenuItem24")->trigger();
        QTRY_COMPARE(f.notices(QStringLiteral("traceRouteReport")).size(), 1);
        const QString report = f.notices(QStringLiteral("traceRouteReport")).constFirst();
        const QStringList lines = report.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Trasování k hostu 127.0.0.1"));
        QCOMPARE(lines[1], QString());
        QVERIFY2(lines[2].endsWith(QStringLiteral(" ms 127.0.0.1")), qPrintable(lines[2]));
        QCOMPARE(lines[3], QString());
    }

    // A name that does not resolve is reported as such, not as 29 "Timeout" lines; the map's text in the report
    // shows its characters, not markup.
    void traceOfAnUnresolvedNameSaysSoInPlainText()
    {
        test::FakeProber prober;
        const QString host = QStringLiteral("<b>core</b>");
        EchoResult unresolved;
        unresolved.failure = SendFailure::Unresolved;
        // An Unresolved failure for the host makes the trace report that the name cannot be
        // resolved, instead of timing out every hop.
        prober.setReply(host, unresolved);
        const Element router = device(1, KindRouter, host);
        WindowFixture f({router}, &prober);
        QVERIFY(f.started);
        f.window->setContextElementName(router.jmeno);
        f.action("MenuItem24")->trigger();
        QTRY_COMPARE(f.notices(QStringLiteral("traceRouteReport")),
                     QStringList{QStringLiteral("Trasování k hostu <b>core</b>\r\n"
                                                "Název hostu nelze přeložit na adresu.\r\n\r\n")});
        auto *box = f.window->findChild<QMessageBox *>(QStringLiteral("traceRouteReport"));
        // The message box's label uses plain text, so the <b> tags show as typed.
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->textFormat(), Qt::PlainText);
    }

    // The silent element's trace sends MaxTtl requests, and asking again while it runs sends none.
    // The far element's trace runs beside it and reports once hop 2 reaches the host, while the
    // silent trace is still waiting out its 5000 ms time-outs.
    void secondTraceForTheSameElementIsIgnored()
    {
        test::FakeProber prober;
        const QString host = QStringLiteral("10.9.9.9");
        prober.setTraceHop(host, 1, echoFrom(QStringLiteral("10.9.9.1"), ReplyKind::TimeExceeded, 2));
        prober.setTraceHop(host, 2, echoFrom(host, ReplyKind::EchoReply, 3));
        const Element far = device(1, KindServer, host);
        const Element silent = device(2, KindServer, QStringLiteral("10.9.9.10"), 500);
        WindowFixture f({far, silent}, &prober);
        QVERIFY(f.started);
        f.window->setContextElementName(silent.jmeno);
        f.action("MenuItem24")->trigger();
        f.action("MenuItem24")->trigger();
        // The second trigger added no request; there is still one request per time to live.
        QCOMPARE(prober.requests.size(), TraceRoute::MaxTtl);
        QVERIFY(f.window->networkTools()->traceRoute()->isTracing(silent.jmeno));

        // Another element's trace runs beside it and reports on its own.
        f.window->setContextElementName(far.jmeno);
        f.action("MenuItem24")->trigger();
        QTRY_COMPARE(
            f.notices(QStringLiteral("traceRouteReport")),
            QStringList{QStringLiteral("Trasování k hostu 10.9.9.9\r\n\r\n2 ms 10.9.9.1\r\n3 ms 10.9.9.9\r\n")});
        QVERIFY(f.window->networkTools()->traceRoute()->isTracing(silent.jmeno));
    }

    // Covers both the context menu's SSH item and the element dialog's SSH button, using the
    // recording terminal in the fixture folder.
    void sshFromContextMenuAndElementDialog()
    {
        const Element router = device(1, KindRouter, QStringLiteral("127.0.0.5"));
        const Element optionLike = device(2, KindRouter, QStringLiteral("-<b>oProxyCommand</b>"), 500);
        const Element unaddressed = device(3, KindRouter, QString(), 700);
        const Element label = device(4, KindText, QString(), 900);
        WindowFixture f({router, optionLike, unaddressed, label});
        QVERIFY(f.started);
        QVERIFY(test::writeFakePutty(f.folder));
        QAction *ssh = f.action("MenuItem23");

        // Credentials are passed only when chosen for SSH and not the "x" placeholders.
        f.window->setContextElementName(router.jmeno);
        f.window->setSshCredentials(QStringLiteral("admin"), QStringLiteral("tajne heslo"));
        ssh->trigger();
        QVERIFY2(f.notices(QStringLiteral("sshNotice")).isEmpty(),
                 qPrintable(f.notices(QStringLiteral("sshNotice")).join(u'\n')));
        // Before setUseCredentialsForSsh the start gets the address alone.
        QCOMPARE(takeRecordedArguments(f.folder), QStringList{QStringLiteral("127.0.0.5")});
        f.window->setUseCredentialsForSsh(true);
        ssh->trigger();
        const QStringList arguments = takeRecordedArguments(f.folder);
        QCOMPARE(arguments.mid(0, 4), (QStringList{QStringLiteral("127.0.0.5"), QStringLiteral("-l"),
                                                   QStringLiteral("admin"), QStringLiteral("-pwfile")}));
        // The password never appears among the arguments.
        QVERIFY(!arguments.join(u' ').contains(QStringLiteral("tajne")));
        // The stand-in wrote the password it read before it recorded its arguments.
        QFile password(f.folder.filePath(QStringLiteral("ext/password.txt")));
        QVERIFY(password.open(QIODevice::ReadOnly));
        QCOMPARE(password.readAll().trimmed(), QByteArray("tajne heslo"));

        // An address that reads as an option starts nothing and says why; no address does nothing at all.
        f.window->setContextElementName(optionLike.jmeno);
        ssh->trigger();
        QCOMPARE(f.notices(QStringLiteral("sshNotice")).size(), 1);
        // The refusal quotes the address as typed, as text rather than markup.
        auto *refusal = f.window->findChild<QMessageBox *>(QStringLiteral("sshNotice"));
        QVERIFY(refusal->text().contains(optionLike.ip));
        QCOMPARE(refusal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->textFormat(), Qt::PlainText);
        f.window->setContextElementName(unaddressed.jmeno);
        ssh->trigger();
        // The unaddressed element adds no second notice and starts nothing.
        QCOMPARE(f.notices(QStringLiteral("sshNotice")).size(), 1);

        // The element dialog's button passes the IP box's text, never credentials, and closes the dialog.
        ElementDialog *dialog = f.window->findChild<ElementDialog *>();
        // If the window has no element dialog yet, one is created and attached so the test can
        // open it.
        if (!dialog) {
            dialog = new ElementDialog(f.window->tables(), f.window->undoJournal(), f.window.get());
            f.window->attachElementDialog(dialog);
        }
        QPushButton *sshButton = dialog->findChild<QPushButton *>(QStringLiteral("sshButton"));
        QVERIFY(dialog->openFor(label.jmeno));
        // Text elements hide the SSH button.
        QVERIFY(sshButton->isHidden());
        dialog->reject();
        QVERIFY(dialog->openFor(router.jmeno));
        QVERIFY(!sshButton->isHidden());
        dialog->findChild<QLineEdit *>(QStringLiteral("ipEdit"))->setText(QStringLiteral("127.0.0.9"));
        sshButton->click();
        QVERIFY(!dialog->isVisible());
        // The unsaved text typed into ipEdit is what gets passed.
        QCOMPARE(takeRecordedArguments(f.folder), QStringList{QStringLiteral("127.0.0.9")});
        // The tables keep the router's saved ip, because SSH closed the dialog without saving it.
        QCOMPARE(f.window->tables()->elementIpByName(router.jmeno), router.ip);
    }
};

QTEST_MAIN(TestMainWindowNetwork)
#include "tst_mainwindownetwork.moc"
