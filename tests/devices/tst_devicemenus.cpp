#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "automation/windows/MacSearchWindow.h"
#include "automation/windows/SwitchStatusWindow.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "dialogs/ElementDialog.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "tests/devices/FakeDevices.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace velmora;

namespace {

// A main window over a fresh program folder whose plink stand-in answers CDP with a recorded output.
struct Fixture
{
    Fixture()
    {
        test::writeScriptedPlink(
            folder.path(),
            {{u"sh cdp neigh detail"_qs, test::testData(u"ios/cdp-neighbors-detail/sg300-mikrotik-compact.txt"_qs)}});
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        started = window->startUp(QString());
        window->tables()->appendElement(
            test::device(1, u"PictSW1"_qs, KindSwitch, u"SW1"_qs, u"127.0.0.21"_qs, 300, 200));
        window->tables()->appendElement(test::device(2, u"PictPC"_qs, KindPc, u"pc"_qs, u"127.0.0.50"_qs, 400, 200));
        window->tables()->appendElement(test::device(3, u"PictSW2"_qs, KindSwitch, u"SW2"_qs, QString(), 500, 200));
        window->mapView()->redrawMap();
    }
    // The window is declared last, so it is destroyed before the prompts and the folder it was
    // given.
    ~Fixture() { window->close(); }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    // Sets the context element first, because the triggered action works on whatever element was
    // last set.
    void onElement(const char *name, const char *menuItem)
    {
        window->setContextElementName(QString::fromLatin1(name));
        action(menuItem)->trigger();
    }

    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

} // namespace

class DeviceMenusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void menuEntries();
    void cdpAcceptMarksMapModified();
    void cdpNameBoxHasFocusOnEveryOpening();
    void elementDialogCdpButton();
    void switchStatusOnlyForSwitches();
    void macAndHubSearch();
};

