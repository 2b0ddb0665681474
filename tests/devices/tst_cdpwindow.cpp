#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/MainWindow.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace velmora;
using test::device;
using test::link;

namespace {

constexpr int AnswerWait = 60000;

// One neighbour block of "sh cdp neigh detail" as a device prints it.
QByteArray neighbourBlock(const char *deviceId, const char *ip, const char *local, const char *remote,
                          const char *capabilities = "Switch IGMP")
{
    return QByteArray("-------------------------\r\nDevice ID: ") + deviceId +
           "\r\nEntry address(es): \r\n  IP address: " + ip +
           "\r\nPlatform: cisco WS-C2960,  Capabilities: " + capabilities + " \r\nInterface: " + local +
           ",  Port ID (outgoing port): " + remote + "\r\nHoldtime : 155 sec\r\n\r\n";
}

// Every record of both tables as text, so that a comparison names what differs.
QStringList mapState(const MapTables &tables)
{
    QStringList state;
    for (const Element &e : tables.elements())
        state << u"E %1 %2 %3,%4 k%5 '%6' '%7' n%8 '%9' p%10 s%11 f%12"_qs.arg(e.id)
                     .arg(e.jmeno)
                     .arg(e.x)
                     .arg(e.y)
                     .arg(e.prvek)
                     .arg(e.hostname, e.ip)
                     .arg(e.nadpis)
                     .arg(e.url)
                     .arg(e.propojeIndex)
                     .arg(int(e.show))
                     .arg(int(e.presnapoloha));
    for (const Link &l : tables.links())
        state << u"L %1 %2->%3 t%4 '%5' '%6'"_qs.arg(l.row).arg(l.id).arg(l.idCile).arg(l.typ).arg(l.intloc, l.intrem);
    return state;
}

// The pid of a running process whose command line is exactly cmdline (NUL-separated), or 0.
qint64 processWithCommandLine(const QByteArray &cmdline)
{
    for (const QString &pid : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        QFile file(u"/proc/%1/cmdline"_qs.arg(pid));
        if (file.open(QIODevice::ReadOnly) && file.readAll() == cmdline)
            return pid.toLongLong();
    }
    return 0;
}

} // namespace

// The CDP window as the main window opens it, against a real plink and a real sshd on 127.0.0.1.
class CdpWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void closingStopsTheReading();
    void acceptanceIsUndoneStepByStep_data();
    void acceptanceIsUndoneStepByStep();
    void refusedLoginIsNotRead();

private:
    // Opens the window from the element's context menu and logs in to the test server.
    CdpWindow *openCdp(const char *element, const QString &password = test::TestSshd::password());
    void connectAndWait(CdpWindow *cdp);

    test::TestSshd m_sshd;
    QString m_whyNot;
    bool m_running = false;
    std::unique_ptr<test::ProgramFolder> m_folder;
    test::ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
};

void CdpWindowTest::initTestCase()
{
    m_running = m_sshd.start(&m_whyNot);
}

void CdpWindowTest::init()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(u"fingerprint.sh"_qs);
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_prompts.messages.clear();
    m_window = std::make_unique<MainWindow>(m_folder->path(), &m_prompts);
    QVERIFY(m_window->startUp(QString()));
    MapTables *tables = m_window->tables();
    QVERIFY(tables->appendElement(device(1, u"PictSW1"_qs, KindSwitch, u"SW1"_qs, u"127.0.0.1"_qs, 400, 300)));
    QVERIFY(tables->appendElement(device(2, u"PictSW2"_qs, KindSwitch, u"SW2"_qs, u"127.0.0.2"_qs, 600, 300)));
    QVERIFY(tables->appendElement(device(3, u"PictSW3"_qs, KindSwitch, u"SW3"_qs, u"10.0.0.3"_qs, 400, 500)));
    QVERIFY(tables->appendLink(link(1, 2, LinkFibre, u"Gi0/1"_qs, u"Gi0/24"_qs)));
    QVERIFY(tables->appendLink(link(3, 1, LinkCopper, u"Gi0/9"_qs, u"Gi0/9"_qs)));
    m_window->mapView()->redrawMap();
}

