#include "automation/discovery/NetworkDiscovery.h"
#include "automation/lab/NeighbourLab.h"
#include "automation/parsers/InterfaceNames.h"
#include "model/MapRecords.h"
#include "tests/discovery/LabSshd.h"
#include "tests/support/TestSshd.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::discovery;

// The network walk against lab networks served by a real sshd, each lab device on a loopback address of a
// network namespace of the test's own.
namespace {

constexpr int WalkWait = 240000;

QString kindName(int kind)
{
    switch (kind) {
    case LinkFibre:
        return QStringLiteral("fibre");
    case LinkEtherChannel:
        return QStringLiteral("etherchannel");
    default:
        return QStringLiteral("copper");
    }
}

// A link as "a if - b if kind [one-sided]" with its ends in name order, so that reports from either end compare.
QString linkText(const QString &a, const QString &aIf, const QString &b, const QString &bIf, int kind, bool confirmed)
{
    const bool swap = b < a;
    return QStringList{swap ? b : a, swap ? bIf : aIf, u"-"_qs, swap ? a : b, swap ? aIf : bIf, kindName(kind),
                       confirmed ? QString() : u"one-sided"_qs}
        .join(u' ')
        .trimmed();
}

QStringList foundLinks(const DiscoveryResult &r)
{
    QStringList links;
    for (const DiscoveredLink &l : r.links())
        links.append(linkText(r.devices().at(l.a).hostname, l.aInterface, r.devices().at(l.b).hostname, l.bInterface,
                              l.kind, l.confirmed));
    links.sort();
    return links;
}

// Shown devices as "hostname address platform state".
QStringList foundDevices(const DiscoveryResult &r)
{
    QStringList devices;
    for (const DiscoveredDevice &d : r.devices()) {
        if (d.mergedInto < 0)
            devices.append(QStringList{d.hostname, d.address, platformKey(d.platform), stateText(d.state)}.join(u' '));
    }
    devices.sort();
    return devices;
}

const DiscoveredDevice *deviceNamed(const DiscoveryResult &r, const QString &name)
{
    for (const DiscoveredDevice &d : r.devices()) {
        if (d.mergedInto < 0 && d.hostname == name)
            return &d;
    }
    return nullptr;
}

lab::LabTopology topology(const char *text)
{
    lab::LabTopology t;
    QString error;
    if (!lab::readTopology(QString::fromUtf8(text), &t, &error))
        qWarning("%s", qPrintable(error));
    return t;
}

} // namespace

class NetworkDiscoveryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void campusWithLoopAndBundle();
    void mixedPlatforms();
    void scopeAndIdentity();
    void refusedAndSilentDevices();
    void stopKeepsWhatWasFound();

private:
    RunnerConfig config(int budgetMs = 30000) const;
    DiscoveryOptions options(const QStringList &seeds) const;
    // Runs a walk to its end; the addresses it contacted come back in *contacted.
    bool walk(NetworkDiscovery &discovery, const DiscoveryOptions &o, QStringList *contacted = nullptr);

    test::LabSshd m_lab;
    std::unique_ptr<test::ProgramFolder> m_folder;
    QString m_whyNot;
    bool m_running = false;
};

void NetworkDiscoveryTest::initTestCase()
{
    m_folder = std::make_unique<test::ProgramFolder>();
    const QString script = m_folder->filePath(QStringLiteral("fingerprint.sh"));
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/fingerprint.sh"), script));
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (!test::LabSshd::enterOwnNetwork()) {
        m_whyNot = QStringLiteral("needs a network namespace of its own (root and unshare)");
        return;
    }
    m_lab.setRefusingLogins({QStringLiteral("127.0.4.1")});
    m_running = m_lab.start(&m_whyNot);
}

void NetworkDiscoveryTest::cleanupTestCase()
{
    m_lab.stop();
}

RunnerConfig NetworkDiscoveryTest::config(int budgetMs) const
{
    RunnerConfig c;
    c.programDir = m_folder->path();
    c.fingerprintBudgetMs = 30000; // a loaded machine must not cut a healthy answer
    c.clientBudgetMs = budgetMs;
    c.clientCeilingMs = qMax(budgetMs, 30000);
    c.port = m_lab.port();
    return c;
}

