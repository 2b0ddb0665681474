/*
 * Drives LinkEditorDialog through a small DialogTestMap and checks how it lists, edits and saves
 * the links of one element. Each test fills map.tables with elements and links, calls openFor with
 * an element's picture name, then reads or types into the row widgets by object name, and finally
 * saves, rejects or reopens. Each row has four controls named with one shared counter: E for the
 * edited element's interface, C for the link kind, E for the far interface and L for the far
 * element's hostname. Row r therefore uses E(4r), C(4r+1), E(4r+2) and L(4r+3).
 */
#include "dialogs/LinkEditorDialog.h"
#include "tests/dialogs/DialogTestMap.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::DialogTestMap;

class LinkEditorDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsBothDirectionsAndSavesThem();
    void forbiddenInterfaceCharacterRestoresText();
    void listsEveryLinkBeyondSixtyFour();
    void reopeningShowsOnlyTheNewElement();
};

namespace {

// Looks up a row control by object name. If it is absent, qFatal stops the whole test run, so a
// renamed or missing control fails loudly instead of being dereferenced as null.
template <typename T> T *row(const QDialog &editor, const QString &name)
{
    T *widget = editor.findChild<T *>(name);
    if (!widget)
        qFatal("no row control %s", qPrintable(name));
    return widget;
}

} // namespace

void LinkEditorDialogTest::listsBothDirectionsAndSavesThem()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"sw-a"_s);
    map.add(2, u"PictB"_s, KindRouter, u"rt-b"_s);
    map.add(3, u"PictC"_s, KindPc, QString());
    map.link(1, 2, LinkCopper, u"Gi0/1"_s, u"Fa0/1"_s);  // A -> B: B's end is Intrem
    map.link(2, 3, LinkWireless, u"wlan0"_s, u"eth0"_s); // B -> C: B's end is Intloc
    LinkEditorDialog editor(&map.tables);
    // Counts modified emissions so the save below can be checked to emit exactly once.
    QSignalSpy modified(&editor, &LinkEditorDialog::modified);

    QVERIFY(editor.openFor(u"PictB"_s));
    QVERIFY(editor.isVisible());
    // The heading shows the hostname of the opened element, not its picture name.
    QCOMPARE(editor.findChild<QLabel *>(u"heading"_s)->text(), u"rt-b"_s);
    // Own links come first: B -> C, then A -> B.
    QCOMPARE(row<QLineEdit>(editor, u"E0"_s)->text(), u"wlan0"_s);
    QCOMPARE(row<QComboBox>(editor, u"C1"_s)->currentText(), u"Bezdrát"_s);
    QCOMPARE(row<QLineEdit>(editor, u"E2"_s)->text(), u"eth0"_s);
    // PictC was added with an empty hostname, so the far-end label is empty.
    QCOMPARE(row<QLabel>(editor, u"L3"_s)->text(), QString());
    // Row 1 is A -> B seen from B, so B's own field shows intrem and the far field shows intloc.
    QCOMPARE(row<QLineEdit>(editor, u"E4"_s)->text(), u"Fa0/1"_s);
    QCOMPARE(row<QComboBox>(editor, u"C5"_s)->currentText(), u"Metalika"_s);
    QCOMPARE(row<QLineEdit>(editor, u"E6"_s)->text(), u"Gi0/1"_s);
    QCOMPARE(row<QLabel>(editor, u"L7"_s)->text(), u"sw-a"_s);

    // Editing B's end of A -> B must land in intrem and the far end in intloc, the reverse of the
    // screen order.
    QLineEdit *own = row<QLineEdit>(editor, u"E4"_s);
    own->clear();
    QTest::keyClicks(own, u"Fa0/7"_s);
    QLineEdit *other = row<QLineEdit>(editor, u"E6"_s);
    other->clear();
    QTest::keyClicks(other, u"Gi0/7"_s);
    QComboBox *kind = row<QComboBox>(editor, u"C5"_s);
    kind->setCurrentIndex(kind->findText(u"Optika"_s));
    row<QComboBox>(editor, u"C1"_s)->setEditText(u"nothing"_s); // not a kind: keeps the stored one
    QTest::mouseClick(editor.findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);

    // Saving closes the dialog.
    QVERIFY(!editor.isVisible());
    QCOMPARE(modified.count(), 1);
    const QList<Link> links = map.tables.links();
    // links[0] is A -> B in table order: owner id 1 is kept, and the two edited names sit in the
    // fields of the owner's view.
    QCOMPARE(links[0].id, 1);
    QCOMPARE(links[0].intloc, u"Gi0/7"_s);
    QCOMPARE(links[0].intrem, u"Fa0/7"_s);
    QCOMPARE(links[0].typ, int(LinkFibre));
    // The wireless row keeps its kind despite the non-kind edit text, and its untouched interfaces
    // stay as they were.
    QCOMPARE(links[1].typ, int(LinkWireless));
    QCOMPARE(links[1].intloc, u"wlan0"_s);
}