void CdpWindowTest::cleanup()
{
    if (m_window)
        m_window->close();
    m_window.reset();
}

void CdpWindowTest::cleanupTestCase()
{
    m_sshd.stop();
}

CdpWindow *CdpWindowTest::openCdp(const char *element, const QString &password)
{
    m_window->setContextElementName(QString::fromLatin1(element));
    m_window->findChild<QAction *>(u"MenuItem29"_qs)->trigger();
    auto *cdp = m_window->findChild<CdpWindow *>(u"TForm9"_qs);
    if (!cdp || !cdp->isVisible())
        return nullptr;
    RunnerConfig config;
    config.programDir = m_folder->path();
    config.fingerprintBudgetMs = 30000; // a loaded machine must not cut a healthy answer
    config.clientBudgetMs = 30000;
    config.port = m_sshd.port();
    cdp->setRunnerConfig(config);
    cdp->credentialBoxes()->userBox()->setText(test::TestSshd::user());
    cdp->credentialBoxes()->passwordBox()->setText(password);
    return cdp;
}

void CdpWindowTest::connectAndWait(CdpWindow *cdp)
{
    QTest::mouseClick(cdp->credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!cdp->isReading() && cdp->credentialBoxes()->connectButton()->isEnabled(), AnswerWait);
}

// Escape while SW1 is still answering, then CDP on SW2: SW1's answer must never be listed under SW2, where
// "opravit názvy všech propojů" would rewrite SW2's links with SW1's interface names.
void CdpWindowTest::closingStopsTheReading()
{
    // SW1 prints its neighbours only after a pause whose length is unique to this run.
    const int pause = 8000 + int(QRandomGenerator::global()->bounded(1, 1000));
    const QByteArray sleeping = "sleep" + QByteArray(1, '\0') + QByteArray::number(pause / 1000.0, 'f', 3) + '\0';
    m_sshd.setAnswer(u"sh cdp neigh detail"_qs,
                     neighbourBlock("SW3", "10.0.0.3", "Gi0/7", "Gi0/8") +
                         neighbourBlock("far-sw", "10.0.0.99", "Gi0/1", "Gi0/2"),
                     pause, "\r\n");
    CdpWindow *cdp = openCdp("PictSW1");
    QVERIFY(cdp);
    QTest::mouseClick(cdp->credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(processWithCommandLine(sleeping) != 0, AnswerWait);
    QTest::keyClick(cdp, Qt::Key_Escape);
    QVERIFY(!cdp->isVisible());
    QVERIFY(!cdp->isReading());

    // SW2 listens nowhere: its own reading ends with plink's refusal, and nothing of SW1's answer may appear.
    const QStringList before = mapState(*m_window->tables());
    QVERIFY(openCdp("PictSW2") == cdp);
    QCOMPARE(cdp->findChild<QLabel *>(u"Label1"_qs)->text(), u"SW2 - 127.0.0.2"_qs);
    connectAndWait(cdp);
    QVERIFY(cdp->isVisible());
    QCOMPARE(cdp->proposalList()->count(), 0);
    QCOMPARE(cdp->linkList()->toPlainText(), QString());
    QVERIFY(cdp->noticeLabel()->text().contains(u"127.0.0.2"_qs));
    QTest::mouseClick(cdp->acceptButton(), Qt::LeftButton);
    QCOMPARE(mapState(*m_window->tables()), before);
}

void CdpWindowTest::acceptanceIsUndoneStepByStep_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("proposals");

    // SW2 is reported under its full name; the interface names are not checked then.
    QTest::newRow("new device and host name")
        << neighbourBlock("new-sw", "10.0.0.7", "Gi0/5", "Gi0/1") +
               neighbourBlock("SW2.lab.local", "127.0.0.2", "Gi0/1", "Gi0/24") +
               neighbourBlock("SEP001122", "10.0.0.8", "Gi0/6", "Port 1", "Host Phone Two-port Mac Relay")
        << QStringList{u"new-sw 10.0.0.7 přidat prvek včetně propojů"_qs, u"SW2.lab.local 127.0.0.2 změnit hostname"_qs,
                       u"SEP001122 10.0.0.8 přidat prvek včetně propojů"_qs};
    // SW2's link is owned by SW1, SW3's points at SW1: both directions are rewritten and come back.
    QTest::newRow("new device and interface names")
        << neighbourBlock("AP1", "10.0.0.9", "Gi0/4", "Gi0", "Trans-Bridge Source-Route-Bridge IGMP") +
               neighbourBlock("SW2", "127.0.0.2", "Gi0/2", "Gi0/23") +
               neighbourBlock("SW3", "10.0.0.3", "Gi0/3", "Gi0/7")
        << QStringList{u"AP1 10.0.0.9 přidat prvek včetně propojů"_qs, u"SW1 opravit názvy všech propojů"_qs};
}