DiscoveryOptions NetworkDiscoveryTest::options(const QStringList &seeds) const
{
    DiscoveryOptions o;
    o.seeds = seeds;
    o.sessions = 8;
    o.credentials = {{QStringLiteral("lab"), test::TestSshd::user(), test::TestSshd::password()}};
    return o;
}

bool NetworkDiscoveryTest::walk(NetworkDiscovery &discovery, const DiscoveryOptions &o, QStringList *contacted)
{
    QStringList seen;
    QObject::connect(&discovery, &NetworkDiscovery::contacting, &discovery, [&seen](const QString &a) {
        if (!seen.contains(a))
            seen.append(a);
    });
    QSignalSpy finished(&discovery, &NetworkDiscovery::finished);
    if (!discovery.start(o) || !finished.wait(WalkWait))
        return false;
    if (contacted)
        *contacted = seen;
    return finished.first().first().toBool() == false;
}

// Core, distribution and access: a loop through both distribution switches, an EtherChannel of two fibre
// links from the core (whose answer shows the bundle), and a link between the distribution switches. From the core alone every device is
// found once and every link once, from both of its ends.
void NetworkDiscoveryTest::campusWithLoopAndBundle()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    const lab::LabTopology t = topology("device core1 eos 127.0.1.1\n"
                                        "device dist1 ios 127.0.1.2\n"
                                        "device dist2 ios 127.0.1.3\n"
                                        "device acc1 ios 127.0.1.4\n"
                                        "device acc2 ios 127.0.1.5\n"
                                        "device acc3 nxos 127.0.1.6\n"
                                        "link core1 Ethernet49 dist1 TenGigabitEthernet1/1/1 bundle=Port-Channel1/Port-channel1\n"
                                        "link core1 Ethernet50 dist1 TenGigabitEthernet1/1/2 bundle=Port-Channel1/Port-channel1\n"
                                        "link core1 Ethernet51 dist2 TenGigabitEthernet1/1/1\n"
                                        "link dist1 GigabitEthernet1/0/1 acc1 GigabitEthernet1/0/49\n"
                                        "link dist2 GigabitEthernet1/0/1 acc1 GigabitEthernet1/0/50\n"
                                        "link dist1 GigabitEthernet1/0/2 acc2 GigabitEthernet1/0/49\n"
                                        "link dist2 GigabitEthernet1/0/2 acc3 Ethernet1/49\n"
                                        "link dist1 GigabitEthernet1/0/3 dist2 GigabitEthernet1/0/3\n");
    QCOMPARE(t.devices.size(), 6);
    m_lab.serveLab(t);
    NetworkDiscovery discovery(config());
    QVERIFY(walk(discovery, options({QStringLiteral("127.0.1.1")})));
    const DiscoveryResult &r = discovery.result();

    QCOMPARE(foundDevices(r), (QStringList{
                                  u"acc1 127.0.1.4 ios odpověděl"_qs,
                                  u"acc2 127.0.1.5 ios odpověděl"_qs,
                                  u"acc3 127.0.1.6 nxos odpověděl"_qs,
                                  u"core1 127.0.1.1 eos odpověděl"_qs,
                                  u"dist1 127.0.1.2 ios odpověděl"_qs,
                                  u"dist2 127.0.1.3 ios odpověděl"_qs,
                              }));
    QCOMPARE(foundLinks(r), (QStringList{
                                u"acc1 Gi1/0/49 - dist1 Gi1/0/1 copper"_qs,
                                u"acc1 Gi1/0/50 - dist2 Gi1/0/1 copper"_qs,
                                u"acc2 Gi1/0/49 - dist1 Gi1/0/2 copper"_qs,
                                u"acc3 Eth1/49 - dist2 Gi1/0/2 copper"_qs,
                                u"core1 Et49 - dist1 Te1/1/1 etherchannel"_qs,
                                u"core1 Et50 - dist1 Te1/1/2 etherchannel"_qs,
                                u"core1 Et51 - dist2 Te1/1/1 fibre"_qs,
                                u"dist1 Gi1/0/3 - dist2 Gi1/0/3 copper"_qs,
                            }));
    // Every device was asked for its version once, however many neighbours named it.
    for (const lab::LabDevice &d : t.devices)
        QCOMPARE(m_lab.commandsRun(d.ipv4, u"show version"_qs), 1);
    QCOMPARE(deviceNamed(r, u"acc1"_qs)->hops, 2);
    QCOMPARE(deviceNamed(r, u"core1"_qs)->account, u"lab"_qs);
}

