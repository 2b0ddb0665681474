/*
 * Tests the range sweep as a whole. The range:: helpers turn four octets and a mask item into the
 * list of addresses after the entered one. RangeSweep probes those addresses through a prober at a
 * capped rate and collects the ones that send an echo reply. addRangeHosts puts chosen hosts onto
 * the MapTables, and RangePingDialog joins these pieces in one window. Sweep results are read
 * after finished, which carries whether the sweep was stopped; the dialog tests wait on the Ping
 * button's text to learn that a sweep has ended.
 */
#include "model/MapTables.h"
#include "nettools/RangeAddresses.h"
#include "nettools/RangeHosts.h"
#include "nettools/RangeSweep.h"
#include "nettools/windows/RangePingDialog.h"
#include "tests/nettools/FakeProber.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;

class TestRangeSweep : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addressesFollowTheEnteredOne_data();
    void addressesFollowTheEnteredOne();
    void sweepListsAnsweringHostsInAddressOrder();
    void addressesAbove255AreNeverSent();
    void stopKeepsWhatWasFound();
    void addTickedHosts();
    void dialogSweepTickAndAdd();
    void dialogShowsWhetherASweepRuns_data();
    void dialogShowsWhetherASweepRuns();
    void rateStaysWithinWhatTheEngineServes_data();
    void rateStaysWithinWhatTheEngineServes();
};

void TestRangeSweep::addressesFollowTheEnteredOne_data()
{
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("carry into the third octet")
        << QList<int>{10, 0, 0, 250} << u"/29"_s
        << QStringList{u"10.0.0.251"_s, u"10.0.0.252"_s, u"10.0.0.253"_s, u"10.0.0.254"_s,
                       u"10.0.0.255"_s, u"10.0.1.0"_s,   u"10.0.1.1"_s,   u"10.0.1.2"_s};
    QTest::newRow("/32 is the next address") << QList<int>{192, 168, 1, 0} << u"/32"_s << QStringList{u"192.168.1.1"_s};
    QTest::newRow("carry through every octet")
        << QList<int>{10, 255, 255, 255} << u"/32"_s << QStringList{u"11.0.0.0"_s};
    QTest::newRow("first octet unlimited") << QList<int>{255, 255, 255, 255} << u"/32"_s << QStringList{u"256.0.0.0"_s};
}

void TestRangeSweep::addressesFollowTheEnteredOne()
{
    QFETCH(QList<int>, octets);
    QFETCH(QString, mask);
    QFETCH(QStringList, addresses);
    // startValue gives one quint64 for the four octets. prefixFromItem turns the mask item's text,
    // such as /29, into its prefix length.
    const quint64 start = range::startValue(octets[0], octets[1], octets[2], octets[3]);
    QCOMPARE(range::sweepAddresses(start, range::prefixFromItem(mask)), addresses);
}

void TestRangeSweep::sweepListsAnsweringHostsInAddressOrder()
{
    // A mask item that is not a /n entry gives -1. A /16 covers 2^(32-16) = 65536 addresses.
    QCOMPARE(range::prefixFromItem(QStringLiteral("Maska")), -1);
    QCOMPARE(range::addressCount(16), 65536);
    test::FakeProber prober;
    prober.setEchoReply(QStringLiteral("10.0.1.2"), 1);
    prober.setEchoReply(QStringLiteral("10.0.0.252"), 30); // answers last, listed first
    prober.setEchoReply(QStringLiteral("10.0.0.255"), 10);
    prober.setReply(
        QStringLiteral("10.0.1.0"), // a router's error behind which nothing answered
        EchoResult{true, ReplyKind::DestinationUnreachable, QStringLiteral("10.0.0.1"), QStringLiteral("10.0.1.0"), 1});
    RangeSweep sweep(&prober);
    // A new RangeSweep reports a rate of 2000.
    QCOMPARE(sweep.rate(), 2000);
    QSignalSpy progress(&sweep, &RangeSweep::progressChanged);
    QSignalSpy finished(&sweep, &RangeSweep::finished);
    QVERIFY(sweep.start(range::startValue(10, 0, 0, 250), 29));
    // A second start while the first sweep runs returns false and leaves the running sweep as it
    // is.
    QVERIFY(!sweep.start(range::startValue(10, 0, 0, 250), 29));
    QTRY_COMPARE(finished.size(), 1);
    // finished carries false because the sweep ran to its end and was not stopped.
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(sweep.found(), (QStringList{u"10.0.0.252"_s, u"10.0.0.255"_s, u"10.0.1.2"_s}));
    // progressChanged carries how many addresses are done and the total; the last emission is 8 of
    // 8 for the /29.
    QCOMPARE(progress.last().at(0).toLongLong(), 8);
    QCOMPARE(progress.last().at(1).toLongLong(), 8);
    // Range probes use a shorter, 200 ms time-out than one-off pings.
    for (const EchoRequest &request : std::as_const(prober.requests))
        QCOMPARE(request.timeoutMs, 200);
}

