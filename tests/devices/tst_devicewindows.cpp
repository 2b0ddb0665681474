// The SSH device windows (switch status, HW report, MAC search) driven through their buttons against a real sshd;
// one file because the windows share the fixture that serves recorded device answers.
#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "automation/windows/MacSearchWindow.h"
#include "automation/windows/PortLineDialog.h"
#include "automation/windows/SwitchStatusWindow.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <signal.h>

using namespace velmora;
using test::device;

namespace {

// Upper bound in ms for every wait on an answer from the real sshd.
constexpr int AnswerWait = 60000;

// Its chosen callback always returns the pair x, x; the tests type the real user and password
// themselves, with logIn or by hand.
CredentialSource noChosenCredentials()
{
    CredentialSource source;
    source.chosen = [] { return std::pair{QStringLiteral("x"), QStringLiteral("x")}; };
    return source;
}

// Fills the boxes only; nothing connects until the connect button is clicked.
void logIn(CredentialBoxes *boxes)
{
    boxes->userBox()->setText(test::TestSshd::user());
    boxes->passwordBox()->setText(test::TestSshd::password());
}

QStringList tableRows(const QTableWidget *table)
{
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << cells.join(u'|');
    }
    return rows;
}

// The pid of a running process that fits, or 0: scanned from /proc by its command line and parent.
qint64 findProcess(const std::function<bool(const QByteArray &cmdline, qint64 parent)> &fits)
{
    const QStringList pids = QDir(u"/proc"_qs).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        // Only entries named by a number are processes; the rest of /proc is skipped.
        if (!number)
            continue;
        QFile cmdline(u"/proc/%1/cmdline"_qs.arg(pid));
        QFile stat(u"/proc/%1/stat"_qs.arg(pid));
        // A process may exit between listing and opening, or be unreadable; it is simply passed
        // over.
        if (!cmdline.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the parent follows the last ")".
        const QByteArray statLine = stat.readAll();
        // For "1234 (sh) S 99 ..." the text after ") " is "S 99 ...", so field 0 is the state and
        // field 1 the parent 99; a name holding spaces or ')' cannot shift the fields.
        const QList<QByteArray> fields = statLine.mid(statLine.lastIndexOf(')') + 2).split(' ');
        // cmdline is handed over raw: its arguments are separated and ended by NUL bytes.
        if (fits(cmdline.readAll(), fields.value(1).toLongLong()))
            return id;
    }
    return 0;
}

} // namespace

// Each window against a real plink and a real sshd on 127.0.0.1 that answers with recorded device outputs.
class DeviceWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void cdpProposesAndAccepts();
    void switchStatusTiles();
    void switchStatusShowsAllColumnsThatFit_data();
    void switchStatusShowsAllColumnsThatFit();
    void hwReportSavesCsv();
    void macSearchRowsFilterAndHub();
    void macSearchStopKeepsRows();
    void cdpClientKilledMidAnswer();
    void cdpSilentServerTimesOut();
    void switchStatusNamesEachFailure_data();
    void switchStatusNamesEachFailure();
    void macSearchWaitsForSteadyDevice();
    void macSearchDropsSwitchWithCutPortList();
    void changedHostKeyIsReported(); // last: it gives the server a new key

private:
    RunnerConfig config() const;

    test::TestSshd m_sshd;
    // Why the sshd did not start; init() skips every test with this text.
    QString m_whyNot;
    bool m_running = false;
    // Program folder for the whole run: fingerprint.sh, the Data tables and report.csv live here.
    std::unique_ptr<test::ProgramFolder> m_folder;
    // Recreated for every test in init(), so elements from one test never reach the next.
    std::unique_ptr<MapTables> m_tables;
    UndoJournal m_journal;
    // Records the messages the windows show and supplies saveNames to their save dialogs.
    test::ScriptedPrompts m_prompts;
};

// A failed sshd start does not fail here; it only sets m_running and m_whyNot, so each test is
// skipped in init().
void DeviceWindowsTest::initTestCase()
{
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(u"fingerprint.sh"_qs);
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    // The copy must be executable, or the windows could not run it.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_running = m_sshd.start(&m_whyNot);
}

// Each test gets fresh tables in Data, and a failed sshd start skips the test before anything is
// made.
void DeviceWindowsTest::init()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    m_tables = std::make_unique<MapTables>();
    QVERIFY(m_tables->create(m_folder->filePath(u"Data"_qs)));
    // The journal and messages are shared across tests, so they are cleared for checks such as
    // m_journal.count() == 1 to hold per test.
    m_journal.clear();
    m_prompts.messages.clear();
}