void DeviceMenusTest::menuEntries()
{
    // Only this test checks `started`.
    Fixture f;
    QVERIFY(f.started);
    const QList<QAction *> popup = f.window->elementMenu()->actions();
    for (const char *name : {"MenuItem29", "MenuItem31", "MenuItem37"})
        QVERIFY2(popup.contains(f.action(name)), name);
    QCOMPARE(f.action("MenuItem29")->text(), u"CDP"_qs);
    QCOMPARE(f.action("MenuItem31")->text(), u"Switch status"_qs);
    QCOMPARE(f.action("MenuItem37")->text(), u"MAC adresy"_qs);
    QVERIFY(f.window->menu(MainWindow::Menu::Tools)->actions().contains(f.action("MenuItem33")));
    QCOMPARE(f.action("MenuItem33")->text(), u"HW report"_qs);
    QVERIFY(f.window->menu(MainWindow::Menu::Search)->actions().contains(f.action("MenuItem34")));
    QCOMPARE(f.action("MenuItem34")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QCOMPARE(f.action("MenuItem38")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    QCOMPARE(f.action("MenuItem38")->text(), u"HUB"_qs);

    // HW report needs no element; the window is found by its object name once the action opens it.
    f.action("MenuItem33")->trigger();
    auto *report = f.window->findChild<HwReportWindow *>(u"TForm13"_qs);
    QVERIFY(report && report->isVisible());
    report->reject();
}

void DeviceMenusTest::cdpAcceptMarksMapModified()
{
    Fixture f;
    // These credentials must show up in the CDP window's boxes when it opens.
    f.window->setSshCredentials(u"admin"_qs, u"secret"_qs);
    f.onElement("PictSW1", "MenuItem29");
    auto *cdp = f.window->findChild<CdpWindow *>(u"TForm9"_qs);
    QVERIFY(cdp->isVisible());
    QCOMPARE(cdp->findChild<QLabel *>(u"Label1"_qs)->text(), u"SW1 - 127.0.0.21"_qs);
    QCOMPARE(cdp->credentialBoxes()->user(), u"admin"_qs); // the chosen account fills the boxes
    QTest::mouseClick(cdp->credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!cdp->isReading(), 20000);
    QListWidget *proposals = cdp->proposalList();
    QCOMPARE(proposals->count(), 2);
    for (int i = 0; i < proposals->count(); ++i)
        proposals->item(i)->setCheckState(Qt::Checked);
    QVERIFY(!f.window->document()->isModified());
    QTest::mouseClick(cdp->acceptButton(), Qt::LeftButton);
    QVERIFY(!cdp->isVisible());
    // Accepting has to mark the document modified, put "*" in the title and enable undo
    // (MenuItem36).
    QVERIFY(f.window->document()->isModified());
    QVERIFY(f.window->windowTitle().endsWith(u'*'));
    QVERIFY(f.action("MenuItem36")->isEnabled());
    const int added = f.window->tables()->elementIdByIp(u"10.0.0.7"_qs);
    QVERIFY(added != 0);
    // The redraw made the new neighbours' pictures where accepting put them: next to SW1, so the links are short.
    const QString name = f.window->tables()->elementNameById(added);
    QVERIFY(f.window->mapView()->canvas()->hasItem(name));
    QCOMPARE(f.window->tables()->linksOwnedBy(added).size(), 1);
    // Both added neighbours keep their spot and lie within 180 in x and 220 in y of SW1 at
    // 300,200.
    for (const char *ip : {"10.0.0.7", "10.0.0.8"}) {
        const auto neighbour = f.window->tables()->elementById(f.window->tables()->elementIdByIp(QLatin1String(ip)));
        QVERIFY(neighbour && neighbour->presnapoloha);
        QVERIFY2(qAbs(neighbour->x - 300) <= 180 && qAbs(neighbour->y - 200) <= 220,
                 qPrintable(u"%1,%2"_qs.arg(neighbour->x).arg(neighbour->y)));
    }
}

void DeviceMenusTest::cdpNameBoxHasFocusOnEveryOpening()
{
    Fixture f;
    auto *cdp = f.window->findChild<CdpWindow *>(u"TForm9"_qs);
    // Two openings: after focus was moved to the proposal list and the window closed with Escape,
    // the next opening must put focus back in the user box.
    for (int opening = 0; opening < 2; ++opening) {
        f.onElement("PictSW1", "MenuItem29");
        QVERIFY(cdp->isVisible());
        QCOMPARE(cdp->focusWidget(), cdp->credentialBoxes()->userBox());
        cdp->proposalList()->setFocus(); // where the user left it
        QTest::keyClick(cdp->proposalList(), Qt::Key_Escape);
        QVERIFY(!cdp->isVisible());
    }
}

void DeviceMenusTest::elementDialogCdpButton()
{
    Fixture f;
    ElementDialog *dialog = f.window->elementDialog();
    QVERIFY(dialog->openFor(u"PictSW1"_qs));
    const QList<QLineEdit *> ip = dialog->findChildren<QLineEdit *>();
    QLineEdit *ipBox = nullptr;
    // The address box has no object name here, so it is found by its current text.
    for (QLineEdit *box : ip) {
        if (box->text() == u"127.0.0.21"_qs)
            ipBox = box;
    }
    QVERIFY(ipBox);
    auto *cdpButton = dialog->findChild<QPushButton *>(u"Button6"_qs);
    QCOMPARE(cdpButton->text(), u"CDP"_qs);
    auto *cdp = f.window->findChild<CdpWindow *>(u"TForm9"_qs);
    // With an empty address box, the CDP button opens nothing.
    ipBox->clear();
    QTest::mouseClick(cdpButton, Qt::LeftButton);
    QVERIFY(!cdp->isVisible());
    ipBox->setText(u"127.0.0.29"_qs); // as it stands, not saved
    QTest::mouseClick(cdpButton, Qt::LeftButton);
    QVERIFY(cdp->isVisible());
    // The label takes the unsaved box text, not the stored 127.0.0.21.
    QCOMPARE(cdp->findChild<QLabel *>(u"Label1"_qs)->text(), u"SW1 - 127.0.0.29"_qs);
    cdp->reject();
    dialog->reject();
}

void DeviceMenusTest::switchStatusOnlyForSwitches()
{
    Fixture f;
    auto *status = f.window->findChild<SwitchStatusWindow *>(u"TForm12"_qs);
    // A PC, and then a switch without an address, must both leave the status window closed; only
    // SW1 opens it.
    f.onElement("PictPC", "MenuItem31");
    QVERIFY(!status->isVisible());
    f.onElement("PictSW2", "MenuItem31"); // a switch without an address
    QVERIFY(!status->isVisible());
    f.onElement("PictSW1", "MenuItem31");
    QVERIFY(status->isVisible());
    QCOMPARE(status->findChild<QLabel *>(u"Label1"_qs)->text(), u"SW1 - 127.0.0.21"_qs);
    status->reject();
}

void DeviceMenusTest::macAndHubSearch()
{
    Fixture f;
    // MAC and HUB search share window TForm14. Only the title tells them apart, and the heading
    // shows only when the window is opened from an element.
    auto *search = f.window->findChild<MacSearchWindow *>(u"TForm14"_qs);
    f.action("MenuItem34")->trigger();
    QVERIFY(search->isVisible());
    QCOMPARE(search->windowTitle(), u"Hledat MAC"_qs);
    QVERIFY(!search->heading()->isVisible());
    search->reject();
    f.action("MenuItem38")->trigger();
    QCOMPARE(search->windowTitle(), u"Hledat HUB"_qs);
    search->reject();
    f.onElement("PictSW1", "MenuItem37");
    QCOMPARE(search->windowTitle(), u"Hledat MAC"_qs);
    QVERIFY(search->heading()->isVisible());
    QCOMPARE(search->heading()->text(), u"SW1"_qs);
    // "MAC adresy" on an element that is no switch walks it, asks nothing and ends empty.
    search->reject();
    f.onElement("PictPC", "MenuItem37");
    // For the PC the search finishes with the status "Dokončeno" and an empty table.
    QTest::mouseClick(search->credentialBoxes()->connectButton(), Qt::LeftButton);
    QTRY_COMPARE(search->statusPanel()->text(), u"Dokončeno"_qs);
    QCOMPARE(search->table()->rowCount(), 0);
    search->reject();
}

QTEST_MAIN(DeviceMenusTest)
#include "tst_devicemenus.moc"