void LinkEditorDialogTest::forbiddenInterfaceCharacterRestoresText()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"a"_s);
    map.add(2, u"PictB"_s, KindRouter, u"b"_s);
    // Only intloc is set, so A's own field starts as Gi0/1 and the far field starts empty.
    map.link(1, 2, LinkCopper, u"Gi0/1"_s, QString());
    LinkEditorDialog editor(&map.tables);
    QVERIFY(editor.openFor(u"PictA"_s));
    QLineEdit *own = row<QLineEdit>(editor, u"E0"_s);
    // Moves the cursor to the end without selecting, so typed characters are appended.
    own->end(false);
    // A space is refused and leaves the text as it was.
    QTest::keyClick(own, Qt::Key_Space);
    QCOMPARE(own->text(), u"Gi0/1"_s);
    QTest::keyClicks(own, u"-2"_s); // the dash is refused, the digit after it is kept
    QCOMPARE(own->text(), u"Gi0/12"_s);
    QLineEdit *other = row<QLineEdit>(editor, u"E2"_s);
    QTest::keyClicks(other, u"Fa0;3"_s); // a semicolon would split the map file's line
    QCOMPARE(other->text(), u"Fa03"_s);
    // rows() already holds the filtered text before any save, so the row model follows each
    // accepted keystroke.
    QCOMPARE(editor.rows().constFirst().ownInterface, u"Gi0/12"_s);
    QCOMPARE(editor.rows().constFirst().otherInterface, u"Fa03"_s);

    // Collects the refusal boxes: one each for the space, the dash and the semicolon typed above.
    QStringList messages;
    for (QMessageBox *box : editor.findChildren<QMessageBox *>())
        messages << box->text();
    QCOMPARE(messages.size(), 3);
    // Each refusal names all three characters, whichever one was typed.
    for (const QString &message : messages)
        QCOMPARE(message, u"Nepovolené znaky: mezera, „-“ a „;“."_s);
    QVERIFY(editor.isVisible()); // the edits so far are kept
}

void LinkEditorDialogTest::listsEveryLinkBeyondSixtyFour()
{
    DialogTestMap map;
    map.add(1, u"PictHub"_s, KindSwitch, u"hub"_s);
    // Seventy PCs each get a copper link owned by the hub, so every row shows the hub's intloc as
    // its own interface.
    for (int i = 0; i < 70; ++i) {
        map.add(100 + i, u"Pict%1"_s.arg(i), KindPc, u"pc%1"_s.arg(i));
        map.link(1, 100 + i, LinkCopper, u"Fa0/%1"_s.arg(i));
    }
    LinkEditorDialog editor(&map.tables);
    QVERIFY(editor.openFor(u"PictHub"_s));
    QCOMPARE(editor.rows().size(), 70);
    // Row 69 is the last: 4 × 69 = 276 for its own field and 279 for its label.
    QCOMPARE(row<QLineEdit>(editor, u"E276"_s)->text(), u"Fa0/69"_s);
    QCOMPARE(row<QLabel>(editor, u"L279"_s)->text(), u"pc69"_s);
    // E278 is the far interface of row 69, stored in that link's intrem, which was left empty.
    QLineEdit *last = row<QLineEdit>(editor, u"E278"_s);
    QTest::keyClicks(last, u"eth0"_s);
    QTest::mouseClick(editor.findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
    // The last link in the table is the one to pc69, whose far end was edited.
    QCOMPARE(map.tables.links().constLast().intrem, u"eth0"_s);
}

void LinkEditorDialogTest::reopeningShowsOnlyTheNewElement()
{
    DialogTestMap map;
    map.add(1, u"PictA"_s, KindSwitch, u"a"_s);
    map.add(2, u"PictB"_s, KindRouter, QString());
    map.add(3, u"PictC"_s, KindRouter, u"c"_s);
    map.link(1, 2);
    map.link(1, 3);
    LinkEditorDialog editor(&map.tables);
    QVERIFY(editor.openFor(u"PictA"_s));
    // Closes without saving before the same dialog is reused for another element.
    editor.reject();
    QVERIFY(editor.openFor(u"PictB"_s));
    // PictB has only the A -> B link.
    QCOMPARE(editor.rows().size(), 1);
    QCOMPARE(editor.findChildren<QComboBox *>().size(), 1); // the rows of PictA are gone
    // E4 would be the own field of a second row, which existed only for PictA.
    QVERIFY(!editor.findChild<QLineEdit *>(u"E4"_s));
    // PictB has an empty hostname, so the heading shows the no-hostname text instead.
    QCOMPARE(editor.findChild<QLabel *>(u"heading"_s)->text(), u"Prvek nemá hostname"_s);
    // An unknown picture name makes openFor return false.
    QVERIFY(!editor.openFor(u"PictGone"_s));
}

QTEST_MAIN(LinkEditorDialogTest)
#include "test_link_editor_dialog.moc"