// One device of each platform around an IOS switch, and a device whose platform is none of them and which
// refuses every command: each is read in its own form and every link is found from both ends, except the
// unknown device's, which only its neighbour reports.
void NetworkDiscoveryTest::mixedPlatforms()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    const lab::LabTopology t = topology("device hub ios 127.0.3.1\n"
                                        "device nx nxos 127.0.3.2\n"
                                        "device xr iosxr 127.0.3.3\n"
                                        "device ar eos 127.0.3.4\n"
                                        "device jun junos 127.0.3.5\n"
                                        "device pc procurve 127.0.3.6\n"
                                        "device cx aoscx 127.0.3.7\n"
                                        "device odd ios 127.0.3.8\n"
                                        "device behind ios 127.0.3.9\n"
                                        "link hub GigabitEthernet1/0/1 nx Ethernet1/1\n"
                                        "link hub GigabitEthernet1/0/2 xr TenGigE0/0/0/1\n"
                                        "link hub GigabitEthernet1/0/3 ar Ethernet1\n"
                                        "link hub GigabitEthernet1/0/4 jun ge-0/0/0\n"
                                        "link hub GigabitEthernet1/0/5 pc 25\n"
                                        "link hub GigabitEthernet1/0/6 cx 1/1/1\n"
                                        "link hub GigabitEthernet1/0/7 odd GigabitEthernet0/1\n"
                                        "link ar Ethernet2 jun ge-0/0/1\n"
                                        "link pc 26 cx 1/1/2\n"
                                        "link jun ge-0/0/2 behind GigabitEthernet0/1\n");
    m_lab.serveLab(t, 0, {QStringLiteral("127.0.3.8")});
    m_lab.serve(QStringLiteral("127.0.3.8"), QStringLiteral("show version"), "Acme Switching OS 2.1\r\n");
    NetworkDiscovery discovery(config());
    QVERIFY(walk(discovery, options({QStringLiteral("127.0.3.1")})));
    const DiscoveryResult &r = discovery.result();

    QCOMPARE(foundDevices(r), (QStringList{
                                  u"ar 127.0.3.4 eos odpověděl"_qs,
                                  u"behind 127.0.3.9 ios odpověděl"_qs,
                                  u"cx 127.0.3.7 aoscx odpověděl"_qs,
                                  u"hub 127.0.3.1 ios odpověděl"_qs,
                                  u"jun 127.0.3.5 junos odpověděl"_qs,
                                  u"nx 127.0.3.2 nxos odpověděl"_qs,
                                  u"odd 127.0.3.8 unknown neznámá platforma"_qs,
                                  u"pc 127.0.3.6 procurve odpověděl"_qs,
                                  u"xr 127.0.3.3 iosxr odpověděl"_qs,
                              }));
    QCOMPARE(deviceNamed(r, u"odd"_qs)->detail, u"odmítá všechny příkazy"_qs);
    QCOMPARE(foundLinks(r), (QStringList{
                                u"ar Et1 - hub Gi1/0/3 copper"_qs,
                                u"ar Et2 - jun ge-0/0/1 copper"_qs,
                                u"behind Gi0/1 - jun ge-0/0/2 copper"_qs,
                                u"cx 1/1/1 - hub Gi1/0/6 copper"_qs,
                                u"cx 1/1/2 - pc 26 copper"_qs,
                                u"hub Gi1/0/1 - nx Eth1/1 copper"_qs,
                                u"hub Gi1/0/2 - xr Te0/0/0/1 fibre"_qs,
                                u"hub Gi1/0/4 - jun ge-0/0/0 copper"_qs,
                                u"hub Gi1/0/5 - pc 25 copper"_qs,
                                u"hub Gi1/0/7 - odd Gi0/1 copper one-sided"_qs,
                            }));
    // The Junos summary names no addresses: "behind", known only to jun, was reached through the detail of its
    // link; neighbours known with an address already needed none.
    QCOMPARE(m_lab.commandsRun(u"127.0.3.5"_qs, u"show lldp neighbors interface ge-0/0/2"_qs), 1);
    QCOMPARE(m_lab.commandsRun(u"127.0.3.5"_qs, u"show lldp neighbors interface ge-0/0/0"_qs), 0);
}