void TestRangeSweep::addressesAbove255AreNeverSent()
{
    test::FakeProber prober;
    prober.setEchoReply(QStringLiteral("256.0.0.0"));
    RangeSweep sweep(&prober);
    QSignalSpy finished(&sweep, &RangeSweep::finished);
    QVERIFY(sweep.start(range::startValue(255, 255, 255, 255), 32));
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(prober.requests.isEmpty());
    QVERIFY(sweep.found().isEmpty());
}

// At a rate of 100 the 256 addresses of the /24 take long enough that stop() lands partway
// through, after the two answering hosts are in.
void TestRangeSweep::stopKeepsWhatWasFound()
{
    test::FakeProber prober;
    prober.setEchoReply(QStringLiteral("10.1.0.1"));
    prober.setEchoReply(QStringLiteral("10.1.0.2"));
    RangeSweep sweep(&prober);
    sweep.setRate(100);
    QSignalSpy finished(&sweep, &RangeSweep::finished);
    QVERIFY(sweep.start(range::startValue(10, 1, 0, 0), 24));
    QTRY_COMPARE(sweep.found().size(), 2);
    sweep.stop();
    QCOMPARE(finished.size(), 1); // at once
    // A stopped sweep reports true in finished.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    const qsizetype sent = prober.requests.size();
    // Not all 256 addresses had been sent before the stop.
    QVERIFY(sent < 256);
    // The pause is longer than the 200 ms probe time-out, so any address still going out would
    // have shown up.
    QTest::qWait(250);
    QCOMPARE(prober.requests.size(), sent); // nothing more goes out
    QCOMPARE(prober.inFlight(), 0);         // the ones in flight were cancelled
    QCOMPARE(sweep.found(), (QStringList{u"10.1.0.1"_s, u"10.1.0.2"_s}));
}

