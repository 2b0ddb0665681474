/*
 * Tests desktop notices about elements that stop or start answering again. reachNotice turns a
 * batch of ReachChange records into a summary and a body, and ReachNotifier gathers changes for a
 * set time before sending one notice over D-Bus. The bus test starts its own dbus-daemon and
 * registers StandInNotifications there under the standard notifications name. It then points
 * ReachNotifier at a second connection to the same bus, so what was sent can be read back from
 * shown.
 */
#include "nettools/PingMonitor.h"
#include "nettools/ReachNotifier.h"
#include "nettools/ReachTexts.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVariantMap>

using namespace velmora;

namespace {

// A private session bus for the test, ended with it.
class PrivateBus
{
public:
    // Starts a session daemon that prints its address on standard output and keeps the first line
    // it prints as that address. If the executable is missing, does not start within 5 s or exits
    // without printing, m_address stays empty and the test skips.
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // qWaitFor stops early if the daemon exits, so a failed daemon does not hold the test for
        // the full 5 s.
        if (m_daemon.waitForStarted(5000) &&
            QTest::qWaitFor([this] { return m_daemon.canReadLine() || m_daemon.state() != QProcess::Running; }, 5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Stops the daemon only if it still runs, and waits up to 5 s so it does not outlive the test.
    ~PrivateBus()
    {
        if (m_daemon.state() == QProcess::Running) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

// Stands in for the desktop's notification service and keeps what it was asked to show.
class StandInNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<QStringList> shown;

public Q_SLOTS:
    // Follows the parameter order of the notifications service's Notify call, and keeps only
    // appName, summary and body. Returning the running count gives each notice its own non-zero
    // id.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &, int)
    {
        shown << QStringList{appName, summary, body};
        return uint(shown.size());
    }
};

class TestReachNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noticeTexts_data();
    void noticeTexts();
    void notificationsOverAPrivateBus();
};

namespace {

// outageMs stays -1 for changes that carry no outage length, such as a fall. Each element's jmeno
// is Pict followed by its ip.
ReachChange change(const QString &hostname, const QString &ip, bool down, qint64 outageMs = -1)
{
    return ReachChange{
        QDateTime(QDate(2026, 12, 15), QTime(12, 4, 31)), QStringLiteral("Pict") + ip, hostname, ip, down, outageMs};
}

} // namespace

// A single change names the element as hostname (ip), or by ip alone when hostname is empty. A
// fall gives the time answers stopped, and a return gives the outage length, so 185000 ms reads 3
// min 05 s. Several changes give a counted summary; the body lists five elements and then an
// ellipsis for seven, and all three in the mixed row.
void TestReachNotifier::noticeTexts_data()
{
    QTest::addColumn<QList<ReachChange>>("changes");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::newRow("one down") << QList<ReachChange>{change(QStringLiteral("sw-7"), QStringLiteral("10.0.0.7"), true)}
                              << QStringLiteral("Prvek nedostupný: sw-7 (10.0.0.7)")
                              << QStringLiteral("Neodpovídá od 12:04:31.");
    QTest::newRow("one back, no host name")
        << QList<ReachChange>{change(QString(), QStringLiteral("10.0.0.7"), false, 185000)}
        << QStringLiteral("Prvek opět dostupný: 10.0.0.7") << QStringLiteral("Výpadek trval 3 min 05 s.");
    QList<ReachChange> seven;
    for (int i = 1; i <= 7; ++i)
        seven << change(QStringLiteral("h%1").arg(i), QStringLiteral("10.0.0.%1").arg(i), true);
    QTest::newRow("seven down") << seven << QStringLiteral("7 prvků nedostupných")
                                << QStringLiteral("h1 (10.0.0.1), h2 (10.0.0.2), h3 (10.0.0.3), h4 (10.0.0.4), "
                                                  "h5 (10.0.0.5), …");
    QTest::newRow("mixed") << QList<ReachChange>{change(QStringLiteral("a"), QStringLiteral("10.0.0.1"), true),
                                                 change(QStringLiteral("b"), QStringLiteral("10.0.0.2"), true),
                                                 change(QStringLiteral("c"), QStringLiteral("10.0.0.3"), false, 9000)}
                           << QStringLiteral("2 prvky nedostupné, 1 prvek opět dostupný")
                           << QStringLiteral("a (10.0.0.1), b (10.0.0.2), c (10.0.0.3)");
}

void TestReachNotifier::noticeTexts()
{
    QFETCH(QList<ReachChange>, changes);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    const ReachNotice notice = reachNotice(changes);
    QCOMPARE(notice.summary, summary);
    QCOMPARE(notice.body, body);
    // 7260000 ms is 7260 s, which reads as 2 h 01 min.
    QCOMPARE(formatOutageLength(7260000), QStringLiteral("2 h 01 min"));
}

// Seven falls within the gathering time make one notification; a later return makes its own; switched off,
// nothing is sent.
void TestReachNotifier::notificationsOverAPrivateBus()
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon is not available here");
    // Two named connections to the same private bus: one owns the notifications service and the
    // other is handed to the notifier, so every notice really crosses the bus.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("stand-in"));
    QVERIFY(service.isConnected());
    StandInNotifications standIn;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &standIn,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

    // The application name is what arrives as appName.
    QCoreApplication::setApplicationName(QStringLiteral("Velmora2"));
    ReachNotifier notifier(QDBusConnection::connectToBus(bus.address(), QStringLiteral("program")));
    // 200 ms of gathering is long enough for the seven add() calls made back to back to become one
    // notice.
    notifier.setGatherMs(200);
    for (int i = 1; i <= 7; ++i)
        notifier.add({change(QStringLiteral("h%1").arg(i), QStringLiteral("10.0.0.%1").arg(i), true)});
    QTRY_COMPARE_WITH_TIMEOUT(standIn.shown.size(), 1, 5000);
    QCOMPARE(standIn.shown.at(0).at(0), QStringLiteral("Velmora2"));
    QCOMPARE(standIn.shown.at(0).at(1), QStringLiteral("7 prvků nedostupných"));

    notifier.add({change(QStringLiteral("h1"), QStringLiteral("10.0.0.1"), false, 40000)});
    QTRY_COMPARE_WITH_TIMEOUT(standIn.shown.size(), 2, 5000);
    QCOMPARE(standIn.shown.at(1).at(1), QStringLiteral("Prvek opět dostupný: h1 (10.0.0.1)"));
    QCOMPARE(standIn.shown.at(1).at(2), QStringLiteral("Výpadek trval 40 s."));

    notifier.setEnabled(false);
    notifier.add({change(QStringLiteral("h2"), QStringLiteral("10.0.0.2"), true)});
    // 600 ms is three gathering periods, so a notice would have arrived by now if one had been
    // sent.
    QTest::qWait(600);
    QCOMPARE(standIn.shown.size(), 2);

    // Named connections stay registered until they are disconnected, so both are dropped before
    // the private bus goes away.
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

QTEST_GUILESS_MAIN(TestReachNotifier)
#include "tst_reachnotifier.moc"