// Neighbours that are shown but never asked: outside the included ranges (never contacted at all), excluded
// by name, without a management address, with IPv6 only. A device two neighbours report is asked once.
void NetworkDiscoveryTest::scopeAndIdentity()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    const lab::LabTopology t = topology("device sw1 ios 127.0.2.1\n"
                                        "device sw2 nxos 127.0.2.2\n"
                                        "device sw3 ios 127.0.2.3\n"
                                        "device far ios 127.9.0.1\n"
                                        "device SEP001122334455 ios 127.0.2.9\n"
                                        "device hidden ios -\n"
                                        "device v6 eos - ipv6=2001:db8::6\n"
                                        "link sw1 GigabitEthernet1/0/1 sw2 Ethernet1/1\n"
                                        "link sw1 GigabitEthernet1/0/2 sw3 GigabitEthernet1/0/1\n"
                                        "link sw2 Ethernet1/2 sw3 GigabitEthernet1/0/2\n"
                                        "link sw3 GigabitEthernet1/0/3 far GigabitEthernet1/0/1\n"
                                        "link sw1 GigabitEthernet1/0/4 SEP001122334455 GigabitEthernet0/1\n"
                                        "link sw2 Ethernet1/5 hidden GigabitEthernet0/1\n"
                                        "link sw2 Ethernet1/6 v6 Ethernet1\n");
    // Every device answers if asked, so a contact where none may happen would show.
    m_lab.serveLab(t);
    NetworkDiscovery discovery(config());
    DiscoveryOptions o = options({QStringLiteral("127.0.2.1")});
    o.excludePatterns = {QStringLiteral("*-phone*"), QStringLiteral("sep*")};
    QStringList contacted;
    QVERIFY(walk(discovery, o, &contacted));
    const DiscoveryResult &r = discovery.result();

    QCOMPARE(foundDevices(r), (QStringList{
                                  u"SEP001122334455 127.0.2.9 unknown vyloučen"_qs,
                                  u"far 127.9.0.1 unknown mimo rozsah"_qs,
                                  u"hidden  unknown jen viděn"_qs,
                                  u"sw1 127.0.2.1 ios odpověděl"_qs,
                                  u"sw2 127.0.2.2 nxos odpověděl"_qs,
                                  u"sw3 127.0.2.3 ios odpověděl"_qs,
                                  u"v6  unknown jen viděn"_qs,
                              }));
    QCOMPARE(deviceNamed(r, u"v6"_qs)->detail, u"jen adresa IPv6"_qs);
    QCOMPARE(deviceNamed(r, u"v6"_qs)->addresses, QStringList{u"2001:db8::6"_qs});
    contacted.sort();
    QCOMPARE(contacted, (QStringList{u"127.0.2.1"_qs, u"127.0.2.2"_qs, u"127.0.2.3"_qs}));
    QVERIFY(!m_lab.contactedAddresses().contains(u"127.9.0.1"_qs));
    QVERIFY(!m_lab.contactedAddresses().contains(u"127.0.2.9"_qs));
    QCOMPARE(m_lab.commandsRun(u"127.0.2.3"_qs, u"show version"_qs), 1);
    QCOMPARE(foundLinks(r).size(), 7);
    QVERIFY(foundLinks(r).contains(u"far Gi1/0/1 - sw3 Gi1/0/3 copper one-sided"_qs));
    QVERIFY(foundLinks(r).contains(u"sw2 Eth1/6 - v6 Et1 copper one-sided"_qs));

    // With no hop beyond the seed, its neighbours are seen and not asked.
    NetworkDiscovery near(config());
    o.maxHops = 0;
    QVERIFY(walk(near, o, &contacted));
    QCOMPARE(contacted, QStringList{u"127.0.2.1"_qs});
    QCOMPARE(deviceNamed(near.result(), u"sw3"_qs)->state, DeviceState::NotAsked);
}

