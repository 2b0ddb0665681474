/*
 * Tests the ICMP echo engine at three levels. Packet building and parsing are checked with
 * hand-made bytes. The engine runs on loopback with many requests at once and with a cancellation.
 * Other runs take place inside network namespaces built by NetnsLab and RedirectLab, covering
 * reply kinds, traces, redirects and a socket that can be opened later. Results listens on the
 * engine's replied signal and keeps each result by ticket, so a test sends first and then waits
 * with QTRY until the expected number of tickets has answered. Lab tests skip when the namespaces
 * cannot be built; the reply-kind and redirect tests run once per socket kind.
 */
#include "nettools/IcmpEngine.h"
#include "nettools/IcmpPacket.h"
#include "nettools/TraceRoute.h"
#include "tests/nettools/NetnsLab.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;

namespace {

// Collects the results of one engine by ticket.
struct Results
{
    explicit Results(IcmpProber &prober)
    {
        // The prober is the connection's context, so the connection goes away when the prober is
        // destroyed.
        QObject::connect(&prober, &IcmpProber::replied, &prober,
                         [this](quint64 ticket, const EchoResult &result) { byTicket.insert(ticket, result); });
    }
    // A later result for the same ticket would overwrite the earlier one; tests count entries to
    // know how many tickets have answered.
    QHash<quint64, EchoResult> byTicket;
};

// Builds a bare 20-byte IPv4 header to put before an ICMP message: version 4 with a five-word
// header, total length, TTL 64, protocol 1 (ICMP) and the source address, with checksum and
// destination left zero.
QByteArray ipv4Header(quint32 source, int payloadLength)
{
    QByteArray header(20, '\0');
    header[0] = char(0x45);
    // Total length is big-endian: for a payload of 300, the total of 320 gives bytes 0x01 and
    // 0x40.
    header[2] = char((20 + payloadLength) >> 8);
    header[3] = char((20 + payloadLength) & 0xff);
    header[8] = 64;
    header[9] = 1;
    // The source goes in bytes 12 to 15, most significant first: 0x0a000001 gives 0x0a, 0x00,
    // 0x00, 0x01.
    for (int i = 0; i < 4; ++i)
        header[12 + i] = char((source >> (24 - 8 * i)) & 0xff);
    return header;
}

} // namespace

class TestIcmpEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void packetsRoundTrip();
    void loopbackAnswersWithManyInFlight();
    void cancelledRequestGetsNoResult();
    void labReplyKinds_data();
    void labReplyKinds();
    void labTraceRoute();
    void labRedirectIsNotAnAnswer_data();
    void labRedirectIsNotAnAnswer();
    void labSocketIsTriedAgainOnEachCommand();
};

void TestIcmpEngine::packetsRoundTrip()
{
    // The identifier and sequence are arbitrary values that must come back out of the parse
    // unchanged.
    const QByteArray request = icmp::echoRequest(0x1234, 0xbeef);
    QCOMPARE(request.size(), icmp::HeaderSize + icmp::PayloadSize);
    // The Internet checksum of a packet with a correct checksum field sums to zero.
    QCOMPARE(icmp::checksum(request), quint16(0));
    // Our own request, seen by a raw socket on loopback, is not a reply.
    QVERIFY(!icmp::readIcmpMessage(request));

    // Only the type byte changes to make a reply; parsing through readIpPacket must skip the IP
    // header and report its source.
    QByteArray reply = request;
    reply[0] = char(icmp::TypeEchoReply);
    quint32 source = 0;
    const auto echo = icmp::readIpPacket(ipv4Header(0x0a000001, reply.size()) + reply, &source);
    QVERIFY(echo);
    QCOMPARE(echo->type, int(icmp::TypeEchoReply));
    QCOMPARE(echo->identifier, quint16(0x1234));
    QCOMPARE(echo->sequence, quint16(0xbeef));
    QCOMPARE(source, quint32(0x0a000001));

    // A time-exceeded message quotes the IP header and first 8 bytes of our request.
    QByteArray exceeded(8, '\0');
    exceeded[0] = char(icmp::TypeTimeExceeded);
    exceeded += ipv4Header(0x0a000009, request.size()) + request.left(8);
    const auto error = icmp::readIcmpMessage(exceeded);
    QVERIFY(error);
    QCOMPARE(icmp::replyKind(error->type), ReplyKind::TimeExceeded);
    // The sequence is read from the quoted request, not from the outer ICMP header, which is zero
    // apart from its type.
    QCOMPARE(error->sequence, quint16(0xbeef));
    QVERIFY(!icmp::readIcmpMessage(exceeded.left(20))); // truncated quote
}