void DeviceWindowsTest::cleanupTestCase()
{
    m_sshd.stop();
}

// Points every window at the program folder and at the test sshd's port.
RunnerConfig DeviceWindowsTest::config() const
{
    RunnerConfig c;
    c.programDir = m_folder->path();
    c.fingerprintBudgetMs = 30000; // a loaded machine must not cut a healthy answer
    c.clientBudgetMs = 30000;
    c.port = m_sshd.port();
    return c;
}

void DeviceWindowsTest::cdpProposesAndAccepts()
{
    // The server answers this command with the recorded neighbour output.
    QVERIFY(m_sshd.setAnswerFile(u"sh cdp neigh detail"_qs, u"cdp-neighbors-detail/c2960-c3825-vmware-vios.txt"_qs));
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"127.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"desktop-switch"_qs, u"10.1.1.2"_qs)));
    CdpWindow window(m_tables.get(), &m_journal, &m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(u"127.0.0.1"_qs, u"access1"_qs);
    window.show();
    QCOMPARE(window.findChild<QLabel *>(u"Label1"_qs)->text(), u"access1 - 127.0.0.1"_qs);
    logIn(window.credentialBoxes());
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // isReading is polled, as the answer arrives through the event loop after the click returns.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isReading(), AnswerWait);
    QCOMPARE(window.noticeLabel()->text(), QString());
    QCOMPARE(window.linkList()->toPlainText().split(u'\n').first(),
             u"GigabitEthernet1/0/16-----------desktop-switch(10.1.1.2) - GigabitEthernet0/1"_qs);
    QListWidget *proposals = window.proposalList();
    QCOMPARE(proposals->count(), 3);
    QCOMPARE(proposals->item(0)->text(), u"ce-router 10.1.1.1 přidat prvek včetně propojů"_qs);
    QCOMPARE(proposals->item(0)->checkState(), Qt::Unchecked);

    QSignalSpy changed(&window, &CdpWindow::mapChanged);
    // Checking the proposal and accepting it emits mapChanged once, hides the window and records
    // one journal entry.
    proposals->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(changed.size(), 1);
    // The two elements added above plus the router from the proposal, with its one link to element
    // 1.
    QCOMPARE(m_tables->elementCount(), 3);
    const int router = m_tables->elementIdByIp(u"10.1.1.1"_qs);
    QCOMPARE(m_tables->elementById(router)->prvek, int(KindSwitch)); // "Router Switch IGMP"
    const QList<Link> links = m_tables->linksOwnedBy(router);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().idCile, 1);
    QCOMPARE(links.first().intloc + u' ' + links.first().intrem, u"GigabitEthernet0/0 GigabitEthernet1/0/22"_qs);
    QCOMPARE(m_journal.count(), 1);

    // Opening again starts empty.
    window.show();
    QCOMPARE(window.proposalList()->count(), 0);
    QVERIFY(window.linkList()->toPlainText().isEmpty());
}

