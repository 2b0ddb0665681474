/*
 * Drives ElementDialog over real map tables and an undo journal. Each test builds a Fixture, opens
 * the dialog for one element by name, types or clicks with QTest, and checks the stored element,
 * the journal, the dialog's signals and any visible message box. Refused input keeps the dialog
 * open, caption buttons write at once, delete leaves an undo entry, and the fixture's URL opener
 * records addresses instead of starting a browser.
 */
#include "dialogs/ElementDialog.h"
#include "dialogs/ElementDialogRules.h"
#include "dialogs/LinkEditorDialog.h"
#include "model/UndoJournal.h"
#include "tests/dialogs/DialogTestMap.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::DialogTestMap;

namespace {

// A map with a router, a switch linked to it and a text element, and a dialog over it that opens no browser.
struct Fixture
{
    Fixture()
    {
        // PictR stores ¬ in its hostname and uses CaptionAbove, so a round trip must show a space
        // and keep both.
        map.add(5, u"PictR"_s, KindRouter, u"core¬sw1"_s, u"10.0.0.1"_s, u"http://10.0.0.1/admin"_s, CaptionAbove);
        map.add(6, u"PictS"_s, KindSwitch, u"access"_s, u"10.0.0.2"_s);
        map.add(7, u"LabelT"_s, KindText, u"line¬one|line¬two"_s, {}, {}, CaptionText);
        // PictR owns the link; seen from PictS, its own interface is Gi0/24.
        map.link(5, 6, LinkFibre, u"Gi0/1"_s, u"Gi0/24"_s);
        // Records each address and reports success, so tests can read what would have opened.
        dialog.setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    // Found by objectName. A missing widget stops the run with its name instead of leading to a
    // null dereference.
    template <typename T> T *child(const char *name) const
    {
        T *widget = dialog.findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no child %s", name);
        return widget;
    }

    // Only visible boxes count, so boxes closed earlier are ignored.
    QStringList messages() const
    {
        QStringList texts;
        for (QMessageBox *box : dialog.findChildren<QMessageBox *>()) {
            if (box->isVisible())
                texts << box->text();
        }
        return texts;
    }

    DialogTestMap map;
    UndoJournal journal;
    // Declared after map and journal because it takes their addresses; it is therefore built after
    // them and destroyed before them.
    ElementDialog dialog{&map.tables, &journal};
    QList<QUrl> opened;
};

} // namespace

class ElementDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deviceRoundTripKeepsSpaceMarks();
    void forbiddenCharactersKeepDialogOpen_data();
    void forbiddenCharactersKeepDialogOpen();
    void kindChangeIsReported();
    void textElementShowsItsOwnControls();
    void textElementSizeList();
    void captionPositionIsWrittenAtOnce();
    void deleteRemovesElementAndLinksUndoably();
    void webAddressOpensStoredAddressOnly();
    void linkEditorOpensFromTheDialog();
};

void ElementDialogTest::deviceRoundTripKeepsSpaceMarks()
{
    Fixture f;
    QSignalSpy modified(&f.dialog, &ElementDialog::modified);
    QSignalSpy saved(&f.dialog, &ElementDialog::elementSaved);
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.dialog.windowTitle(), u"Editace"_s);
    // The stored ¬ is shown as a space.
    QCOMPARE(f.child<QLineEdit>("hostnameEdit")->text(), u"core sw1"_s);
    QCOMPARE(f.child<QLineEdit>("ipEdit")->text(), u"10.0.0.1"_s);
    QCOMPARE(f.child<QLineEdit>("urlEdit")->text(), u"http://10.0.0.1/admin"_s);
    QCOMPARE(f.child<QComboBox>("kindCombo")->currentText(), u"Router"_s);
    QCOMPARE(f.child<QComboBox>("kindCombo")->count(), 12);
    QVERIFY(f.child<QRadioButton>("captionAbove")->isChecked());
    QCOMPARE(modified.count(), 0); // filling the dialog is not an edit

    QLineEdit *ip = f.child<QLineEdit>("ipEdit");
    ip->clear();
    QTest::keyClicks(ip, u"10.0.0.9"_s);
    // Return in a line edit saves and closes the dialog.
    QTest::keyClick(ip, Qt::Key_Return);
    QVERIFY(!f.dialog.isVisible());
    const Element e = f.map.element(u"PictR"_s);
    QCOMPARE(e.hostname, u"core¬sw1"_s);
    QCOMPARE(e.ip, u"10.0.0.9"_s);
    QCOMPARE(e.prvek, int(KindRouter));
    QCOMPARE(e.nadpis, int(CaptionAbove));
    QCOMPARE(modified.count(), 1);
    QCOMPARE(saved.count(), 1);
    // The second argument is false because the kind did not change; kindChangeIsReported sees
    // true.
    QCOMPARE(saved.constFirst(), (QVariantList{u"PictR"_s, false}));
    // The edit can be taken back; a save that changes nothing adds no entry.
    QCOMPARE(f.journal.count(), 1);
    QCOMPARE(f.journal.entries().constLast().kind, QString(UndoEditElement));
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    // Saving again without changes must leave the journal at one entry.
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(f.journal.count(), 1);
}