void TestIcmpEngine::loopbackAnswersWithManyInFlight()
{
    IcmpEngine engine;
    if (!engine.unavailableReason().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no ICMP socket here: ") + engine.unavailableReason()));
    Results results(engine);
    QList<quint64> tickets;
    // 200 different loopback addresses, all answered by the local stack, keep many requests in
    // flight at once; each result must match the address of its own ticket.
    for (int i = 1; i <= 200; ++i)
        tickets.append(engine.send({QStringLiteral("127.0.0.") + QString::number(i), 2000, 64}));
    // A name is resolved before sending, and target reports the address it resolved to.
    const quint64 byName = engine.send({QStringLiteral("localhost"), 2000, 64});
    QTRY_COMPARE_WITH_TIMEOUT(results.byTicket.size(), 201, 5000);
    for (int i = 0; i < tickets.size(); ++i) {
        const EchoResult result = results.byTicket.value(tickets[i]);
        const QString address = QStringLiteral("127.0.0.") + QString::number(i + 1);
        QVERIFY2(answered(result), qPrintable(address));
        QCOMPARE(result.kind, ReplyKind::EchoReply);
        QCOMPARE(result.source, address);
    }
    QVERIFY(answered(results.byTicket.value(byName)));
    QCOMPARE(results.byTicket.value(byName).target, QStringLiteral("127.0.0.1"));
    // Every request has answered, so none is left in flight.
    QCOMPARE(engine.inFlight(), 0);
}

void TestIcmpEngine::cancelledRequestGetsNoResult()
{
    IcmpEngine engine;
    if (!engine.unavailableReason().isEmpty())
        QSKIP("no ICMP socket here");
    Results results(engine);
    const quint64 dropped = engine.send({QStringLiteral("127.0.0.1"), 1000, 64});
    // Cancelled before any reply, so this ticket must never reach Results.
    engine.cancel(dropped);
    const quint64 kept = engine.send({QStringLiteral("127.0.0.1"), 1000, 64});
    // An address that cannot be parsed still yields a result, with replied false, so two results
    // arrive, not one.
    const quint64 invalid = engine.send({QStringLiteral("300.1.2.3"), 1000, 64});
    QTRY_COMPARE(results.byTicket.size(), 2);
    QVERIFY(!results.byTicket.contains(dropped));
    QVERIFY(answered(results.byTicket.value(kept)));
    QVERIFY(!results.byTicket.value(invalid).replied);
}

void TestIcmpEngine::labReplyKinds_data()
{
    QTest::addColumn<int>("socketKind");
    // Each row forces one socket kind through the engine constructor.
    QTest::newRow("datagram socket") << int(IcmpEngine::SocketKind::DatagramOnly);
    QTest::newRow("raw socket") << int(IcmpEngine::SocketKind::RawOnly);
}

void TestIcmpEngine::labReplyKinds()
{
    QFETCH(int, socketKind);
    test::NetnsLab lab;
    if (!lab.isReady())
        QSKIP(qPrintable(lab.whyNot()));
    IcmpEngine engine(nullptr, IcmpEngine::SocketKind(socketKind));
    QVERIFY2(engine.unavailableReason().isEmpty(), qPrintable(engine.unavailableReason()));
    QCOMPARE(engine.usesDatagramSocket(), socketKind == int(IcmpEngine::SocketKind::DatagramOnly));
    Results results(engine);

    const QString host = QString::fromLatin1(test::NetnsLab::Host);
    const QString router = QString::fromLatin1(test::NetnsLab::RouterNear);
    // Five requests in flight together, each meant to end a different way.
    const quint64 reached = engine.send({host, 2000, 64});
    const quint64 unreachable = engine.send({QString::fromLatin1(test::NetnsLab::Unreachable), 2000, 64});
    // With TTL 1 the request expires at the router, which answers with time exceeded.
    const quint64 expired = engine.send({host, 2000, 1});
    QElapsedTimer clock;
    // Timing starts just before the silent request, so the elapsed time covers its 300 ms timeout;
    // the check at 290 allows 10 ms below it.
    clock.start();
    const quint64 silent = engine.send({QStringLiteral("127.0.0.1"), 300, 64}); // this namespace ignores echo
    const quint64 refusedHere = engine.send({QString::fromLatin1(test::NetnsLab::LocallyRefused), 2000, 64});
    QTRY_COMPARE_WITH_TIMEOUT(results.byTicket.size(), 5, 5000);

    QVERIFY(answered(results.byTicket.value(reached)));
    QCOMPARE(results.byTicket.value(reached).source, host);

    // The router's error is a reply, but the device did not answer.
    const EchoResult refused = results.byTicket.value(unreachable);
    QVERIFY(refused.replied);
    QCOMPARE(refused.kind, ReplyKind::DestinationUnreachable);
    QCOMPARE(refused.source, router);
    QVERIFY(!answered(refused));

    const EchoResult hop = results.byTicket.value(expired);
    QCOMPARE(hop.kind, ReplyKind::TimeExceeded);
    QCOMPARE(hop.source, router);
    QVERIFY(!answered(hop));

    const EchoResult quiet = results.byTicket.value(silent);
    QVERIFY(!quiet.replied);
    QVERIFY(quiet.source.isEmpty());
    // A timeout is not a failure: failure stays None, and there is no source.
    QCOMPARE(quiet.failure, SendFailure::None);
    QVERIFY(clock.elapsed() >= 290);

    // This machine's own stack refuses the route: never sent, and the result says so with the system's words.
    const EchoResult local = results.byTicket.value(refusedHere);
    QVERIFY(!local.replied);
    QCOMPARE(local.failure, SendFailure::Refused);
    QVERIFY(!local.failureText.isEmpty());
}

void TestIcmpEngine::labTraceRoute()
{
    test::NetnsLab lab;
    if (!lab.isReady())
        QSKIP(qPrintable(lab.whyNot()));
    IcmpEngine engine;
    TraceRoute trace(&engine);
    QSignalSpy reports(&trace, &TraceRoute::reportReady);
    // Three traces run at once, one per element name, each meant to end differently.
    QVERIFY(trace.trace(QStringLiteral("PictA"), QString::fromLatin1(test::NetnsLab::Host)));
    QVERIFY(trace.trace(QStringLiteral("PictB"), QString::fromLatin1(test::NetnsLab::Unreachable)));
    QVERIFY(trace.trace(QStringLiteral("PictC"), QString::fromLatin1(test::NetnsLab::LocallyRefused)));
    QVERIFY(!trace.trace(QStringLiteral("PictA"), QString::fromLatin1(test::NetnsLab::Host))); // still running
    // Each report carries the element name and the report text; keying by name keeps the checks
    // independent of arrival order.
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 3, 3000);
    QHash<QString, QString> byElement;
    for (const auto &report : std::as_const(reports))
        byElement.insert(report.at(0).toString(), report.at(1).toString());
    // The first trace lists two hops, router then host, each with a millisecond time and CRLF line
    // ends.
    const QRegularExpression reachedHost(QStringLiteral(
        "^Trasování k hostu 10\\.201\\.2\\.2\r\n\r\n\\d+ ms 10\\.201\\.1\\.2\r\n\\d+ ms 10\\.201\\.2\\.2\r\n$"));
    QVERIFY2(reachedHost.match(byElement.value(QStringLiteral("PictA"))).hasMatch(),
             qPrintable(byElement.value(QStringLiteral("PictA"))));
    // The router refuses the route before it looks at the time to live: its "unreachable" ends the trace, and
    // the report says so under its title.
    const QRegularExpression stopped(QStringLiteral(
        "^Trasování k hostu 10\\.201\\.9\\.5\r\nCíl je nedosažitelný: 10\\.201\\.1\\.2 hlásí, že k hostu nevede "
        "cesta\\.\r\n\r\n\\d+ ms 10\\.201\\.1\\.2\r\n$"));
    QVERIFY2(stopped.match(byElement.value(QStringLiteral("PictB"))).hasMatch(),
             qPrintable(byElement.value(QStringLiteral("PictB"))));
    // Refused by this machine at once: one line that says so, not 29 "Timeout" lines.
    const QRegularExpression refusedHere(
        QStringLiteral("^Trasování k hostu 10\\.201\\.8\\.5\r\nTrasu odmítl už tento počítač: [^\r\n]+\\.\r\n\r\n$"));
    QVERIFY2(refusedHere.match(byElement.value(QStringLiteral("PictC"))).hasMatch(),
             qPrintable(byElement.value(QStringLiteral("PictC"))));
    QCOMPARE(engine.inFlight(), 0); // the later hops were cancelled
}

