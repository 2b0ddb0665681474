/*
 * Checks the dialog rules that need no window. These are the link summary of an element, and
 * applyElementDialogInput turning the dialog's fields into a stored Element or a refusal message.
 * They also include the conversion between a text element's stored hostname and its edit lines,
 * the font size a text element keeps in url, the address a stored url may open, and the search
 * over map elements. Data-driven tests pair each input row with the expected stored values or the
 * exact refusal, taken from the rules' own message functions.
 */
#include "dialogs/ElementDialogRules.h"
#include "dialogs/ElementLinkSummary.h"
#include "dialogs/SearchDialogMatch.h"
#include "tests/dialogs/DialogTestMap.h"

#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::DialogTestMap;

class DialogRulesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linkSummaryListsOwnLinksThenIncoming();
    void linkSummaryOfUnknownOrUnlinkedElementIsEmpty();

    void deviceInput_data();
    void deviceInput();
    void textElementRoundTrip();
    void unknownStoredKindIsKept();
    void textElementFontSize_data();
    void textElementFontSize();
    void browsableWebAddress_data();
    void browsableWebAddress();

    void searchIgnoresCaseAndCoversHostnameAndIp();
};

void DialogRulesTest::linkSummaryListsOwnLinksThenIncoming()
{
    DialogTestMap map;
    // A typed space is stored as ¬, and the summary prints the hostname as stored.
    map.add(1, QStringLiteral("PictA"), KindSwitch, QStringLiteral("core¬sw1"));
    map.add(2, QStringLiteral("PictB"), KindRouter, QStringLiteral("edge"));
    // PictC has no hostname, so links to it show the placeholder text.
    map.add(3, QStringLiteral("PictC"), KindPc, QString());
    map.link(2, 1, LinkCopper, QStringLiteral("Gi0/1"), QStringLiteral("Gi0/24"));
    map.link(1, 3, LinkFibre, QStringLiteral("Fa0/3"), QString());
    // No element 99 exists, which also gives the placeholder text.
    map.link(1, 99, LinkCopper, QStringLiteral("Fa0/4"), QStringLiteral("eth0"));

    // PictA's own links come first in the order added, each as "local -> remote hostname-remote
    // interface", with nothing after the dash when the remote interface is empty. The incoming
    // link from element 2 follows with its interfaces swapped, so PictA's Gi0/24 leads. Every line
    // ends in CRLF.
    QCOMPARE(elementLinkSummary(map.tables, QStringLiteral("PictA")),
             QStringLiteral("Fa0/3 -> Nevyplněný hostname...-\r\n"
                            "Fa0/4 -> Nevyplněný hostname...-eth0\r\n"
                            "Gi0/24 -> edge-Gi0/1\r\n"));
    // PictB only owns its link to PictA, shown from PictB's side.
    QCOMPARE(elementLinkSummary(map.tables, QStringLiteral("PictB")), QStringLiteral("Gi0/1 -> core¬sw1-Gi0/24\r\n"));
}

void DialogRulesTest::linkSummaryOfUnknownOrUnlinkedElementIsEmpty()
{
    DialogTestMap map;
    map.add(1, QStringLiteral("PictA"), KindSwitch, QStringLiteral("a"));
    QCOMPARE(elementLinkSummary(map.tables, QStringLiteral("PictA")), QString());
    // An unknown name also gives an empty string rather than an error.
    QCOMPARE(elementLinkSummary(map.tables, QStringLiteral("PictNone")), QString());
}

