/*
 * Exercises the CDP window end to end over SSH to a local server. initTestCase copies the
 * fingerprint script into a temporary program folder and starts the server. init gives each test
 * fresh map tables and an empty undo journal. The test loads a recorded neighbour listing as the
 * server's answer, connects through the window's credential boxes and waits for the read to end.
 * It then checks the link list and the proposals, and that accepting a checked proposal writes an
 * element and its link into the tables.
 */
#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace velmora;
using test::device;

// The CDP window of a Nexus or IOS-XR device, against a real plink and a real sshd on 127.0.0.1 that answers
// with that platform's recorded "show cdp neighbors detail".
class NeighbourWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void nexusNeighboursBecomeProposals();

private:
    test::TestSshd m_sshd;
    // Filled by start() when the server cannot run; init passes it to QSKIP so every test reports
    // the cause.
    QString m_whyNot;
    // init skips every test while this is false.
    bool m_running = false;
    // Lives for the whole run; the fingerprint script and each test's Data tables are placed in
    // it.
    std::unique_ptr<test::ProgramFolder> m_folder;
    std::unique_ptr<MapTables> m_tables;
    UndoJournal m_journal;
    test::ScriptedPrompts m_prompts;
};

void NeighbourWindowTest::initTestCase()
{
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(u"fingerprint.sh"_qs);
    // The script goes into the folder later handed to the window as programDir.
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    // Owner-only read, write and execute, so the copied script can be run.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    m_running = m_sshd.start(&m_whyNot);
}

void NeighbourWindowTest::init()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    // Reassigning the pointer releases the previous test's tables before the new ones are created
    // at the same Data path.
    m_tables = std::make_unique<MapTables>();
    QVERIFY(m_tables->create(m_folder->filePath(u"Data"_qs)));
    // Undo entries from an earlier test must not be counted.
    m_journal.clear();
}

void NeighbourWindowTest::cleanupTestCase()
{
    m_sshd.stop();
}

void NeighbourWindowTest::nexusNeighboursBecomeProposals()
{
    QFile fixture(test::testData(u"neighbours/nxos/cdp-neighbors-detail/nxos-n9k-leaf-spine-mgmt0-five-entries.txt"_qs));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The reply is keyed on the abbreviated command, and line ends become CRLF as a device
    // terminal sends them.
    m_sshd.setAnswer(u"sh cdp neigh detail"_qs, fixture.readAll().replace("\n", "\r\n"));
    QVERIFY(m_tables->appendElement(device(1, u"PictA"_qs, KindSwitch, u"dc-lf01"_qs, u"127.0.0.1"_qs)));
    QVERIFY(m_tables->appendElement(device(2, u"PictB"_qs, KindSwitch, u"dc-sp01"_qs, u"10.1.1.1"_qs)));

    CredentialSource credentials;
    // Placeholder credentials; the real user and password are typed into the boxes before
    // connecting.
    credentials.chosen = [] { return std::pair{QStringLiteral("x"), QStringLiteral("x")}; };
    CdpWindow window(m_tables.get(), &m_journal, &m_prompts, credentials);
    RunnerConfig config;
    config.programDir = m_folder->path();
    config.fingerprintBudgetMs = 30000; // a loaded machine must not cut a healthy answer
    config.clientBudgetMs = 30000;
    // Points the client at the local server's port.
    config.port = m_sshd.port();
    window.setRunnerConfig(config);
    window.setTarget(u"127.0.0.1"_qs, u"dc-lf01"_qs);
    window.show();
    window.credentialBoxes()->userBox()->setText(test::TestSshd::user());
    window.credentialBoxes()->passwordBox()->setText(test::TestSshd::password());
    QTest::mouseClick(window.credentialBoxes()->connectButton(), Qt::LeftButton);
    // The runner reports the end of its run a moment before the window shows the answer; the button comes back
    // with the answer.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isReading() && window.credentialBoxes()->connectButton()->isEnabled(), 60000);

    // An empty notice means the run raised nothing for the user.
    QCOMPARE(window.noticeLabel()->text(), QString());
    // Names without "DeviceID:" and without the serial, the neighbours' own addresses, one line per neighbour.
    QCOMPARE(window.linkList()->toPlainText().split(u'\n', Qt::SkipEmptyParts),
             (QStringList{u"mgmt0-----------PERIMETER(10.1.100.1) - FastEthernet1/0/32"_qs,
                          u"Ethernet1/1-----------dc-lf03(10.1.100.226) - Ethernet1/1"_qs,
                          u"Ethernet1/49-----------dc-sp01(10.1.1.1) - Ethernet1/52"_qs,
                          u"Ethernet1/50-----------dc-sp02(10.1.1.9) - Ethernet1/52"_qs}));
    // All proposal texts are collected so that a failed check prints every one of them.
    QListWidget *proposals = window.proposalList();
    QStringList texts;
    for (int i = 0; i < proposals->count(); ++i)
        texts.append(proposals->item(i)->text());
    QVERIFY2(texts.contains(u"PERIMETER 10.1.100.1 přidat prvek včetně propojů"_qs), qPrintable(texts.join(u'\n')));
    QVERIFY2(texts.contains(u"dc-sp02 10.1.1.9 přidat prvek včetně propojů"_qs), qPrintable(texts.join(u'\n')));

    // Located by text, since only membership was checked and not position.
    const int perimeter = texts.indexOf(u"PERIMETER 10.1.100.1 přidat prvek včetně propojů"_qs);
    proposals->item(perimeter)->setCheckState(Qt::Checked);
    QTest::mouseClick(window.acceptButton(), Qt::LeftButton);
    // A positive id shows that an element with the neighbour's address now exists.
    const int added = m_tables->elementIdByIp(u"10.1.100.1"_qs);
    QVERIFY(added > 0);
    QCOMPARE(m_tables->elementById(added)->hostname, u"PERIMETER"_qs);
    // The link is owned by the new element and points to element 1. Its intloc is therefore the
    // neighbour's FastEthernet1/0/32 and its intrem is the queried device's mgmt0, the reverse of
    // the order shown in the link list.
    const QList<Link> links = m_tables->linksOwnedBy(added);
    QCOMPARE(links.size(), 1);
    QCOMPARE(links.first().idCile, 1);
    QCOMPARE(links.first().intloc + u' ' + links.first().intrem, u"FastEthernet1/0/32 mgmt0"_qs);
}

// The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(NeighbourWindowTest)
#include "tst_neighbourwindow.moc"
