/*
 * Runs the discovery window end to end against LabSshd. initTestCase enters a private network
 * namespace, starts the lab server on port 22 and serves the Lab topology once for every test.
 * Each test then builds a fresh MainWindow in its own program folder, opens the window through its
 * menu action and drives it by object name. Walks finish asynchronously, so tests wait on
 * walkFinished for up to WalkWait and then read the result table, the map's tables and the undo
 * journal. When the lab cannot start, every test skips with the recorded reason.
 */
#include "automation/discovery/NetworkDiscovery.h"
#include "automation/lab/NeighbourLab.h"
#include "automation/windows/DiscoveryWindow.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "tests/discovery/LabSshd.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace velmora;
using namespace velmora::discovery;

// "Nástroje" → "Zmapovat síť…" in the main window, walking a lab network served on loopback addresses of a
// network namespace of the test's own, where the lab's server takes the SSH port the program uses.
namespace {

// Four minutes, in milliseconds, allowed for one whole walk.
constexpr int WalkWait = 240000;

// Three answering switches at 127.0.6.x and one device without an address, which can be known only
// from sw2's report. sw1 and sw2 share two parallel links.
const char *const Lab = "device sw1 ios 127.0.6.1\n"
                        "device sw2 ios 127.0.6.2\n"
                        "device sw3 ios 127.0.6.3\n"
                        "device hidden ios -\n"
                        "link sw1 GigabitEthernet1/0/1 sw2 GigabitEthernet1/0/1\n"
                        "link sw1 GigabitEthernet1/0/2 sw2 GigabitEthernet1/0/2\n"
                        "link sw1 GigabitEthernet1/0/3 sw3 GigabitEthernet1/0/1\n"
                        "link sw2 GigabitEthernet1/0/3 hidden GigabitEthernet0/1\n";

struct Fixture
{
    explicit Fixture(bool withMap = true)
    {
        // Written before MainWindow starts so startUp reads it; the sshSessions=4 value is checked
        // later in the session box.
        QFile settings(folder.filePath(u"settings.ini"_qs));
        settings.open(QIODevice::WriteOnly);
        // A loaded machine must not cut a healthy answer.
        settings.write("[Main]\r\nplinkBudgetMs=30000\r\nfingerprintBudgetMs=30000\r\nsshSessions=4\r\n");
        settings.close();
        QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), folder.filePath(u"fingerprint.sh"_qs));
        QFile::setPermissions(folder.filePath(u"fingerprint.sh"_qs),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        started = window->startUp(QString());
        // Logs in as the lab's test user, whose password logins sshd accepts.
        window->setSshCredentials(test::TestSshd::user(), test::TestSshd::password());
        if (!withMap)
            return;
        // sw3 is on the map already, under its name with a domain and another address.
        window->tables()->appendElement(
            test::device(1, u"PictSW3"_qs, KindSwitch, u"SW3.lab.local"_qs, u"127.0.9.3"_qs, 300, 200));
        // PictPC's address is the one "Přidat vybrané" must copy into the seeds.
        window->tables()->appendElement(test::device(2, u"PictPC"_qs, KindPc, u"pc"_qs, u"127.0.6.50"_qs, 0, 0));
        window->mapView()->redrawMap();
    }
    // window is declared after prompts and folder, so it is also destroyed before them, once
    // closed here.
    ~Fixture() { window->close(); }

    DiscoveryWindow *open()
    {
        window->findChild<QAction *>(u"discoverNetwork"_qs)->trigger();
        // Looks for the discovery window among the main window's children after the action has
        // run; the result is null if none is there.
        return window->findChild<DiscoveryWindow *>();
    }

    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

// Skips hidden rows, so counts taken after an addition see only the rows still offered.
QStringList column(QTableWidget *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r))
            texts.append(table->item(r, c)->text());
    }
    return texts;
}

} // namespace

class DiscoveryWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void walkAddToMapUndoAndLog();
    void closingStopsTheWalk();
    void compareWithNetwork();

private:
    test::LabSshd m_lab;
    QString m_whyNot;
    bool m_running = false;
};

void DiscoveryWindowTest::initTestCase()
{
    if (!test::LabSshd::enterOwnNetwork()) {
        m_whyNot = QStringLiteral("needs a network namespace of its own (root and unshare)");
        return;
    }
    // Port 22 is the port the program connects to, and in a namespace of its own nothing else
    // holds it.
    m_lab.setPort(22);
    m_running = m_lab.start(&m_whyNot);
    // On failure, m_whyNot holds the reason and each test skips with it.
    if (!m_running)
        return;
    lab::LabTopology t;
    QString error;
    QVERIFY2(lab::readTopology(QString::fromLatin1(Lab), &t, &error), qPrintable(error));
    // Served once for all tests: the answers are files, so every Fixture's walk sees the same lab.
    m_lab.serveLab(t);
}

void DiscoveryWindowTest::cleanupTestCase()
{
    m_lab.stop();
}

// The walk from sw1 lists every device, offers the new ones with their links, adds them as one undo step
// without moving what was on the map, and saves its device list.
void DiscoveryWindowTest::walkAddToMapUndoAndLog()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    Fixture f;
    QVERIFY(f.started);
    DiscoveryWindow *w = f.open();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->windowTitle(), u"Zmapovat síť"_qs);
    QCOMPARE(w->findChild<QSpinBox *>(u"sessionsBox"_qs)->value(), 4); // the sshSessions setting
    // "Přidat vybrané" takes the selected element's address.
    f.window->mapView()->canvas()->setSelectedName(u"PictPC"_qs);
    QTest::mouseClick(w->findChild<QPushButton *>(u"addSelected"_qs), Qt::LeftButton);
    auto *seeds = w->findChild<QPlainTextEdit *>(u"seedsEdit"_qs);
    QCOMPARE(seeds->toPlainText(), u"127.0.6.50"_qs);
    // Replaces the copied seed with sw1's address, so the walk starts there.
    seeds->setPlainText(u"127.0.6.1"_qs);

    QSignalSpy finished(w, &DiscoveryWindow::walkFinished);
    QTest::mouseClick(w->findChild<QPushButton *>(u"startWalk"_qs), Qt::LeftButton);
    QVERIFY(finished.wait(WalkWait));
    auto *devices = w->findChild<QTableWidget *>(u"deviceTable"_qs);
    // hidden has no address and is known only from sw2's neighbour report, so its state reads "jen
    // viděn".
    QCOMPARE(column(devices, 1), (QStringList{u"sw1"_qs, u"sw2"_qs, u"sw3"_qs, u"hidden"_qs}));
    QVERIFY(column(devices, 3).at(3).startsWith(u"jen viděn"_qs));
    QCOMPARE(column(devices, 4).at(0), test::TestSshd::user());

    auto *results = w->findChild<QTableWidget *>(u"resultTable"_qs);
    const QStringList what = column(results, 0);
    // sw1, sw2 and hidden are new, while sw3 matches the map's SW3.lab.local by name key despite
    // its other address. The four new links are the two parallel sw1–sw2 links, sw1–sw3 and
    // sw2–hidden.
    QCOMPARE(what.count(u"nové zařízení"_qs), 3);
    QCOMPARE(what.count(u"už na mapě"_qs), 1);
    QCOMPARE(what.count(u"nový propoj"_qs), 4);
    // Untick the unverified neighbour: its link stays out too.
    const int hiddenRow = int(column(results, 1).indexOf(u"hidden (neověřeno)"_qs));
    QVERIFY2(hiddenRow >= 0, qPrintable(column(results, 1).join(u'\n')));
    results->item(hiddenRow, 0)->setCheckState(Qt::Unchecked);

    const QList<Element> before = f.window->tables()->elements();
    const int undoBefore = f.window->undoJournal()->count();
    QTest::mouseClick(w->findChild<QPushButton *>(u"addToMap"_qs), Qt::LeftButton);
    QList<Element> after = f.window->tables()->elements();
    // Two new elements (sw1 and sw2) and three links: the unticked hidden row holds back both its
    // device and its link.
    QCOMPARE(after.size(), before.size() + 2);
    QCOMPARE(f.window->tables()->links().size(), 3);
    // The whole addition is a single journal entry.
    QCOMPARE(f.window->undoJournal()->count(), undoBefore + 1);
    QCOMPARE(f.window->undoJournal()->entries().constLast().kind, u"zmapovat síť"_qs);
    QVERIFY(f.window->document()->isModified());
    QCOMPARE(after.at(0), before.at(0)); // what was on the map did not move
    QCOMPARE(after.at(1), before.at(1));
    // The link from sw1 to sw3 joins the element that was there already.
    QVERIFY(f.window->tables()->areLinked(1, f.window->tables()->elementIdByHostname(u"sw1"_qs)));
    // Only the unverified neighbour is left to add; added now, it carries the mark.
    QCOMPARE(column(results, 0).count(u"nové zařízení"_qs), 1);
    QTest::mouseClick(w->findChild<QPushButton *>(u"addToMap"_qs), Qt::LeftButton);
    after = f.window->tables()->elements();
    QCOMPARE(after.size(), before.size() + 3);
    QCOMPARE(f.window->tables()->links().size(), 4);
    // The map record has ¬ where the result table shows a space before the mark.
    QCOMPARE(after.constLast().hostname, u"hidden¬(neověřeno)"_qs);
    // New elements are placed so that no two 70 by 70 pictures overlap, whether new or old.
    for (int a = 0; a < after.size(); ++a) {
        for (int b = a + 1; b < after.size(); ++b)
            QVERIFY(!QRect(after.at(a).x, after.at(a).y, 70, 70).intersects(QRect(after.at(b).x, after.at(b).y, 70, 70)));
    }
    QCOMPARE(column(results, 0).count(u"nové zařízení"_qs), 0);

    // Each addition is one undo step.
    f.window->findChild<QAction *>(u"MenuItem36"_qs)->trigger();
    // The first trigger takes back only the later addition: hidden and its link.
    QCOMPARE(f.window->tables()->elements().size(), before.size() + 2);
    QCOMPARE(f.window->tables()->links().size(), 3);
    // A second trigger takes back the first addition, leaving the map exactly as it was before.
    f.window->findChild<QAction *>(u"MenuItem36"_qs)->trigger();
    QCOMPARE(f.window->tables()->elements(), before);
    QVERIFY(f.window->tables()->links().isEmpty());

    const QString csv = f.folder.filePath(u"walk.csv"_qs);
    // The scripted prompts answer the save dialog with this path.
    f.prompts.saveNames = {csv};
    QTest::mouseClick(w->findChild<QPushButton *>(u"saveLog"_qs), Qt::LeftButton);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF, and the empty tail after the last one is dropped.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), u"address,hostname,platform,version,account,state,neighbours"_qs);
    // Fields containing spaces are quoted, and the version text is what sw1's lab answers give.
    QVERIFY2(lines.value(1).startsWith(u"127.0.6.1,sw1,\"Cisco IOS\",\"Cisco IOS Software [Fuji]"_qs),
             qPrintable(lines.value(1)));
    QVERIFY2(lines.value(1).endsWith(u",velmoratest,odpověděl,2"_qs), qPrintable(lines.value(1)));
    // hidden's row has no address, platform or account and 0 neighbours, since it was never asked
    // itself.
    QVERIFY2(lines.value(4).startsWith(u",hidden,,\"cisco WS-C3850-48P\",,\"jen viděn\",0"_qs), qPrintable(lines.value(4)));
    // A header plus one line for each of the four devices.
    QCOMPARE(lines.size(), 5);
}