void DialogRulesTest::deviceInput_data()
{
    QTest::addColumn<QString>("hostname");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("kindName");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("storedHostname");
    QTest::addColumn<QString>("storedIp");
    QTest::addColumn<int>("prvek");
    QTest::addColumn<QString>("refusal");

    // In each row, the stored values and kind number apply only when accepted is true, and refusal
    // is empty in exactly those rows.
    QTest::newRow("space becomes mark") << u"core sw1"_s << u"10.0.0.1"_s << u"http://sw1"_s << u"Switch"_s << true
                                        << u"core¬sw1"_s << u"10.0.0.1"_s << int(KindSwitch) << QString();
    // The kind text is matched after trimming and regardless of case.
    QTest::newRow("kind ignores case and spaces") << u"r1"_s << QString() << QString() << u" switch "_s << true
                                                  << u"r1"_s << QString() << int(KindSwitch) << QString();
    QTest::newRow("unknown kind refused") << u"r1"_s << QString() << QString() << u"Ruter"_s << false << QString()
                                          << QString() << 0 << unknownKindMessage(u"Ruter"_s);
    // The record edited here is a router; unknownStoredKindIsKept covers empty text for a kind
    // that has no name.
    QTest::newRow("empty kind refused") << u"r1"_s << QString() << QString() << QString() << false << QString()
                                        << QString() << 0 << unknownKindMessage(QString());
    // Text is a kind name, but device input may not choose it.
    QTest::newRow("text kind not offered to a device") << u"r1"_s << QString() << QString() << u"Text"_s << false
                                                       << QString() << QString() << 0 << unknownKindMessage(u"Text"_s);
    QTest::newRow("semicolon in host name") << u"a;b"_s << QString() << QString() << u"PC"_s << false << QString()
                                            << QString() << 0 << forbiddenHostnameMessage();
    // ¬ is what a stored space becomes, so typing it directly is refused just like ;.
    QTest::newRow("mark in host name") << u"a¬b"_s << QString() << QString() << u"PC"_s << false << QString()
                                       << QString() << 0 << forbiddenHostnameMessage();
    QTest::newRow("semicolon in IP") << u"a"_s << u"10.0.0.1;"_s << QString() << u"PC"_s << false << QString()
                                     << QString() << 0 << forbiddenIpMessage();
    // A space is turned into ¬ in a hostname but refused in a web address.
    QTest::newRow("space in web address") << u"a"_s << QString() << u"http://a b"_s << u"PC"_s << false << QString()
                                          << QString() << 0 << forbiddenWebAddressMessage();
    QTest::newRow("semicolon in web address") << u"a"_s << QString() << u"http://a;b"_s << u"PC"_s << false << QString()
                                              << QString() << 0 << forbiddenWebAddressMessage();
}

void DialogRulesTest::deviceInput()
{
    QFETCH(QString, hostname);
    QFETCH(QString, ip);
    QFETCH(QString, url);
    QFETCH(QString, kindName);
    QFETCH(bool, accepted);

    // The record supplies what the input does not carry: the id, the jmeno and nadpis
    // CaptionRight, which accepted rows must keep.
    Element record;
    record.id = 7;
    record.jmeno = QStringLiteral("Pict1");
    record.prvek = KindRouter;
    record.nadpis = CaptionRight;
    QString refusal;
    const std::optional<Element> result =
        applyElementDialogInput(record, {hostname, ip, url, kindName, {QString()}, fontSizePlaceholder()}, &refusal);
    QCOMPARE(result.has_value(), accepted);
    // Compared on every row, so an accepted input must leave refusal empty.
    QTEST(refusal, "refusal");
    if (!accepted)
        return;
    QTEST(result->hostname, "storedHostname");
    QTEST(result->ip, "storedIp");
    QTEST(result->prvek, "prvek");
    QCOMPARE(result->url, url);
    QCOMPARE(result->nadpis, int(CaptionRight));
    QCOMPARE(result->jmeno, record.jmeno);
}

void DialogRulesTest::textElementRoundTrip()
{
    Element record;
    record.prvek = KindText;
    // A stored text separates lines with | and stores spaces as ¬.
    record.hostname = QStringLiteral("line¬one|line¬two");
    record.nadpis = CaptionBelow;
    const QStringList lines = storedToTextLines(record.hostname);
    QCOMPARE(lines, QStringList({QStringLiteral("line one"), QStringLiteral("line two")}));

    // Saving the unchanged edit text and lines must reproduce the stored hostname exactly, and
    // nadpis becomes CaptionText although the record had CaptionBelow.
    const std::optional<Element> saved = applyElementDialogInput(
        record, {storedToEditText(record.hostname), {}, {}, kindNameOf(KindText), lines, fontSizePlaceholder()});
    QVERIFY(saved);
    QCOMPARE(saved->hostname, record.hostname);
    QCOMPARE(saved->prvek, int(KindText));
    QCOMPARE(saved->nadpis, int(CaptionText));

    QString refusal;
    const std::optional<Element> refused =
        applyElementDialogInput(record, {{}, {}, {}, {}, {QStringLiteral("ok"), QStringLiteral("bad;")}, {}}, &refusal);
    QVERIFY(!refused);
    QCOMPARE(refusal, forbiddenTextMessage());
    // A single empty line stores as an empty string.
    QCOMPARE(textLinesToStored({QString()}), QString());
}