void DeviceWindowsTest::switchStatusTiles()
{
    QVERIFY(m_sshd.setAnswerFile(u"sh int status"_qs, u"interfaces-status/c3750-mixed-statuses.txt"_qs));
    SwitchStatusWindow window(&m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(u"127.0.0.1"_qs, QString());
    window.show();
    QCOMPARE(window.findChild<QLabel *>(u"Label1"_qs)->text(), u"127.0.0.1"_qs);
    logIn(window.credentialBoxes());
    QSignalSpy shown(&window, &SwitchStatusWindow::portsShown);
    for (int run = 1; run <= 2; ++run) {
        QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
        QVERIFY(shown.wait(AnswerWait));
    }
    const QList<PortTile *> tiles = window.tiles();
    QCOMPARE(tiles.size(), 22); // the second run replaced the first
    // Counting child widgets as well shows that the first run's tiles are gone, not just dropped
    // from tiles().
    QCOMPARE(window.findChildren<PortTile *>().size(), 22);
    QCOMPARE(tiles.at(0)->objectName(), u"port0"_qs);
    QCOMPARE(tiles.at(0)->pos(), QPoint(20, 10));
    // Tile 3 sits 35 px to the right of and below tile 0.
    QCOMPARE(tiles.at(3)->pos(), QPoint(55, 45));
    QCOMPARE(tiles.at(0)->toolTip(), u"Gi1/0/1\nnotconnect"_qs);
    // 22 ports need no more than the minimum width.
    QCOMPARE(window.width(), SwitchStatusWindow::MinimumWidth);

    // Colours by state; "T" only on the trunk.
    const auto pixel = [](PortTile *tile, QPoint at) { return tile->grab().toImage().pixelColor(at); };
    const auto tileOf = [&](const QString &name) {
        return *std::find_if(tiles.begin(), tiles.end(), [&](PortTile *t) { return t->entry().name == name; });
    };
    QCOMPARE(pixel(tileOf(u"Gi1/0/2"_qs), {1, 1}), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(pixel(tileOf(u"Gi1/0/1"_qs), {1, 1}), QColor(0x00, 0x00, 0x00));
    QCOMPARE(pixel(tileOf(u"Gi1/0/16"_qs), {1, 1}), QColor(0xFF, 0x00, 0x00));
    QCOMPARE(pixel(tileOf(u"Gi1/0/17"_qs), {1, 1}), QColor(0xA0, 0xA0, 0xA4));
    const QImage trunk = tileOf(u"Po1"_qs)->grab().toImage();
    const QImage access = tileOf(u"Gi1/0/2"_qs)->grab().toImage();
    QVERIFY(trunk != access);
    QCOMPARE(access.pixelColor(10, 10), QColor(Qt::white));

    // The port's line as the device wrote it: fixed-width, unwrapped and whole, so its columns line up.
    QTest::mouseClick(tileOf(u"Gi1/0/5"_qs), Qt::LeftButton);
    PortLineDialog *line = nullptr;
    // The dialog opens from the tile's click; QTRY_VERIFY polls until it exists and is visible.
    QTRY_VERIFY((line = window.findChild<PortLineDialog *>()) && line->isVisible());
    // No message prompt accompanies the dialog.
    QVERIFY(m_prompts.messages.isEmpty());
    const QString portLine = u"Gi1/0/5   Dashed-Name        connected    1000       a-full a-1000 10/100/1000BaseTX"_qs;
    QCOMPARE(line->lineLabel()->text(), portLine);
    QVERIFY(QFontInfo(line->lineLabel()->font()).fixedPitch());
    QVERIFY(!line->lineLabel()->wordWrap());
    // The label is at least as wide as the text's advance, so nothing is clipped.
    QVERIFY(line->lineLabel()->width() >= line->lineLabel()->fontMetrics().horizontalAdvance(portLine));
    QTRY_VERIFY(!line->scrollArea()->horizontalScrollBar()->isVisible());
    // The viewport shows the whole label, so the line needs no sideways scrolling.
    QVERIFY(line->scrollArea()->viewport()->width() >= line->lineLabel()->width());
    line->accept();
    // Accepting deletes the dialog rather than only hiding it.
    QTRY_VERIFY(!window.findChild<PortLineDialog *>());

    // Closing removes the tiles; the next opening shows an empty panel.
    window.reject();
    QVERIFY(window.tiles().isEmpty());
    // tiles() empties at once, while the child widgets are polled until they are gone.
    QTRY_COMPARE(window.findChildren<PortTile *>().size(), 0);
}

// A window wide enough for all columns of tiles shows them without a scroll bar; a switch with more ports than the
// widest window holds scrolls sideways to its last port.
void DeviceWindowsTest::switchStatusShowsAllColumnsThatFit_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("48 ports") << 48 << false;
    QTest::newRow("52 ports") << 52 << true;
}

void DeviceWindowsTest::switchStatusShowsAllColumnsThatFit()
{
    QFETCH(int, ports);
    QFETCH(bool, scrolls);
    // The header plus one connected access line per port, each ending in CRLF like device output.
    QByteArray answer = "Port      Name               Status       Vlan       Duplex  Speed Type\r\n";
    for (int i = 1; i <= ports; ++i)
        answer += u"Gi1/0/%1                    connected    1          a-full a-1000 10/100/1000BaseTX\r\n"_qs.arg(i)
                      .toLatin1();
    // setAnswer replaces the answer for each data row, so every row gets its own port count.
    m_sshd.setAnswer(u"sh int status"_qs, answer);
    SwitchStatusWindow window(&m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(u"127.0.0.1"_qs, QString());
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy shown(&window, &SwitchStatusWindow::portsShown);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(shown.wait(AnswerWait));
    QCOMPARE(window.tiles().size(), ports);
    auto *scroll = window.findChild<QScrollArea *>(u"ScrollBox1"_qs);
    QVERIFY(scroll);
    PortTile *last = window.tiles().constLast();
    // Without scrolling, the window stays below its maximum width and the last tile's bottom-right
    // corner lies inside the viewport as shown.
    if (!scrolls) {
        QVERIFY(window.width() < SwitchStatusWindow::MaximumWidth);
        QTRY_VERIFY(scroll->viewport()->width() >= scroll->widget()->width());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->viewport()->rect().contains(last->mapTo(scroll->viewport(), last->rect().bottomRight())));
    } else {
        // A window at maximum width must scroll; once the bar is moved to its end, the last tile's
        // corner is in view.
        QCOMPARE(window.width(), SwitchStatusWindow::MaximumWidth);
        QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        QVERIFY(scroll->viewport()->rect().contains(last->mapTo(scroll->viewport(), last->rect().bottomRight())));
    }
}

void DeviceWindowsTest::hwReportSavesCsv()
{
    QVERIFY(m_sshd.setAnswerFile(u"sh inv"_qs, u"inventory/c3640-blank-pid.txt"_qs));
    QVERIFY(m_tables->appendElement(device(1, u"Pict1"_qs, KindSwitch, u"sw-b"_qs, u"127.0.0.1"_qs)));
    // The CSV below has rows for R1 and both switches, but none for pc.
    QVERIFY(m_tables->appendElement(device(2, u"Pict2"_qs, KindRouter, u"R1"_qs, QString())));
    QVERIFY(m_tables->appendElement(device(3, u"Pict3"_qs, KindSwitch, u"SW-A"_qs, u"127.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(4, u"Pict4"_qs, KindPc, u"pc"_qs, u"127.0.0.1"_qs)));
    HwReportWindow window(m_tables.get(), &m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    // Two sessions read the two switches.
    window.setSessions(2);
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy ready(&window, &HwReportWindow::reportReady);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(ready.wait(AnswerWait));
    // Nine rows: one for R1 and four for each switch, its chassis and three modules, as in the CSV
    // below.
    QCOMPARE(window.table()->rowCount(), 9);
    QCOMPARE(window.progressBar()->value(), window.progressBar()->maximum());

    const QString path = m_folder->filePath(u"report.csv"_qs);
    // The save dialog returns this path instead of asking.
    m_prompts.saveNames = {path};
    QTest::mouseClick(window.saveButton(), Qt::LeftButton);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The running description goes on from sw-b into SW-A, as the walk reads the switches in table order.
    const QByteArray module = ",NM-1FE-TX=,127.0.0.1,7720321,OneportFastethernetTX\r\n";
    // Rows come as R1, SW-A, sw-b, although the table holds sw-b, R1, SW-A; R1 has no address and
    // gets quoted blanks for model, SN and Popis, and every line ends in CRLF.
    QCOMPARE(file.readAll(), QByteArray("hostname,model,IP,SN,Popis\r\n"
                                        "R1,\" \",,\" \",\" \"\r\n"
                                        "SW-A,,127.0.0.1,FF1045C5,3640chassis\r\n") +
                                 "SW-A" + module + "SW-A" + module + "SW-A" + module +
                                 "sw-b,,127.0.0.1,FF1045C5,3640chassis\r\n" + "sw-b" + module + "sw-b" + module +
                                 "sw-b" + module);
}

void DeviceWindowsTest::macSearchRowsFilterAndHub()
{
    QVERIFY(m_sshd.setAnswerFile(u"sh int status"_qs, u"interfaces-status/c3750-mixed-statuses.txt"_qs));
    QVERIFY(m_sshd.setAnswerFile(u"sh mac address-table"_qs, u"mac-address-table/c2960-with-total.txt"_qs));
    QVERIFY(m_tables->appendElement(device(1, u"Pict1"_qs, KindSwitch, u"b-sw"_qs, u"127.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"Pict2"_qs, KindSwitch, u"A-sw"_qs, u"127.0.0.1"_qs)));
    // r shares the address but is a router; all 16 rows belong to the two switches.
    QVERIFY(m_tables->appendElement(device(3, u"Pict3"_qs, KindRouter, u"r"_qs, u"127.0.0.1"_qs)));
    MacSearchWindow window(m_tables.get(), noChosenCredentials());
    window.setRunnerConfig(config());
    // With both flags false the window is titled Hledat MAC, has no heading and searches both
    // switches.
    window.setMode(false, false, QString(), QString());
    window.show();
    QCOMPARE(window.windowTitle(), u"Hledat MAC"_qs);
    QVERIFY(!window.heading()->isVisible());
    logIn(window.credentialBoxes());
    QSignalSpy ended(&window, &MacSearchWindow::searchEnded);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // The connect button turns into Stop while the search runs and returns to its first text when
    // the search ends.
    QCOMPARE(window.credentialBoxes()->connectButton()->text(), u"Stop"_qs);
    QVERIFY(ended.wait(AnswerWait));
    QCOMPARE(window.statusPanel()->text(), u"Dokončeno"_qs);
    QCOMPARE(window.credentialBoxes()->connectButton()->text(), u"Připojit"_qs);
    const QStringList rows = tableRows(window.table());
    QCOMPARE(rows.size(), 16);
    // The eight A-sw rows come before the eight b-sw rows, although b-sw was appended first.
    QCOMPARE(rows.first(), u"A-sw|127.0.0.1|2|Gi1/0/7|c869.cd54.1f71"_qs);
    QCOMPARE(rows.at(8), u"b-sw|127.0.0.1|2|Gi1/0/7|c869.cd54.1f71"_qs);

    window.filterBox()->setText(u"FCEC"_qs);
    // The key click leaves the box at FCECa, and the table still shows all 16 rows.
    QTest::keyClick(window.filterBox(), Qt::Key_A); // typing alone does not filter
    QCOMPARE(window.table()->rowCount(), 16);
    window.filterBox()->setText(u"fcec"_qs);
    // Return applies the filter, here a lower-case fcec, which leaves 6 rows.
    QTest::keyClick(window.filterBox(), Qt::Key_Return);
    QCOMPARE(window.table()->rowCount(), 6);
    window.filterBox()->clear();
    // An empty filter applied with the find button brings back every row.
    QTest::mouseClick(window.findButton(), Qt::LeftButton);
    QCOMPARE(window.table()->rowCount(), 16);

    // Hub mode for the one switch b-sw: Gi1/0/41 carries two addresses.
    window.reject();
    window.setMode(true, true, u"127.0.0.1"_qs, u"b-sw"_qs);
    window.show();
    QCOMPARE(window.windowTitle(), u"Hledat HUB"_qs);
    QCOMPARE(window.table()->rowCount(), 0);
    QVERIFY(window.heading()->isVisible());
    QCOMPARE(window.heading()->text(), u"b-sw"_qs);
    // No logIn here: the boxes still hold the credentials typed before.
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(ended.wait(AnswerWait));
    QCOMPARE(
        tableRows(window.table()),
        (QStringList{u"A-sw|127.0.0.1|2|Gi1/0/41|fca1.831b.8ba9"_qs, u"A-sw|127.0.0.1|2|Gi1/0/41|fcec.da80.0af9"_qs,
                     u"b-sw|127.0.0.1|2|Gi1/0/41|fca1.831b.8ba9"_qs, u"b-sw|127.0.0.1|2|Gi1/0/41|fcec.da80.0af9"_qs}));
    window.reject();
}

void DeviceWindowsTest::macSearchStopKeepsRows()
{
    m_sshd.setAnswer(u"sh int status"_qs, "Gi0/1 connected trunk\r\n", 0);
    // Each MAC table answer takes a 2000 ms pause, which keeps the search running after the first
    // switch.
    m_sshd.setAnswer(u"sh mac address-table"_qs, "  10    0011.2233.4455    DYNAMIC     Gi0/5\r\n", 2000);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(
            m_tables->appendElement(device(i, u"Pict%1"_qs.arg(i), KindSwitch, u"sw%1"_qs.arg(i), u"127.0.0.1"_qs)));
    MacSearchWindow window(m_tables.get(), noChosenCredentials());
    window.setRunnerConfig(config());
    // One session reads the four switches one at a time, so only sw1 is done when the progress bar
    // reaches 1.
    window.setSessions(1);
    window.setMode(false, false, QString(), QString());
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy ended(&window, &MacSearchWindow::searchEnded);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(window.progressBar()->value(), 1, AnswerWait);
    // Coming back to the window meanwhile neither clears nor stops the search.
    window.hide();
    window.show();
    QVERIFY(window.isSearching());
    // sw1's one row survived the hide and show.
    QCOMPARE(window.table()->rowCount(), 1);
    // The button reads Stop now; searchEnded is emitted before the click returns, with no wait.
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!window.isSearching());
    // Only sw1's row stays; the other three switches add nothing after the stop.
    QCOMPARE(tableRows(window.table()), QStringList{u"sw1|127.0.0.1|10|Gi0/5|0011.2233.4455"_qs});
    // A stopped search ends with the same status text as the completed search in
    // macSearchRowsFilterAndHub.
    QCOMPARE(window.statusPanel()->text(), u"Dokončeno"_qs);
    window.reject();
}

// plink dies (killed from outside) while the device is half-way through its answer: the window says the answer is
// incomplete and that nothing was found, the button works again and the map is untouched.
void DeviceWindowsTest::cdpClientKilledMidAnswer()
{
    // The device prints the start of a neighbour, then pauses for about 20 s: a "sleep 20.xyz" on the server side,
    // its length unique to this run.
    const int pause = 20000 + int(QRandomGenerator::global()->bounded(1, 1000));
    // With a pause of 20345 this is "sleep", NUL, "20.345", NUL, which is the exact /proc cmdline
    // of the server's sleep.
    const QByteArray sleeping = "sleep" + QByteArray(1, '\0') + QByteArray::number(pause / 1000.0, 'f', 3) + '\0';
    // The pause of about 20 s splits the answer; the 30000 ms budget from config() outlasts it, so
    // only the kill ends the command early.
    m_sshd.setAnswer(u"sh cdp neigh detail"_qs, "Interface: Gi0/1,  Port ID (outgoing port): Gi0/2\r\n", pause,
                     "Device ID: half-sw\r\nEntry address(es):\r\n");
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"127.0.0.1"_qs)));
    CdpWindow window(m_tables.get(), &m_journal, &m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(u"127.0.0.1"_qs, u"access1"_qs);
    window.show();
    logIn(window.credentialBoxes());
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // The button stays disabled while the command runs.
    QVERIFY(!window.credentialBoxes()->connectButton()->isEnabled());

    const qint64 self = QCoreApplication::applicationPid();
    // Once the server's sleep is running, the device is in its pause, half-way through the answer.
    QTRY_VERIFY_WITH_TIMEOUT(findProcess([&](const QByteArray &cmdline, qint64) { return cmdline == sleeping; }) != 0,
                             AnswerWait);
    // plink is looked for only among this process's children.
    const qint64 plink = findProcess(
        [self](const QByteArray &cmdline, qint64 parent) { return parent == self && cmdline.contains("plink"); });
    QVERIFY(plink > 0);
    // SIGKILL gives plink no chance to finish the answer.
    QCOMPARE(::kill(pid_t(plink), SIGKILL), 0);
    // The button comes back once the window has handled plink's death.
    QTRY_VERIFY_WITH_TIMEOUT(window.credentialBoxes()->connectButton()->isEnabled(), AnswerWait);

    // The prompt shows once; no proposal, element or journal entry is added.
    QCOMPARE(m_prompts.messages, QStringList{u"Nic nenalezeno nebo se nedá na prvek připojit."_qs});
    QCOMPARE(window.noticeLabel()->text(),
             u"Zařízení 127.0.0.1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná."_qs);
    QCOMPARE(window.proposalList()->count(), 0);
    QCOMPARE(m_tables->elementCount(), 1);
    QCOMPARE(m_journal.count(), 0);
}

// A server that takes the connection and never says a word: the time budget ends the command with the same
// outcome, and the window stays usable throughout.
void DeviceWindowsTest::cdpSilentServerTimesOut()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The sockets are children of silent and go with it; holding them keeps each connection open
    // and silent.
    QList<QTcpSocket *> held; // accepted and left unanswered
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held << socket;
    });
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"127.0.0.1"_qs)));
    CdpWindow window(m_tables.get(), &m_journal, &m_prompts, noChosenCredentials());
    RunnerConfig c = config();
    // Budgets of 2000 ms, instead of 30000 from config(), end the silent command sooner.
    c.port = silent.serverPort();
    c.fingerprintBudgetMs = 2000;
    c.clientBudgetMs = 2000;
    window.setRunnerConfig(c);
    window.setTarget(u"127.0.0.1"_qs, u"access1"_qs);
    window.show();
    logIn(window.credentialBoxes());
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // Waiting on the button: it comes back when the budget ends the silent command.
    QTRY_VERIFY_WITH_TIMEOUT(window.credentialBoxes()->connectButton()->isEnabled(), AnswerWait);
    // A held socket proves that plink reached the server, so the failure comes from silence and
    // not from a refused connection.
    QVERIFY(!held.isEmpty());

    QCOMPARE(m_prompts.messages, QStringList{u"Nic nenalezeno nebo se nedá na prvek připojit."_qs});
    // The notice differs from the one in cdpClientKilledMidAnswer, as here nothing came at all.
    QCOMPARE(window.noticeLabel()->text(), u"Zařízení 127.0.0.1 neodpovědělo v časovém limitu."_qs);
    QCOMPARE(window.proposalList()->count(), 0);
    QCOMPARE(m_tables->elementCount(), 1);
}