void ElementDialogTest::forbiddenCharactersKeepDialogOpen_data()
{
    // box holds the objectName of the edited widget; the kind combo is reached through its line
    // edit.
    QTest::addColumn<QByteArray>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("semicolon in host name")
        << QByteArray("hostnameEdit") << u"a;b"_s << u"Hostname obsahuje nepovolené znaky (¬ nebo ;)."_s;
    QTest::newRow("mark in IP") << QByteArray("ipEdit") << u"10¬1"_s
                                << u"IP adresa obsahuje nepovolené znaky (¬ nebo ;)."_s;
    QTest::newRow("space in web address")
        << QByteArray("urlEdit") << u"http://a b"_s << u"URL obsahuje nepovolené znaky (mezeru nebo ;)."_s;
    QTest::newRow("semicolon in web address")
        << QByteArray("urlEdit") << u"http://a;b"_s << u"URL obsahuje nepovolené znaky (mezeru nebo ;)."_s;
    QTest::newRow("kind that is none of the kinds")
        << QByteArray("kindCombo") << u"Ruter"_s << u"„Ruter“ není typ prvku. Vyberte typ ze seznamu."_s;
}

void ElementDialogTest::forbiddenCharactersKeepDialogOpen()
{
    QFETCH(QByteArray, box);
    QFETCH(QString, typed);
    Fixture f;
    const Element before = f.map.element(u"PictR"_s);
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    QFETCH(QString, message);
    QLineEdit *edit =
        box == "kindCombo" ? f.child<QComboBox>("kindCombo")->lineEdit() : f.child<QLineEdit>(box.constData());
    edit->setText(typed);
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(edit->text(), typed);
    // Exactly one visible message, carrying the refusal text.
    QCOMPARE(f.messages(), QStringList{message});
    // The stored element and the journal must stay untouched.
    QCOMPARE(f.map.element(u"PictR"_s), before);
    QCOMPARE(f.journal.count(), 0);
}

void ElementDialogTest::kindChangeIsReported()
{
    Fixture f;
    QSignalSpy saved(&f.dialog, &ElementDialog::elementSaved);
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    QComboBox *kind = f.child<QComboBox>("kindCombo");
    kind->setCurrentIndex(kind->findText(u"Switch"_s));
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(f.map.element(u"PictR"_s).prvek, int(KindSwitch));
    // true marks that the kind changed.
    QCOMPARE(saved.constFirst(), (QVariantList{u"PictR"_s, true}));

    // A typed name that is no kind is refused (see forbiddenCharactersKeepDialogOpen); one typed in another case
    // is taken.
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    // Lowercase firewall is accepted as the Firewall kind.
    kind->setEditText(u"firewall"_s);
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(f.map.element(u"PictR"_s).prvek, int(KindFirewall));
}