// The first credential is refused everywhere and the second works; one device refuses both, one lets us in and
// never answers. Each ends in its own state, and the working credential is the one remembered.
void NetworkDiscoveryTest::refusedAndSilentDevices()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    const lab::LabTopology t = topology("device locked ios 127.0.4.1\n"
                                        "device open ios 127.0.4.2\n"
                                        "device mute ios 127.0.4.3\n"
                                        "link open GigabitEthernet1/0/1 locked GigabitEthernet1/0/1\n"
                                        "link open GigabitEthernet1/0/2 mute GigabitEthernet1/0/1\n");
    m_lab.serveLab(t);
    m_lab.setSilent(QStringLiteral("127.0.4.3"));
    NetworkDiscovery discovery(config(15000));
    DiscoveryOptions o = options({QStringLiteral("127.0.4.2")});
    o.credentials.prepend({QStringLiteral("stary"), test::TestSshd::user(), QStringLiteral("not the password")});
    QVERIFY(walk(discovery, o));
    const DiscoveryResult &r = discovery.result();
    QCOMPARE(foundDevices(r), (QStringList{
                                  u"locked 127.0.4.1 unknown přihlášení odmítnuto"_qs,
                                  u"mute 127.0.4.3 unknown neodpověděl včas"_qs,
                                  u"open 127.0.4.2 ios odpověděl"_qs,
                              }));
    QCOMPARE(deviceNamed(r, u"open"_qs)->account, u"lab"_qs);
    QCOMPARE(foundLinks(r).size(), 2);
}

// Stopped while the second device is being asked: the first device's answer and the neighbours it named stay,
// and nothing is left waiting or being asked.
void NetworkDiscoveryTest::stopKeepsWhatWasFound()
{
    if (!m_running)
        QSKIP(qPrintable(m_whyNot));
    const lab::LabTopology t = topology("device s1 ios 127.0.5.1\n"
                                        "device s2 ios 127.0.5.2\n"
                                        "device s3 ios 127.0.5.3\n"
                                        "link s1 GigabitEthernet1/0/1 s2 GigabitEthernet1/0/1\n"
                                        "link s2 GigabitEthernet1/0/2 s3 GigabitEthernet1/0/1\n");
    m_lab.serveLab(t, 1000);
    NetworkDiscovery discovery(config());
    QSignalSpy finished(&discovery, &NetworkDiscovery::finished);
    // The clients under way end with the walk, and no running process is destroyed on the way.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Destroyed while process")));
    QVERIFY(discovery.start(options({QStringLiteral("127.0.5.1")})));
    const auto stateOf = [&](const QString &name) {
        const DiscoveredDevice *d = deviceNamed(discovery.result(), name);
        return d ? d->state : DeviceState::Waiting;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(u"s1"_qs) == DeviceState::Answered && stateOf(u"s2"_qs) == DeviceState::Asking,
                             WalkWait);
    discovery.stop();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!discovery.isRunning());
    const DiscoveryResult &r = discovery.result();
    QCOMPARE(deviceNamed(r, u"s1"_qs)->state, DeviceState::Answered);
    QCOMPARE(deviceNamed(r, u"s2"_qs)->detail, u"zastaveno"_qs);
    QCOMPARE(foundLinks(r), QStringList{u"s1 Gi1/0/1 - s2 Gi1/0/1 copper one-sided"_qs});
    for (const DiscoveredDevice &d : r.devices())
        QVERIFY(d.state != DeviceState::Asking && d.state != DeviceState::Waiting);
    QTest::qWait(200); // a stopped walk reports nothing more
    QCOMPARE(finished.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(discovery.findChildren<RemoteCommandRunner *>().isEmpty(), WalkWait);
}

QTEST_GUILESS_MAIN(NetworkDiscoveryTest)
#include "tst_networkdiscovery.moc"