void DeviceWindowsTest::switchStatusNamesEachFailure_data()
{
    // Each failure gets its own sentence and no tiles, with the budgets a user has by default.
    enum Server { Sshd, Closed, Silent };
    // The server column stores the enum as int, 0 Sshd, 1 Closed, 2 Silent, and the test compares
    // those numbers.
    QTest::addColumn<int>("server");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("fingerprint");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QByteArray>("answer"); // empty: a recorded port list
    QTest::newRow("wrong password") << int(Sshd) << u"spatne heslo"_qs << true
                                    << u"Zařízení 127.0.0.1 nepřijalo uživatelské jméno nebo heslo."_qs << QByteArray();
    QTest::newRow("connection refused") << int(Closed) << test::TestSshd::password() << true
                                        << u"Zařízení 127.0.0.1 odmítlo spojení: na portu SSH nic nenaslouchá."_qs
                                        << QByteArray();
    QTest::newRow("device says nothing") << int(Silent) << test::TestSshd::password() << true
                                         << u"Zařízení 127.0.0.1 neodpovědělo v časovém limitu."_qs << QByteArray();
    QTest::newRow("key not stored") << int(Sshd) << test::TestSshd::password() << false
                                    << u"Klíč SSH zařízení 127.0.0.1 není uložen a nepodařilo se ho uložit, proto "
                                       "se program nepřipojil."_qs
                                    << QByteArray();
    // The device answers with an error line instead of a port list.
    QTest::newRow("answer without ports")
        << int(Sshd) << test::TestSshd::password() << true << u"Zařízení 127.0.0.1 nevrátilo žádný port."_qs
        << QByteArray("\r\nSwitch#sh int status\r\n% Invalid input detected at '^' marker.\r\n");
}