// A device of a kind this program has no name for keeps it when the (empty) kind text is left alone.
void DialogRulesTest::unknownStoredKindIsKept()
{
    Element record;
    // 999 stands for a kind this program has no name for.
    record.prvek = 999;
    QVERIFY(kindNameOf(record.prvek).isEmpty());
    const std::optional<Element> saved =
        applyElementDialogInput(record, {u"h"_s, {}, {}, kindNameOf(record.prvek), {QString()}, {}});
    QVERIFY(saved);
    QCOMPARE(saved->prvek, 999);
    // Typing a known name replaces the unnamed kind.
    QCOMPARE(applyElementDialogInput(record, {u"h"_s, {}, {}, u"NAS"_s, {QString()}, {}})->prvek, int(KindNas));
}

void DialogRulesTest::textElementFontSize_data()
{
    QTest::addColumn<QString>("storedUrl");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("savedUrl");
    // A text element keeps its chosen size in url; the placeholder means no choice, so whatever
    // url held before (empty or 32) stays.
    QTest::newRow("placeholder keeps empty") << QString() << fontSizePlaceholder() << QString();
    QTest::newRow("choice stored") << QString() << u"24"_s << u"24"_s;
    QTest::newRow("placeholder keeps stored") << u"32"_s << fontSizePlaceholder() << u"32"_s;
}

void DialogRulesTest::textElementFontSize()
{
    QFETCH(QString, storedUrl);
    QFETCH(QString, chosen);
    Element record;
    record.prvek = KindText;
    record.url = storedUrl;
    const std::optional<Element> saved =
        applyElementDialogInput(record, {{}, {}, {}, kindNameOf(KindText), {u"x"_s}, chosen});
    QVERIFY(saved);
    QTEST(saved->url, "savedUrl");
    // The dialog test picks 24 from this list.
    QVERIFY(fontSizeChoices().contains(u"24"_s));
}

void DialogRulesTest::browsableWebAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << u"https://sw1.example/admin"_s << u"https://sw1.example/admin"_s;
    QTest::newRow("bare host is http") << u"192.168.1.1"_s << u"http://192.168.1.1"_s;
    QTest::newRow("empty") << QString() << QString();
    // Local files, absolute paths and scripts yield an empty URL, so nothing is opened.
    QTest::newRow("local file refused") << u"file:///usr/bin/xterm"_s << QString();
    QTest::newRow("absolute path refused") << u"/usr/bin/xterm"_s << QString();
    QTest::newRow("script refused") << u"javascript:alert(1)"_s << QString();
}

void DialogRulesTest::browsableWebAddress()
{
    QFETCH(QString, stored);
    // A refused address gives an empty QUrl, whose text is empty, which is what those rows expect.
    QTEST(velmora::browsableWebAddress(stored).toString(), "opened");
}

void DialogRulesTest::searchIgnoresCaseAndCoversHostnameAndIp()
{
    DialogTestMap map;
    map.add(1, QStringLiteral("PictA"), KindSwitch, QStringLiteral("core¬sw1"), QStringLiteral("10.0.0.1"));
    map.add(2, QStringLiteral("PictB"), KindSwitch, QStringLiteral("Sw2"), QStringLiteral("10.0.0.2"));
    map.add(3, QStringLiteral("PictC"), KindRouter, QStringLiteral("edge"), QStringLiteral("10.0.1.1"));
    map.add(4, QStringLiteral("LabelD"), KindText, QStringLiteral("switch¬room|rack¬2"));

    auto names = [&](const QString &text) {
        QStringList result;
        for (const Element &e : findElements(map.tables, text))
            result << e.jmeno;
        return result;
    };
    // Matching ignores case: sw finds core¬sw1, Sw2 and the text's "switch", in the order the
    // elements were added.
    QCOMPARE(names(u"sw"_s), QStringList({u"PictA"_s, u"PictB"_s, u"LabelD"_s}));
    QCOMPARE(names(u"10.0.0"_s), QStringList({u"PictA"_s, u"PictB"_s}));
    // An empty search finds nothing rather than everything.
    QCOMPARE(names(QString()), QStringList());
    QCOMPARE(names(u"nothing"_s), QStringList());
    // Host names are found as the map shows them; a text's line break reads as a space.
    QCOMPARE(names(u"CORE SW"_s), QStringList({u"PictA"_s}));
    // The stored mark typed as it is also matches.
    QCOMPARE(names(u"core¬sw"_s), QStringList({u"PictA"_s}));
    QCOMPARE(names(u"room rack"_s), QStringList({u"LabelD"_s}));
    // A result reads "hostname as shown - ip"; with no ip, only the trailing " - " is left.
    QCOMPARE(searchResultText(map.element(u"PictA"_s)), u"core sw1 - 10.0.0.1"_s);
    QCOMPARE(searchResultText(map.element(u"LabelD"_s)), u"switch room rack 2 - "_s);
}

QTEST_MAIN(DialogRulesTest)
#include "test_dialog_rules.moc"