void ElementDialogTest::textElementShowsItsOwnControls()
{
    Fixture f;
    QVERIFY(f.dialog.openFor(u"LabelT"_s));
    QPlainTextEdit *text = f.child<QPlainTextEdit>("textEdit");
    QVERIFY(text->isVisible());
    QCOMPARE(text->toPlainText(), u"line one\nline two"_s);
    QVERIFY(f.child<QComboBox>("fontSizeCombo")->isVisible());
    // All device-only controls, including delete and the caption buttons, are hidden for a text.
    for (const char *hidden : {"hostnameEdit", "ipEdit", "urlEdit", "kindCombo", "deleteButton", "openUrlButton",
                               "linksButton", "captionAbove"})
        QVERIFY2(!f.child<QWidget>(hidden)->isVisible(), hidden);

    // Enter in the text box starts a new line instead of saving.
    text->moveCursor(QTextCursor::End);
    // Return inserts a line break in the plain text edit, so the dialog stays open.
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, u"line three"_s);
    QVERIFY(f.dialog.isVisible());
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    const Element e = f.map.element(u"LabelT"_s);
    // Three lines joined by |, with spaces stored as ¬.
    QCOMPARE(e.hostname, u"line¬one|line¬two|line¬three"_s);
    QCOMPARE(e.prvek, int(KindText));
    QCOMPARE(e.nadpis, int(CaptionText));

    // Going back to a device shows the device controls again.
    QVERIFY(f.dialog.openFor(u"PictS"_s));
    // The controls follow the kind of each element opened, not the previous one.
    QVERIFY(f.child<QWidget>("hostnameEdit")->isVisible());
    QVERIFY(!f.child<QWidget>("textEdit")->isVisible());
}

void ElementDialogTest::textElementSizeList()
{
    Fixture f;
    QVERIFY(f.dialog.openFor(u"LabelT"_s));
    QComboBox *sizes = f.child<QComboBox>("fontSizeCombo");
    // With no stored size, no item is selected and the placeholder shows; saving then leaves url
    // empty.
    QCOMPARE(sizes->currentIndex(), -1);
    QCOMPARE(sizes->placeholderText(), u"Velikost"_s);
    QCOMPARE(sizes->count(), 9);
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    QCOMPARE(f.map.element(u"LabelT"_s).url, QString());

    QVERIFY(f.dialog.openFor(u"LabelT"_s));
    sizes->setCurrentIndex(sizes->findText(u"24"_s));
    QTest::mouseClick(f.child<QPushButton>("saveButton"), Qt::LeftButton);
    // The chosen size is stored in url, and reopening selects it.
    QCOMPARE(f.map.element(u"LabelT"_s).url, u"24"_s);
    QVERIFY(f.dialog.openFor(u"LabelT"_s));
    QCOMPARE(sizes->currentText(), u"24"_s);
}

void ElementDialogTest::captionPositionIsWrittenAtOnce()
{
    Fixture f;
    QSignalSpy modified(&f.dialog, &ElementDialog::modified);
    QSignalSpy caption(&f.dialog, &ElementDialog::captionPositionChanged);
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    // Typed but never saved; the caption click writes only the caption.
    f.child<QLineEdit>("hostnameEdit")->setText(u"not saved"_s);
    QTest::mouseClick(f.child<QRadioButton>("captionRight"), Qt::LeftButton);
    QCOMPARE(f.map.element(u"PictR"_s).nadpis, int(CaptionRight));
    QCOMPARE(modified.count(), 1);
    // The signal carries the element name and the new caption position.
    QCOMPARE(caption.constFirst(), (QVariantList{u"PictR"_s, int(CaptionRight)}));
    QTest::mouseClick(f.child<QRadioButton>("captionLeft"), Qt::LeftButton);
    QCOMPARE(f.map.element(u"PictR"_s).nadpis, int(CaptionLeft));

    // Escape closes without saving: the caption written earlier stays and the typed hostname is
    // dropped.
    QTest::keyClick(&f.dialog, Qt::Key_Escape);
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.map.element(u"PictR"_s).nadpis, int(CaptionLeft));
    QCOMPARE(f.map.element(u"PictR"_s).hostname, u"core¬sw1"_s);
}