void DeviceWindowsTest::switchStatusNamesEachFailure()
{
    QFETCH(int, server);
    QFETCH(QString, password);
    QFETCH(bool, fingerprint);
    QFETCH(QString, notice);
    QFETCH(QByteArray, answer);
    if (answer.isEmpty())
        QVERIFY(m_sshd.setAnswerFile(u"sh int status"_qs, u"interfaces-status/c3750-mixed-statuses.txt"_qs));
    else
        m_sshd.setAnswer(u"sh int status"_qs, answer);
    RunnerConfig c = config();
    c.fingerprintBudgetMs = 3000;
    c.clientBudgetMs = 3000;
    QTcpServer listener;
    QList<QTcpSocket *> held; // a silent device takes the connection and never says a word
    // Closed and Silent both need a local listener whose port replaces the sshd's.
    if (server != 0) {
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        c.port = listener.serverPort();
        connect(&listener, &QTcpServer::newConnection, &listener, [&] {
            while (QTcpSocket *socket = listener.nextPendingConnection())
                held << socket;
        });
        // Closing right after listen leaves the chosen port with nobody listening, so plink's
        // connection is refused.
        if (server == 1)
            listener.close();
    }
    // Without fingerprint.sh, and with a cache of its own, the key of the server is not known to plink.
    test::ProgramFolder bare;
    QTemporaryDir cache;
    // Saved so the scope guard can put the value back after a row that changed it.
    const QByteArray puttyDir = qgetenv("PUTTYDIR");
    if (!fingerprint) {
        c.programDir = bare.path();
        // PUTTYDIR moves plink's settings, and with them its stored host keys, into the empty
        // folder.
        qputenv("PUTTYDIR", QFile::encodeName(cache.path()));
    }
    // The guard restores PUTTYDIR on every exit, including a failed QVERIFY that returns early.
    const auto restore = qScopeGuard([&] { qputenv("PUTTYDIR", puttyDir); });

    SwitchStatusWindow window(&m_prompts, noChosenCredentials());
    window.setRunnerConfig(c);
    window.setTarget(u"127.0.0.1"_qs, QString());
    window.show();
    window.credentialBoxes()->userBox()->setText(test::TestSshd::user());
    // The password comes from the data row, so the wrong password row fails the login.
    window.credentialBoxes()->passwordBox()->setText(password);
    QSignalSpy shown(&window, &SwitchStatusWindow::portsShown);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // portsShown comes even when the run fails.
    QVERIFY(shown.wait(AnswerWait));
    QVERIFY(window.tiles().isEmpty());
    QCOMPARE(window.noticeLabel()->text(), notice);
    // The failure shows only in the notice label, with no message prompt.
    QVERIFY(m_prompts.messages.isEmpty());
}