void DiscoveryWindowTest::closingStopsTheWalk()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    Fixture f;
    DiscoveryWindow *w = f.open();
    w->findChild<QPlainTextEdit *>(u"seedsEdit"_qs)->setPlainText(u"127.0.6.1"_qs);
    QTest::mouseClick(w->findChild<QPushButton *>(u"startWalk"_qs), Qt::LeftButton);
    // startWalk returns while the walk is still running, and close() must end it before returning.
    QVERIFY(w->discovery()->isRunning());
    w->close();
    QVERIFY(!w->discovery()->isRunning());
}

// A link record with its ends in name order: which end stores a link depends on which device reported it first.
QString linkText(const MapTables &tables, const Link &l)
{
    const QString a = tables.elementById(l.id)->hostname;
    const QString b = tables.elementById(l.idCile)->hostname;
    // A record stored from sw2 to sw1 prints as sw1 first, with its two interfaces swapped to
    // match.
    return b < a ? QStringLiteral("%1 %2 %3 %4").arg(b, l.intrem, a, l.intloc)
                 : QStringLiteral("%1 %2 %3 %4").arg(a, l.intloc, b, l.intrem);
}

// The map's own devices asked again: a link the network no longer reports, interface names that changed and a
// neighbour the map lacks are offered; accepting them is one undo step.
void DiscoveryWindowTest::compareWithNetwork()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    // Built without the fixture's map, so the three switches added here carry the lab's own names
    // and addresses.
    Fixture f(false);
    MapTables &t = *f.window->tables();
    QVERIFY(t.appendElement(test::device(11, u"PictA"_qs, KindSwitch, u"sw1"_qs, u"127.0.6.1"_qs, 100, 100)));
    QVERIFY(t.appendElement(test::device(12, u"PictB"_qs, KindSwitch, u"sw2"_qs, u"127.0.6.2"_qs, 300, 100)));
    QVERIFY(t.appendElement(test::device(13, u"PictC"_qs, KindSwitch, u"sw3"_qs, u"127.0.6.3"_qs, 500, 100)));
    // The first link matches the network. The second has sw2's end as Gi1/0/5 where the lab says
    // Gi1/0/2. The third, sw2 to sw3 on Gi1/0/9, does not exist in the lab.
    for (const auto &[a, ai, b, bi] : {std::tuple{11, "Gi1/0/1", 12, "Gi1/0/1"}, std::tuple{11, "Gi1/0/2", 12, "Gi1/0/5"},
                                       std::tuple{12, "Gi1/0/9", 13, "Gi1/0/9"}}) {
        Link l;
        l.id = a;
        l.idCile = b;
        l.intloc = QString::fromLatin1(ai);
        l.intrem = QString::fromLatin1(bi);
        QVERIFY(t.appendLink(l) > 0);
    }
    QStringList linksBefore;
    for (const Link &l : t.links())
        linksBefore.append(linkText(t, l));
    f.window->mapView()->redrawMap();

    DiscoveryWindow *w = f.open();
    QSignalSpy finished(w, &DiscoveryWindow::walkFinished);
    // No seeds are given: the walk starts from the map's own devices and ends with the same
    // walkFinished signal.
    QTest::mouseClick(w->findChild<QPushButton *>(u"compareWithNetwork"_qs), Qt::LeftButton);
    QVERIFY(finished.wait(WalkWait));
    auto *results = w->findChild<QTableWidget *>(u"resultTable"_qs);
    QStringList rows;
    // Devices asked at once report their links in any order: a link's ends are listed in name order here.
    static const QRegularExpression linkRow(u"^(.*?): (\\S+) (\\S+) – (\\S+) (\\S+)(.*)$"_qs);
    for (int r = 0; r < results->rowCount(); ++r) {
        QString row = results->item(r, 0)->text() + u": "_qs + results->item(r, 1)->text();
        const QRegularExpressionMatch m = linkRow.match(row);
        // A row such as "nový propoj: sw3 Gi1/0/1 – sw1 Gi1/0/3" becomes "nový propoj: sw1 Gi1/0/3
        // – sw3 Gi1/0/1", and any trailing note is kept. Device rows have no en dash, so they do
        // not match and stay as they are.
        if (m.hasMatch() && m.captured(4) < m.captured(2))
            row = QStringLiteral("%1: %2 %3 – %4 %5%6")
                      .arg(m.captured(1), m.captured(4), m.captured(5), m.captured(2), m.captured(3), m.captured(6));
        rows.append(row);
    }
    rows.sort();
    // The one-sided hidden link and the changed interface names carry notes. sw1–sw2 on Gi1/0/1 is
    // already on the map, and sw2–sw3 on Gi1/0/9 is no longer reported.
    QCOMPARE(rows, (QStringList{
                       u"nové zařízení: hidden (neověřeno)"_qs,
                       u"nový propoj: hidden Gi0/1 – sw2 Gi1/0/3 (hlásí jen jeden konec)"_qs,
                       u"nový propoj: sw1 Gi1/0/3 – sw3 Gi1/0/1"_qs,
                       u"propoj už na mapě: sw1 Gi1/0/1 – sw2 Gi1/0/1"_qs,
                       u"propoj už síť nehlásí: sw2 Gi1/0/9 – sw3 Gi1/0/9"_qs,
                       u"už na mapě: sw1 127.0.6.1 Cisco IOS"_qs,
                       u"už na mapě: sw2 127.0.6.2 Cisco IOS"_qs,
                       u"už na mapě: sw3 127.0.6.3 Cisco IOS"_qs,
                       u"změněné názvy rozhraní: sw1 Gi1/0/2 – sw2 Gi1/0/2 (na mapě Gi1/0/2 – Gi1/0/5)"_qs,
                   }));
    for (int r = 0; r < results->rowCount(); ++r) {
        if (results->item(r, 0)->text() == u"propoj už síť nehlásí"_qs) {
            QCOMPARE(results->item(r, 0)->checkState(), Qt::Unchecked); // never removed unasked
            // Ticked so the stale link is removed along with the other changes.
            results->item(r, 0)->setCheckState(Qt::Checked);
        }
    }
    const int undoBefore = f.window->undoJournal()->count();
    QTest::mouseClick(w->findChild<QPushButton *>(u"addToMap"_qs), Qt::LeftButton);
    QStringList linksAfter;
    for (const Link &l : t.links())
        linksAfter.append(linkText(t, l));
    linksAfter.sort();
    // The stale link is gone, the changed link takes the network's names, and both new links are
    // present, one of them to the newly added hidden device.
    QCOMPARE(linksAfter, (QStringList{u"hidden¬(neověřeno) Gi0/1 sw2 Gi1/0/3"_qs, u"sw1 Gi1/0/1 sw2 Gi1/0/1"_qs,
                                      u"sw1 Gi1/0/2 sw2 Gi1/0/2"_qs, u"sw1 Gi1/0/3 sw3 Gi1/0/1"_qs}));
    // Removal, renaming and additions together make one undo step.
    QCOMPARE(f.window->undoJournal()->count(), undoBefore + 1);

    f.window->findChild<QAction *>(u"MenuItem36"_qs)->trigger();
    QStringList linksUndone;
    for (const Link &l : t.links())
        linksUndone.append(linkText(t, l));
    linksBefore.sort();
    linksUndone.sort();
    // Undoing restores the original three links with their old interface names and removes hidden,
    // leaving three elements.
    QCOMPARE(linksUndone, linksBefore);
    QCOMPARE(t.elements().size(), 3);
}

QTEST_MAIN(DiscoveryWindowTest)
#include "tst_discoverywindow.moc"
