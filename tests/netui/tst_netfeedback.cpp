// What the network commands tell the user while they work or when they do nothing.
#include "automation/windows/SwitchStatusWindow.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "nettools/windows/RangePingDialog.h"
#include "shell/MainWindow.h"
#include "tests/nettools/FakeProber.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

// Builds a MainWindow over a fresh program folder with the fake prober installed and the given
// elements on its map; tests use `started` to check that start-up succeeded.
struct Window
{
    explicit Window(const QList<Element> &elements)
    {
        // The fake prober is set before startUp. The elements are appended only after start-up,
        // and redrawMap then puts them on the canvas.
        window.setIcmpProber(&prober);
        started = window.startUp(QString());
        for (const Element &e : elements)
            window.tables()->appendElement(e);
        window.mapView()->redrawMap();
    }
    ~Window() { window.close(); }
    // Imitates the user choosing an action from the element's menu: jmeno becomes the context
    // element, then the action with the given object name is triggered.
    void command(const QString &jmeno, const char *action)
    {
        window.setContextElementName(jmeno);
        window.findChild<QAction *>(QLatin1String(action))->trigger();
    }

    // Members are built in declaration order, so folder and prompts exist before `window` uses
    // them. They are destroyed in reverse order, so the window goes before the prober it was
    // given.
    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    test::FakeProber prober;
    MainWindow window{folder.path(), &prompts};
    bool started = false;
};

} // namespace

class TestNetFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runningTraceShowsInTheStatusBar()
    {
        Window w({test::device(1, QStringLiteral("PictA"), KindRouter, {}, QStringLiteral("127.0.0.1")),
                  test::device(2, QStringLiteral("PictB"), KindRouter, {}, QStringLiteral("127.0.0.2"))});
        QVERIFY(w.started);
        w.prober.setEchoReply(QStringLiteral("127.0.0.1"), 300);
        w.prober.setEchoReply(QStringLiteral("127.0.0.2"), 1500);
        w.command(QStringLiteral("PictA"), "MenuItem24");
        auto *status = w.window.findChild<QLabel *>(QStringLiteral("traceRunningStatus"));
        QVERIFY(status && status->isVisibleTo(&w.window));
        QCOMPARE(status->text(), QStringLiteral("Trasování k 127.0.0.1 běží…"));
        // A second trace started while the first runs joins the same label, and the addresses are
        // listed in the order they were started.
        w.command(QStringLiteral("PictB"), "MenuItem24");
        QCOMPARE(status->text(), QStringLiteral("Trasování k 127.0.0.1, 127.0.0.2 běží…"));

        // Each finished trace leaves the status bar with its report; the last one hides it.
        QTRY_COMPARE(status->text(), QStringLiteral("Trasování k 127.0.0.2 běží…"));
        QCOMPARE(w.window.findChildren<QMessageBox *>(QStringLiteral("traceRouteReport")).size(), 1);
        QTRY_VERIFY(!status->isVisibleTo(&w.window));
        QCOMPARE(w.window.findChildren<QMessageBox *>(QStringLiteral("traceRouteReport")).size(), 2);
    }

    void switchStatusSaysWhyItDoesNothing()
    {
        Window w({test::device(1, QStringLiteral("PictR"), KindRouter, {}, QStringLiteral("127.0.0.1")),
                  test::device(2, QStringLiteral("PictS"), KindSwitch, {}, QStringLiteral("127.0.0.2")),
                  test::device(3, QStringLiteral("PictP"), KindPc)});
        QVERIFY(w.started);
        auto *window = w.window.findChild<SwitchStatusWindow *>();
        QVERIFY(window);

        // PictR is a router with an address, so the command refuses it with one message and the
        // switch-status window stays hidden.
        w.command(QStringLiteral("PictR"), "MenuItem31");
        QVERIFY(!window->isVisible());
        QCOMPARE(w.prompts.messages.size(), 1);
        QVERIFY2(w.prompts.messages.at(0).contains(QStringLiteral("jen prvek typu Switch")),
                 qPrintable(w.prompts.messages.at(0)));

        w.command(QStringLiteral("PictP"), "MenuItem31"); // no address: the command does nothing, as the others
        QCOMPARE(w.prompts.messages.size(), 1);

        // Only the switch opens the window, and it adds no message, so the count stays at the
        // single message from PictR.
        w.command(QStringLiteral("PictS"), "MenuItem31");
        QVERIFY(window->isVisible());
        QCOMPARE(w.prompts.messages.size(), 1);
        window->reject();
    }

    void firstOctetBoxTakesAWholeAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("octets");
        QTest::newRow("whole address") << QStringLiteral("10.77.0.0") << QList<int>{10, 77, 0, 0};
        QTest::newRow("parts not typed are 0") << QStringLiteral("192.168.5") << QList<int>{192, 168, 5, 0};
        QTest::newRow("an octet above 255 is refused") << QStringLiteral("10.300.1.2") << QList<int>{10, 30, 1, 2};
        // The fourth box takes "4", refuses the extra ".", then takes "5", giving 45.
        QTest::newRow("a fifth part is refused") << QStringLiteral("1.2.3.4.5") << QList<int>{1, 2, 3, 45};
        // Only the first box is typed into, so the other boxes keep the 9 set before typing.
        QTest::newRow("plain octet") << QStringLiteral("172") << QList<int>{172, 9, 9, 9};
    }

    void firstOctetBoxTakesAWholeAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, octets);
        test::FakeProber prober;
        RangePingDialog dialog(&prober, nullptr);
        dialog.open();
        // The last three boxes are preset to 9 so a box the typing never reaches can be told apart
        // from one set to 0.
        for (int i = 1; i < 4; ++i)
            dialog.octetBox(i)->setValue(9);
        QSpinBox *first = dialog.octetBox(0);
        first->setFocus();
        // selectAll makes the typed text replace the box's current value instead of being added to
        // it.
        first->selectAll();
        QTest::keyClicks(first, typed);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dialog.octetBox(i)->value(), octets.at(i));
        // Leaving the box shows the first octet alone; the sweep starts after the whole address.
        QTest::keyClick(first, Qt::Key_Enter);
        QCOMPARE(first->text(), QString::number(octets.at(0)));
        // With /32 the test expects exactly one request, to the typed address with its last octet
        // raised by one.
        dialog.maskBox()->setCurrentIndex(dialog.maskBox()->findText(QStringLiteral("/32")));
        dialog.pingButton()->click();
        QCOMPARE(prober.requests.size(), 1);
        QCOMPARE(prober.requests.at(0).host,
                 QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3] + 1));
        dialog.reject();
    }
};

QTEST_MAIN(TestNetFeedback)
#include "tst_netfeedback.moc"