void ElementDialogTest::deleteRemovesElementAndLinksUndoably()
{
    Fixture f;
    QSignalSpy deleted(&f.dialog, &ElementDialog::elementDeleted);
    QSignalSpy modified(&f.dialog, &ElementDialog::modified);
    QVERIFY(f.dialog.openFor(u"PictS"_s));
    // The click deletes straight away and closes the dialog.
    QTest::mouseClick(f.child<QPushButton>("deleteButton"), Qt::LeftButton);
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(deleted.constFirst(), QVariantList{u"PictS"_s});
    QCOMPARE(modified.count(), 1);
    QVERIFY(!f.map.tables.elementByName(u"PictS"_s));
    // PictS's link to PictR goes with it, and PictR's propojeIndex drops to 0.
    QVERIFY(f.map.tables.links().isEmpty());
    QCOMPARE(f.map.element(u"PictR"_s).propojeIndex, 0);
    QCOMPARE(f.dialog.editedName(), QString());

    QCOMPARE(f.journal.count(), 1);
    const UndoEntry entry = f.journal.entries().constFirst();
    QCOMPARE(entry.kind, QString(UndoDeleteElement));
    // Params 1 to 8 hold the deleted element's fields; 60 and 120 are id * 10 and id * 20 from
    // DialogTestMap for id 6.
    const QStringList params = {entry.param(1), entry.param(2), entry.param(3), entry.param(4),
                                entry.param(5), entry.param(6), entry.param(7), entry.param(8)};
    QCOMPARE(params, (QStringList{u"6"_s, u"PictS"_s, u"20"_s, u"access"_s, u"10.0.0.2"_s, u"2"_s, u"60"_s, u"120"_s}));
    const UndoOutcome undone = f.journal.undoNewest(f.map.tables);
    QVERIFY(undone.done);
    // The restored element is looked up by the name the outcome reports.
    QCOMPARE(f.map.element(undone.restoredName).hostname, u"access"_s);
}

void ElementDialogTest::webAddressOpensStoredAddressOnly()
{
    Fixture f;
    QVERIFY(f.dialog.openFor(u"PictR"_s));
    // Typed but not saved; the button opens the stored address, closes the dialog and leaves url
    // unchanged.
    f.child<QLineEdit>("urlEdit")->setText(u"http://typed.example"_s);
    QTest::mouseClick(f.child<QPushButton>("openUrlButton"), Qt::LeftButton);
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.opened, QList<QUrl>{QUrl(u"http://10.0.0.1/admin"_s)});
    QCOMPARE(f.map.element(u"PictR"_s).url, u"http://10.0.0.1/admin"_s);

    // A switch without a web address, and one whose stored address is a local program, open nothing.
    f.opened.clear();
    QVERIFY(f.dialog.openFor(u"PictS"_s));
    // PictS has no web address, so this opens nothing.
    QTest::mouseClick(f.child<QPushButton>("openUrlButton"), Qt::LeftButton);
    Element s = f.map.element(u"PictS"_s);
    s.url = u"file:///usr/bin/xterm"_s;
    // Written straight into the tables, since the dialog refuses to save such an address.
    QVERIFY(f.map.tables.updateElement(s));
    QVERIFY(f.dialog.openFor(u"PictS"_s));
    QTest::mouseClick(f.child<QPushButton>("openUrlButton"), Qt::LeftButton);
    QVERIFY(f.opened.isEmpty());
}

void ElementDialogTest::linkEditorOpensFromTheDialog()
{
    Fixture f;
    QSignalSpy modified(&f.dialog, &ElementDialog::modified);
    QVERIFY(f.dialog.openFor(u"PictS"_s));
    QTest::mouseClick(f.child<QPushButton>("linksButton"), Qt::LeftButton);
    LinkEditorDialog *editor = f.dialog.linkEditor();
    QVERIFY(editor->isVisible());
    // One row, PictS's side of its link to PictR, whose own interface is that link's intrem.
    QCOMPARE(editor->rows().size(), 1);
    QCOMPARE(editor->rows().constFirst().ownInterface, u"Gi0/24"_s);
    QTest::mouseClick(editor->findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QVERIFY(f.dialog.isVisible());
    // Saving in the link editor emits modified once and leaves the element dialog open.
    QCOMPARE(modified.count(), 1);
}

QTEST_MAIN(ElementDialogTest)
#include "test_element_dialog.moc"
