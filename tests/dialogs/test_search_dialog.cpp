/*
 * Drives SearchDialog through its widgets, which it finds by object name, against a four-element
 * DialogTestMap. Fixture fills the map and calls start(). search() types text, clicks the search
 * button and returns the listed texts, while click(), checked() and pick() act on the result list.
 * Each test builds its own Fixture, so no state passes from one test to the next.
 */
#include "dialogs/SearchDialog.h"
#include "tests/dialogs/DialogTestMap.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::DialogTestMap;

namespace {

struct Fixture
{
    Fixture()
    {
        // Elements 1 to 3 are switches whose host names contain "sw" in different cases and forms,
        // and element 3 has no address. One search can therefore exercise case, separators and an
        // empty address at once. Element 4 is the only match for "edge".
        map.add(1, u"PictCore"_s, KindSwitch, u"core-sw-01"_s, u"10.0.0.1"_s);
        map.add(2, u"PictSw2"_s, KindSwitch, u"Sw2"_s, u"10.0.0.2"_s);
        map.add(3, u"PictSw3"_s, KindSwitch, u"core¬sw1"_s, QString());
        map.add(4, u"PictEdge"_s, KindRouter, u"edge"_s, u"10.0.1.1"_s);
        dialog.start();
    }

    QStringList search(const QString &text)
    {
        edit()->setText(text);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"searchButton"_s), Qt::LeftButton);
        QStringList items;
        for (int i = 0; i < list()->count(); ++i)
            items << list()->item(i)->text();
        return items;
    }

    void click(int index)
    {
        QListWidget *l = list();
        // Clicks the centre of the item's rectangle in the viewport, as a user would, so the
        // dialog's own click handling decides the check state.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(index)).center());
    }

    QList<int> checked() const
    {
        QList<int> rows;
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->checkState() == Qt::Checked)
                rows << i;
        }
        return rows;
    }

    void pick() { QTest::mouseClick(dialog.findChild<QPushButton *>(u"pickButton"_s), Qt::LeftButton); }
    QLineEdit *edit() const { return dialog.findChild<QLineEdit *>(u"searchEdit"_s); }
    QListWidget *list() const { return dialog.findChild<QListWidget *>(u"results"_s); }

    DialogTestMap map;
    // Declared after map, so the tables it is given are built first and are destroyed after it.
    SearchDialog dialog{&map.tables};
};

} // namespace

class SearchDialogTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsMatchesIgnoringCase();
    void onlyOneItemIsChecked();
    void picksHostNamesWithDashesAndEmptyAddresses_data();
    void picksHostNamesWithDashesAndEmptyAddresses();
    void pickingNothingReportsNothing();
    void startClearsListButKeepsText();
};

void SearchDialogTest::listsMatchesIgnoringCase()
{
    Fixture f;
    // Each listing has the form "host - address". Element 3's empty address leaves "core sw1 - "
    // with a trailing separator, and its stored ¬ is listed as a space. The router "edge" does not
    // match "SW".
    QCOMPARE(f.search(u"SW"_s), (QStringList{u"core-sw-01 - 10.0.0.1"_s, u"Sw2 - 10.0.0.2"_s, u"core sw1 - "_s}));
    // "core sw" finds the host name as the map shows it.
    QCOMPARE(f.search(u"core sw"_s), (QStringList{u"core sw1 - "_s}));
    QCOMPARE(f.search(u"10.0.0."_s), (QStringList{u"core-sw-01 - 10.0.0.1"_s, u"Sw2 - 10.0.0.2"_s}));
    // An empty search lists nothing rather than every element.
    QCOMPARE(f.search(QString()), QStringList());
    // Searching again replaces the list.
    QCOMPARE(f.search(u"edge"_s), QStringList{u"edge - 10.0.1.1"_s});
}

void SearchDialogTest::onlyOneItemIsChecked()
{
    Fixture f;
    f.search(u"sw"_s);
    f.click(0);
    QCOMPARE(f.checked(), QList<int>{0});
    f.click(2);
    QCOMPARE(f.checked(), QList<int>{2});
    // Checking an item directly, without a click, must also uncheck the item checked before.
    f.list()->item(1)->setCheckState(Qt::Checked); // the check box itself, or the space key
    QCOMPARE(f.checked(), QList<int>{1});
}

void SearchDialogTest::picksHostNamesWithDashesAndEmptyAddresses_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("jmeno");
    QTest::newRow("host name with dashes") << 0 << u"PictCore"_s;
    QTest::newRow("plain host name") << 1 << u"PictSw2"_s;
    QTest::newRow("empty address") << 2 << u"PictSw3"_s;
}

void SearchDialogTest::picksHostNamesWithDashesAndEmptyAddresses()
{
    QFETCH(int, index);
    Fixture f;
    // Both the signal's first argument and foundName() must give the second value passed to
    // map.add, not the text shown in the list.
    QSignalSpy picked(&f.dialog, &SearchDialog::elementPicked);
    f.search(u"sw"_s);
    f.click(index);
    f.pick();
    // Picking hides the dialog whether or not anything was chosen.
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(picked.size(), 1);
    QTEST(picked.constFirst().constFirst().toString(), "jmeno");
    QTEST(f.dialog.foundName(), "jmeno");
}

void SearchDialogTest::pickingNothingReportsNothing()
{
    Fixture f;
    QSignalSpy picked(&f.dialog, &SearchDialog::elementPicked);
    f.search(u"nothing"_s);
    f.pick();
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(picked.isEmpty());
    QCOMPARE(f.dialog.foundName(), QString());

    // An element deleted while its item was listed is not reported.
    f.dialog.start();
    f.search(u"edge"_s);
    f.click(0);
    f.map.tables.deleteElement(u"PictEdge"_s);
    f.pick();
    QVERIFY(picked.isEmpty());
}

void SearchDialogTest::startClearsListButKeepsText()
{
    Fixture f;
    f.search(u"sw"_s);
    f.click(1);
    f.pick();
    QCOMPARE(f.dialog.foundName(), u"PictSw2"_s);
    f.dialog.start();
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.list()->count(), 0);
    QCOMPARE(f.dialog.foundName(), QString());
    // start() resets the list and the found name but leaves the search text, so the last search is
    // still in the box.
    QCOMPARE(f.edit()->text(), u"sw"_s);
}

QTEST_MAIN(SearchDialogTest)
#include "test_search_dialog.moc"