void TestRangeSweep::addTickedHosts()
{
    test::ProgramFolder folder;
    MapTables tables;
    QVERIFY(tables.create(folder.filePath(QStringLiteral("Data"))));
    Element existing;
    existing.id = 5;
    existing.jmeno = QStringLiteral("PictOLD");
    existing.prvek = KindRouter;
    existing.ip = QStringLiteral("10.0.0.2");
    QVERIFY(tables.appendElement(existing));

    const RangeHostsAdded added = addRangeHosts(
        tables, {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.1")}, KindPrinter);
    QCOMPARE(added.refused, (QStringList{u"10.0.0.2"_s, u"10.0.0.1"_s}));
    QCOMPARE(added.ids.size(), 1);
    // The new element takes the chosen prvek and sits at x 200, y 40 with presnapoloha and show
    // false. Its generated jmeno is 20 characters long and starts with Pict.
    const std::optional<Element> element = tables.elementById(added.ids.first());
    QVERIFY(element);
    QCOMPARE(element->ip, QStringLiteral("10.0.0.1"));
    QCOMPARE(element->prvek, int(KindPrinter));
    QCOMPARE(element->x, 200);
    QCOMPARE(element->y, 40);
    QVERIFY(!element->presnapoloha);
    QVERIFY(!element->show);
    QVERIFY(element->hostname.isEmpty());
    QCOMPARE(element->propojeIndex, 0);
    QVERIFY(element->jmeno.startsWith(QStringLiteral("Pict")));
    QCOMPARE(element->jmeno.size(), 20);
    // The existing element plus the one just added.
    QCOMPARE(tables.elementCount(), 2);
}

void TestRangeSweep::dialogSweepTickAndAdd()
{
    test::ProgramFolder folder;
    MapTables tables;
    QVERIFY(tables.create(folder.filePath(QStringLiteral("Data"))));
    Element existing;
    existing.id = 7;
    existing.jmeno = QStringLiteral("PictOLD");
    existing.prvek = KindRouter;
    existing.ip = QStringLiteral("10.0.0.3");
    QVERIFY(tables.appendElement(existing));

    test::FakeProber prober;
    for (const char *address : {"10.0.0.2", "10.0.0.3", "10.0.0.5"})
        prober.setEchoReply(QString::fromLatin1(address));
    RangePingDialog dialog(&prober, &tables);
    QSignalSpy added(&dialog, &RangePingDialog::elementsAdded);
    dialog.open();
    QVERIFY(dialog.isVisible());
    // The kind box opens on Switch and offers 12 entries.
    QCOMPARE(dialog.kindBox()->currentText(), QStringLiteral("Switch"));
    QCOMPARE(dialog.kindBox()->count(), 12);

    dialog.octetBox(0)->setValue(10);
    QTest::mouseClick(dialog.pingButton(), Qt::LeftButton); // no mask chosen: nothing happens
    QVERIFY(prober.requests.isEmpty());
    dialog.maskBox()->setCurrentText(QStringLiteral("/29"));
    QTest::mouseClick(dialog.pingButton(), Qt::LeftButton);
    // The button reads Stop while the sweep runs and Ping again when it ends, and that change is
    // what QTRY waits for.
    QCOMPARE(dialog.pingButton()->text(), QStringLiteral("Stop"));
    QTRY_COMPARE(dialog.pingButton()->text(), QStringLiteral("Ping"));
    // The finished sweep shows its whole range done.
    QCOMPARE(dialog.progressBar()->maximum(), 8);
    QCOMPARE(dialog.progressBar()->value(), 8);
    QCOMPARE(dialog.hostList()->count(), 3);
    QCOMPARE(dialog.hostList()->item(0)->text(), QStringLiteral("10.0.0.2"));

    dialog.tickAllBox()->click();
    // Ticking all switches the box's label to its untick text and checks every row.
    QCOMPARE(dialog.tickAllBox()->text(), QStringLiteral("Odznačit vše"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(dialog.hostList()->item(row)->checkState(), Qt::Checked);
    dialog.kindBox()->setCurrentText(QStringLiteral("Kamera"));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    QCOMPARE(added.size(), 1);
    const QList<int> ids = added.at(0).at(0).value<QList<int>>();
    QCOMPARE(ids.size(), 2);
    QCOMPARE(tables.elementById(ids.at(1))->ip, QStringLiteral("10.0.0.5"));
    QCOMPARE(tables.elementById(ids.at(1))->prvek, int(KindCamera));
    // The address already on the map is refused with the message, without blocking the window.
    const auto boxes = dialog.findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->text().startsWith(QStringLiteral("Některé tyto IP adresy")));
    // The notice is closed so it does not stay open into the reopen below.
    boxes.first()->accept();

    // Accepting the dialog empties its host list.
    dialog.accept();
    QVERIFY(dialog.hostList()->count() == 0);
    dialog.open(); // reopening starts empty, untick state reset
    QCOMPARE(dialog.hostList()->count(), 0);
    QCOMPARE(dialog.tickAllBox()->text(), QStringLiteral("Označit vše"));
    QCOMPARE(dialog.kindBox()->currentText(), QStringLiteral("Switch"));
}

// The button and the tick-all box follow the sweep, also when it ends inside its own start.
void TestRangeSweep::dialogShowsWhetherASweepRuns_data()
{
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("runs");
    QTest::newRow("nothing sendable: ends at once") << QList<int>{255, 255, 255, 255} << "/32" << false;
    QTest::newRow("a silent /30") << QList<int>{10, 3, 0, 0} << "/30" << true;
}

// The dialog sweeps without any tables. The second click either stops the running sweep or starts
// one that ends at once again, and either way the button shows Ping and the tick-all box is
// enabled.
void TestRangeSweep::dialogShowsWhetherASweepRuns()
{
    QFETCH(QList<int>, octets);
    QFETCH(QString, mask);
    QFETCH(bool, runs);
    test::FakeProber prober;
    RangePingDialog dialog(&prober, nullptr);
    dialog.open();
    for (int i = 0; i < 4; ++i)
        dialog.octetBox(i)->setValue(octets.at(i));
    dialog.maskBox()->setCurrentText(mask);
    QTest::mouseClick(dialog.pingButton(), Qt::LeftButton);
    QCOMPARE(dialog.sweep()->isRunning(), runs);
    QCOMPARE(dialog.pingButton()->text(), runs ? QStringLiteral("Stop") : QStringLiteral("Ping"));
    // The tick-all box is disabled exactly while a sweep runs.
    QCOMPARE(dialog.tickAllBox()->isEnabled(), !runs);
    QTest::mouseClick(dialog.pingButton(), Qt::LeftButton); // "Stop", or a new sweep that ends at once again
    QVERIFY(!dialog.sweep()->isRunning());
    QCOMPARE(dialog.pingButton()->text(), QStringLiteral("Ping"));
    QVERIFY(dialog.tickAllBox()->isEnabled());
}

// setRate keeps the rate between 1 and MaxRate: 100000 comes down to MaxRate and -3 goes up to 1.
void TestRangeSweep::rateStaysWithinWhatTheEngineServes_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    QTest::newRow("ordinary") << 500 << 500;
    QTest::newRow("the limit") << RangeSweep::MaxRate << RangeSweep::MaxRate;
    QTest::newRow("answers would be lost") << 100000 << RangeSweep::MaxRate;
    QTest::newRow("not a rate") << -3 << 1;
}

void TestRangeSweep::rateStaysWithinWhatTheEngineServes()
{
    QFETCH(int, asked);
    QFETCH(int, kept);
    test::FakeProber prober;
    RangeSweep sweep(&prober);
    sweep.setRate(asked);
    QCOMPARE(sweep.rate(), kept);
}

QTEST_MAIN(TestRangeSweep)
#include "tst_rangesweep.moc"