// Each change that accepting makes is one "Vrátit zpět" step, and the last one brings back the map exactly as it was.
void CdpWindowTest::acceptanceIsUndoneStepByStep()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, proposals);
    m_sshd.setAnswer(u"sh cdp neigh detail"_qs, answer);
    const QStringList before = mapState(*m_window->tables());
    QAction *undo = m_window->findChild<QAction *>(u"MenuItem36"_qs);
    QVERIFY(!undo->isEnabled());

    CdpWindow *cdp = openCdp("PictSW1");
    QVERIFY(cdp);
    connectAndWait(cdp);
    QCOMPARE(cdp->noticeLabel()->text(), QString());
    QStringList shown;
    for (int i = 0; i < cdp->proposalList()->count(); ++i) {
        shown << cdp->proposalList()->item(i)->text();
        cdp->proposalList()->item(i)->setCheckState(Qt::Checked);
    }
    QCOMPARE(shown, proposals);
    QTest::mouseClick(cdp->acceptButton(), Qt::LeftButton);
    QVERIFY(!cdp->isVisible());
    const QStringList accepted = mapState(*m_window->tables());
    QVERIFY(accepted != before);
    QVERIFY(undo->isEnabled());
    QCOMPARE(m_window->undoJournal()->count(), proposals.size());

    for (qsizetype step = 0; step < proposals.size(); ++step) {
        QVERIFY(undo->isEnabled());
        QVERIFY(mapState(*m_window->tables()) != before);
        undo->trigger();
    }
    QCOMPARE(mapState(*m_window->tables()), before);
    QVERIFY(!undo->isEnabled());
}

// A login that the device refuses is never read as its neighbour table: the window says why instead.
void CdpWindowTest::refusedLoginIsNotRead()
{
    m_sshd.setAnswer(u"sh cdp neigh detail"_qs, neighbourBlock("new-sw", "10.0.0.7", "Gi0/5", "Gi0/1"));
    CdpWindow *cdp = openCdp("PictSW1", u"wrong password"_qs);
    QVERIFY(cdp);
    connectAndWait(cdp);
    QVERIFY(cdp->noticeLabel()->text().contains(u"127.0.0.1"_qs));
    QCOMPARE(cdp->proposalList()->count(), 0);
    QCOMPARE(cdp->linkList()->toPlainText(), QString());
    QCOMPARE(m_prompts.messages, QStringList{u"Nic nenalezeno nebo se nedá na prvek připojit."_qs});

    // The right password on the same window reads the neighbours.
    cdp->credentialBoxes()->passwordBox()->setText(test::TestSshd::password());
    connectAndWait(cdp);
    QCOMPARE(cdp->noticeLabel()->text(), QString());
    QCOMPARE(cdp->proposalList()->count(), 1);
    cdp->reject();
}

QTEST_MAIN(CdpWindowTest)
#include "tst_cdpwindow.moc"