// A busy switch sends its MAC table a line at a time, each within the budget but all together well past it: the
// search waits for the whole table.
void DeviceWindowsTest::macSearchWaitsForSteadyDevice()
{
    m_sshd.setAnswer(u"sh int status"_qs, "Gi0/1 connected trunk\r\n");
    QByteArray table;
    // Six lines on Gi0/2 to Gi0/7: for i = 6 the line holds 0011.2233.4406 and Gi0/7, which is the
    // last row checked below.
    for (int i = 1; i <= 6; ++i)
        table += "  10    0011.2233.440" + QByteArray::number(i) + "    DYNAMIC     Gi0/" + QByteArray::number(i + 1) +
                 "\r\n";
    // At 700 ms per line the six lines take about 4200 ms, while each gap stays below the 1500 ms
    // budget set next.
    m_sshd.setTrickledAnswer(u"sh mac address-table"_qs, table, 700);
    QVERIFY(m_tables->appendElement(device(1, u"Pict1"_qs, KindSwitch, u"sw1"_qs, u"127.0.0.1"_qs)));
    MacSearchWindow window(m_tables.get(), noChosenCredentials());
    RunnerConfig c = config();
    c.clientBudgetMs = 1500;
    window.setRunnerConfig(c);
    // Aimed at sw1 by address and name, as in hub mode but with the second flag off.
    window.setMode(true, false, u"127.0.0.1"_qs, u"sw1"_qs);
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy ended(&window, &MacSearchWindow::searchEnded);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(ended.wait(AnswerWait));
    // The notice is empty: the trickled table counts as a whole answer.
    QCOMPARE(window.findChild<QLabel *>(u"noticeLabel"_qs)->text(), QString());
    QCOMPARE(window.table()->rowCount(), 6);
    QCOMPARE(tableRows(window.table()).last(), u"sw1|127.0.0.1|10|Gi0/7|0011.2233.4406"_qs);
    window.reject();
}