void TestIcmpEngine::labRedirectIsNotAnAnswer_data()
{
    // Uses the same two socket kinds as labReplyKinds.
    labReplyKinds_data();
}

// The first router forwards to the second one on the same segment and sends a redirect: the request goes on
// waiting for its echo reply, and a trace names each router once.
void TestIcmpEngine::labRedirectIsNotAnAnswer()
{
    QFETCH(int, socketKind);
    test::RedirectLab lab;
    if (!lab.isReady())
        QSKIP(qPrintable(lab.whyNot()));
    IcmpEngine engine(nullptr, IcmpEngine::SocketKind(socketKind));
    QVERIFY2(engine.unavailableReason().isEmpty(), qPrintable(engine.unavailableReason()));
    const QString host = QString::fromLatin1(test::RedirectLab::Host);
    TraceRoute trace(&engine);
    QSignalSpy reports(&trace, &TraceRoute::reportReady);
    // The trace must pass the first router, the second router and the host, each named once
    // despite the redirect.
    QVERIFY(trace.trace(QStringLiteral("PictR"), host));
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 3000);
    const QString report = reports.at(0).at(1).toString();
    const QRegularExpression route(
        QStringLiteral("^Trasování k hostu 10\\.202\\.2\\.2\r\n\r\n\\d+ ms 10\\.202\\.1\\.1\r\n"
                       "\\d+ ms 10\\.202\\.1\\.2\r\n\\d+ ms 10\\.202\\.2\\.2\r\n$"));
    QVERIFY2(route.match(report).hasMatch(), qPrintable(report));

    // The router spaces its redirects (one at first, the next after 40 ms): let the next one through.
    QTest::qWait(200);
    // Made after the trace, so it holds only the ping's result.
    Results results(engine);
    const quint64 ping = engine.send({host, 2000, 64});
    QTRY_COMPARE_WITH_TIMEOUT(results.byTicket.size(), 1, 3000);
    const EchoResult reply = results.byTicket.value(ping);
    QCOMPARE(reply.kind, ReplyKind::EchoReply);
    QCOMPARE(reply.source, host);
    QVERIFY(answered(reply));
}