// The port list stops before the trunk Po1 and the device then stays silent: the addresses learned over Po1 must
// not pass for devices on access ports, so the switch adds no rows and the window says why.
void DeviceWindowsTest::macSearchDropsSwitchWithCutPortList()
{
    // The 20000 ms pause far exceeds the 1500 ms budget set below, so the port list arrives cut.
    m_sshd.setAnswer(u"sh int status"_qs, "Po1 connected trunk a-full a-1000\r\n", 20000,
                     "Port Name Status Vlan Duplex Speed Type\r\nGi0/5 connected 10 a-full a-100\r\n");
    // One address on an access port and one on Po1; neither may be shown.
    m_sshd.setAnswer(u"sh mac address-table"_qs, "  10    0011.2233.4455    DYNAMIC     Gi0/5\r\n"
                                                 "  10    00aa.bbcc.ddee    DYNAMIC     Po1\r\n");
    QVERIFY(m_tables->appendElement(device(1, u"Pict1"_qs, KindSwitch, u"sw1"_qs, u"127.0.0.1"_qs)));
    MacSearchWindow window(m_tables.get(), noChosenCredentials());
    RunnerConfig c = config();
    c.clientBudgetMs = 1500;
    window.setRunnerConfig(c);
    window.setMode(true, false, u"127.0.0.1"_qs, u"sw1"_qs);
    window.show();
    logIn(window.credentialBoxes());
    QSignalSpy ended(&window, &MacSearchWindow::searchEnded);
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QVERIFY(ended.wait(AnswerWait));
    QCOMPARE(window.table()->rowCount(), 0);
    // Two lines: first the cut answer, then why this device's addresses are left out.
    QCOMPARE(window.findChild<QLabel *>(u"noticeLabel"_qs)->text(),
             u"Zařízení 127.0.0.1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná.\n"
             "Adresy MAC ze zařízení 127.0.0.1 nejsou zobrazeny, protože seznam jeho portů není úplný."_qs);
    window.reject();
}

void DeviceWindowsTest::changedHostKeyIsReported()
{
    // The server's key changes before this test's only connection.
    QVERIFY(m_sshd.changeHostKey());
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"access1"_qs, u"127.0.0.1"_qs)));
    CdpWindow window(m_tables.get(), &m_journal, &m_prompts, noChosenCredentials());
    window.setRunnerConfig(config());
    window.setTarget(u"127.0.0.1"_qs, u"access1"_qs);
    window.show();
    logIn(window.credentialBoxes());
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isReading(), AnswerWait);
    // The same prompt as the other failed runs; the notice is only required to name the device.
    QCOMPARE(m_prompts.messages, QStringList{u"Nic nenalezeno nebo se nedá na prvek připojit."_qs});
    QVERIFY(window.noticeLabel()->text().contains(u"127.0.0.1"_qs));
}

// QTEST_MAIN builds a QApplication when widgets are in use, which the windows need.
QTEST_MAIN(DeviceWindowsTest)
#include "tst_devicewindows.moc"