// An engine that could not open its socket tries again on the next command, so allowing unprivileged ping
// with the sysctl that its message names works without a restart.
void TestIcmpEngine::labSocketIsTriedAgainOnEachCommand()
{
    test::NetnsLab lab;
    if (!lab.isReady())
        QSKIP(qPrintable(lab.whyNot()));
    // A range whose lower bound exceeds its upper bound lets no group open an unprivileged ICMP
    // socket, so the datagram-only engine fails at construction and names the sysctl.
    QVERIFY(lab.proberSysctl(QStringLiteral("net.ipv4.ping_group_range=1 0")));
    IcmpEngine engine(nullptr, IcmpEngine::SocketKind::DatagramOnly);
    QVERIFY(!engine.unavailableReason().isEmpty());
    QVERIFY(engine.unavailableReason().contains(QStringLiteral("ping_group_range")));
    TraceRoute trace(&engine);
    QSignalSpy unavailable(&trace, &TraceRoute::unavailable);
    QSignalSpy reports(&trace, &TraceRoute::reportReady);
    // The trace refuses to start and emits unavailable once.
    QVERIFY(!trace.trace(QStringLiteral("PictA"), QString::fromLatin1(test::NetnsLab::Host)));
    QCOMPARE(unavailable.size(), 1);

    // With the range widened again, the next trace command opens the socket and clears the reason.
    QVERIFY(lab.proberSysctl(QStringLiteral("net.ipv4.ping_group_range=0 2147483647")));
    QVERIFY(trace.trace(QStringLiteral("PictA"), QString::fromLatin1(test::NetnsLab::Host)));
    QVERIFY(engine.unavailableReason().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 3000);
    // Only the last hop line, the host's, is checked.
    QVERIFY2(reports.at(0).at(1).toString().endsWith(QStringLiteral(" ms 10.201.2.2\r\n")),
             qPrintable(reports.at(0).at(1).toString()));
}

// Runs the test class with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestIcmpEngine)
#include "tst_icmpengine.moc"
