#include "canvas/DrawIoWriter.h"
#include "canvas/ElementDialog.h"
#include "canvas/ElementDialogMessage.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "canvas/PictureExportImage.h"
#include "canvas/SearchDialog.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "shell/UserPrompts.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

Element device(int id, int x, int y, const QString &hostname, const QString &ip = QString())
{
    const QString name = QStringLiteral("Pict") + QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
    Element e = test::device(id, name, KindRouter, hostname, ip, x, y);
    e.nadpis = CaptionBelow;
    e.show = true;
    return e;
}

// A started, shown main window over a fresh program folder with no unsaved changes.
struct EditingWindow
{
    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    EditingWindow()
    {
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        window->startUp(QString());
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
    }
    ~EditingWindow()
    {
        window->document()->clearModified();
        window->close();
    }

    MapTables *tables() const { return window->tables(); }
    MapCanvas *canvas() const { return window->mapView()->canvas(); }
    // Adds the devices and brings the canvas up to date; the title starts clean.
    void add(const QList<Element> &elements)
    {
        for (const Element &element : elements)
            QVERIFY(tables()->appendElement(element));
        window->mapView()->redrawMap();
        window->document()->clearModified();
    }
    QPoint centreOf(const Element &element) const { return canvas()->itemRect(element.jmeno).center(); }
    QPoint positionOf(const Element &element) const
    {
        const std::optional<Element> stored = tables()->elementByName(element.jmeno);
        return stored ? QPoint(stored->x, stored->y) : QPoint(-1, -1);
    }
    bool starred() const { return window->windowTitle().endsWith(u'*'); }
    void dragTo(const Element &element, const QPoint &drop)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, centreOf(element));
        QTest::mouseMove(canvas(), drop);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, drop);
    }
    void select(const Element &element)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(element));
        window->document()->clearModified();
    }
    QAction *action(const QString &objectName) const { return window->findChild<QAction *>(objectName); }
    // Opens PopupMenu1 on the element as a right click does and chooses "Propojit".
    void chooseLink(const Element &element)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(element), canvas()->mapToGlobal(centreOf(element)));
        QApplication::sendEvent(canvas(), &event);
        QCOMPARE(window->contextElementName(), element.jmeno);
        QMenu *menu = window->elementMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("Propojit"));
        menu->actions().constFirst()->trigger();
        menu->close();
    }
    QList<QMessageBox *> messageBoxes() const { return window->findChildren<QMessageBox *>(); }
};

} // namespace

class TestMapEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragDropsWhereTheMouseIsLet_data()
    {
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("empty canvas") << QPoint(500, 300) << QPoint(365, 265);
        QTest::newRow("top-left clamps to 0") << QPoint(110, 10) << QPoint(0, 0);
        QTest::newRow("onto itself: refused") << QPoint(330, 130) << QPoint(200, 100);
        QTest::newRow("onto another element: refused") << QPoint(630, 130) << QPoint(200, 100);
        QTest::newRow("outside the canvas: refused") << QPoint(-20, 300) << QPoint(200, 100);
    }
    void dragDropsWhereTheMouseIsLet()
    {
        QFETCH(QPoint, drop);
        QFETCH(QPoint, expected);
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("b"));
        w.add({a, b});
        QCOMPARE(w.canvas()->itemRect(a.jmeno), QRect(300, 100, 70, 70));

        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        // The press alone selects and starts the drag.
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        QCOMPARE(w.canvas()->draggedName(), a.jmeno);
        QTest::mouseMove(w.canvas(), drop);
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, drop);
        QCOMPARE(w.positionOf(a), expected);
        QVERIFY(w.canvas()->draggedName().isEmpty());
        // Only a drag that moved the element marks the map modified.
        QCOMPARE(w.starred(), expected != QPoint(200, 100));
        QCOMPARE(w.canvas()->itemRect(a.jmeno).topLeft(), QPoint(expected.x() + 100, expected.y()));
    }

    // While dragged, a translucent copy of the picture follows the mouse and shows where the drop will land.
    void draggedElementFollowsTheMouse_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("130 %") << 1.3;
        QTest::newRow("70 %") << 0.7;
    }
    void draggedElementFollowsTheMouse()
    {
        QFETCH(double, zoom);
        EditingWindow w;
        w.window->mapView()->setZoom(zoom);
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        w.add({a});
        const QRect start = w.canvas()->itemRect(a.jmeno);
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, start.center());
        QVERIFY(w.canvas()->dragGhostRect().isNull());
        const QPoint drop(640, 420);
        QTest::mouseMove(w.canvas(), QPoint(500, 300));
        QTest::mouseMove(w.canvas(), drop);
        const QRect ghost = w.canvas()->dragGhostRect();
        QCOMPARE(ghost.size(), start.size());
        QVERIFY(ghost.contains(drop));
        // The copy is painted there, and the element itself has not moved yet.
        const QImage shown = w.canvas()->grab().toImage();
        int painted = 0;
        for (int y = ghost.top(); y <= ghost.bottom(); ++y) {
            for (int x = ghost.left(); x <= ghost.right(); ++x)
                painted += shown.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
        QVERIFY(painted > ghost.width());
        QCOMPARE(w.canvas()->itemRect(a.jmeno), start);
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, drop);
        QVERIFY(w.canvas()->dragGhostRect().isNull());
        QCOMPARE(w.positionOf(a), *dropPosition(w.canvas()->view(), drop));
        // The drop lands where the copy was, give or take the formula's rounding.
        const QPoint landed = w.canvas()->itemRect(a.jmeno).topLeft();
        QVERIFY2(
            (landed - ghost.topLeft()).manhattanLength() <= 2,
            qPrintable(
                QStringLiteral("%1,%2 vs %3,%4").arg(landed.x()).arg(landed.y()).arg(ghost.left()).arg(ghost.top())));
    }

    // Held arrows move the selection on screen with every press; the record follows on release by the same total.
    void heldArrowsShowTheMoveBeforeTheRelease()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element edge = device(2, 0, 300, QStringLiteral("edge"));
        w.add({a, edge});
        const QRect start = w.canvas()->itemRect(a.jmeno);
        w.select(a);
        for (int i = 1; i <= 3; ++i) {
            QTest::keyPress(w.canvas(), Qt::Key_Right);
            QCOMPARE(w.canvas()->itemRect(a.jmeno), start.translated(i, 0));
        }
        QTest::keyPress(w.canvas(), Qt::Key_Up);
        QCOMPARE(w.canvas()->itemRect(a.jmeno), start.translated(3, -1));
        QCOMPARE(w.positionOf(a), QPoint(200, 100));
        QTest::keyRelease(w.canvas(), Qt::Key_Right);
        QCOMPARE(w.positionOf(a), QPoint(203, 100));
        QCOMPARE(w.canvas()->itemRect(a.jmeno), start.translated(3, -1));
        QTest::keyRelease(w.canvas(), Qt::Key_Up);
        QCOMPARE(w.positionOf(a), QPoint(203, 99));
        QCOMPARE(w.canvas()->itemRect(a.jmeno), start.translated(3, -1));

        // A move the edge test will refuse shows nothing, as its release changes nothing.
        w.select(edge);
        const QRect atEdge = w.canvas()->itemRect(edge.jmeno);
        QTest::keyPress(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.canvas()->itemRect(edge.jmeno), atEdge);
        QTest::keyRelease(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.positionOf(edge), QPoint(0, 300));
    }

    void pressesMoveTheSelectionAndTheEmptyCanvasClearsIt()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("b"));
        w.add({a, b});
        w.select(a);
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        w.select(b);
        QCOMPARE(w.canvas()->selectedName(), b.jmeno);
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, QPoint(800, 500));
        QVERIFY(!w.canvas()->selectionActive());
        // A right press selects nothing.
        QTest::mousePress(w.canvas(), Qt::RightButton, {}, w.centreOf(a));
        QTest::mouseRelease(w.canvas(), Qt::RightButton, {}, w.centreOf(a));
        QVERIFY(!w.canvas()->selectionActive());
    }

    void arrowReleasesMoveByTheCountedPresses()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        w.add({a});
        w.select(a);
        for (int i = 0; i < 3; ++i)
            QTest::keyPress(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.positionOf(a), QPoint(200, 100));
        QTest::keyRelease(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.positionOf(a), QPoint(197, 100));
        QVERIFY(w.starred());
        QTest::keyClick(w.canvas(), Qt::Key_Down);
        QTest::keyClick(w.canvas(), Qt::Key_Right);
        QCOMPARE(w.positionOf(a), QPoint(198, 101));
    }

    // The window sees the map's keys first: arrows and Delete act on the selection whichever control has the
    // focus (here the palette group list, after its list was opened and closed), except in a text being edited.
    void mapKeysActWhicheverControlHasTheFocus()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("b"));
        w.add({a, b});
        w.select(a);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto *groups = w.window->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QVERIFY(groups);
        groups->setFocus();
        groups->showPopup();
        QTRY_VERIFY(groups->view()->isVisible());
        QTest::keyClick(groups->view(), Qt::Key_Escape);
        QTRY_VERIFY(!groups->view()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(groups->currentIndex(), 0);
        QCOMPARE(w.positionOf(a), QPoint(200, 101));

        // The open list keeps its own keys: a group is still chosen with them, and the map gets the keys back.
        groups->showPopup();
        QTRY_VERIFY(groups->view()->isVisible());
        QTest::keyClick(groups->view(), Qt::Key_Down);
        QTest::keyClick(groups->view(), Qt::Key_Return);
        QCOMPARE(groups->currentIndex(), 1);
        QCOMPARE(w.positionOf(a), QPoint(200, 101));
        QTRY_VERIFY(w.canvas()->hasFocus());

        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Delete);
        QVERIFY(!w.tables()->elementByName(a.jmeno));

        // A text being edited in the window keeps its arrows and Delete.
        auto *edit = new QLineEdit(QStringLiteral("abc"), w.window->statusBar());
        edit->show();
        w.select(b);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        QCOMPARE(w.positionOf(b), QPoint(500, 100));
    }

    // The wheel zooms wherever it turns over the main window, the palette included, but not over an open list.
    void wheelZoomsAnywhereOverTheWindow()
    {
        EditingWindow w;
        auto *groups = w.window->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QScrollBar *bar = w.window->mapView()->verticalBar();
        const auto turn = [](QWidget *widget) {
            QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &wheel);
        };
        turn(groups);
        QCOMPARE(w.canvas()->view().zoom, 1.1);
        QCOMPARE(groups->currentIndex(), 0);
        turn(bar);
        QCOMPARE(w.canvas()->view().zoom, 1.2);
        QCOMPARE(bar->value(), 0);
        turn(w.window->mapView()->palette());
        QCOMPARE(w.canvas()->view().zoom, 1.3);

        groups->showPopup();
        QTRY_VERIFY(groups->view()->isVisible());
        turn(groups->view()->viewport());
        QCOMPARE(w.canvas()->view().zoom, 1.3);
        groups->hidePopup();
    }

    // Both bars reach at least their usual range, and as far as the map goes: its last element can be brought
    // on screen at every zoom.
    void lastElementCanBeScrolledToAtEveryZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("30 %") << 0.3;
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void lastElementCanBeScrolledToAtEveryZoom()
    {
        QFETCH(double, zoom);
        EditingWindow w;
        MapView *view = w.window->mapView();
        view->setZoom(zoom);
        // An empty map scrolls half a window at most.
        const double step = 70 / zoom;
        QVERIFY(view->horizontalBar()->maximum() * step <= (w.canvas()->width() - 100) / 2.0 + step);
        QVERIFY(view->verticalBar()->maximum() * step <= w.canvas()->height() / 2.0 + step);
        const Element far = device(1, 20000, 15000, QStringLiteral("far"));
        w.add({device(2, 10, 10, QStringLiteral("near")), far});
        view->horizontalBar()->setValue(view->horizontalBar()->maximum());
        view->verticalBar()->setValue(view->verticalBar()->maximum());
        const QRect mapArea(100, 0, w.canvas()->width() - 100, w.canvas()->height());
        QVERIFY(w.canvas()->isItemVisible(far.jmeno));
        QVERIFY2(mapArea.contains(w.canvas()->itemRect(far.jmeno)),
                 qPrintable(QStringLiteral("%1,%2")
                                .arg(w.canvas()->itemRect(far.jmeno).x())
                                .arg(w.canvas()->itemRect(far.jmeno).y())));
        // It can be picked there like any other element.
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(far));
        QCOMPARE(w.canvas()->selectedName(), far.jmeno);
    }

    // "Nový" and "Otevřít" bring both bars back to 0 with the view, whatever the zoom was.
    void newAndOpenPutBothScrollBarsBackToZero_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<double>("zoom");
        QTest::newRow("Nový at 200 %") << false << 2.0;
        QTest::newRow("Otevřít at 200 %") << true << 2.0;
        QTest::newRow("Otevřít at 100 %") << true << 1.0;
    }
    void newAndOpenPutBothScrollBarsBackToZero()
    {
        QFETCH(bool, open);
        QFETCH(double, zoom);
        EditingWindow w;
        const Element a = device(1, 50, 60, QStringLiteral("a"));
        w.add({a});
        const QString path = w.folder.filePath(QStringLiteral("one.kavix"));
        QVERIFY(saveMapFile(*w.tables(), path));
        MapView *view = w.window->mapView();
        view->setZoom(zoom);
        view->horizontalBar()->setValue(60);
        view->verticalBar()->setValue(50);
        QVERIFY(view->horizontalBar()->value() > 0);

        if (open) {
            w.prompts.openNames << path;
            w.window->fileCommands()->openMap();
        } else {
            w.window->fileCommands()->newMap();
        }
        QCOMPARE(view->horizontalBar()->value(), 0);
        QCOMPARE(view->verticalBar()->value(), 0);
        QCOMPARE(w.canvas()->view().scrollX, 0);
        QCOMPARE(w.canvas()->view().scrollY, 0);
        QCOMPARE(w.canvas()->view().zoom, 1.0);
        if (open)
            QCOMPARE(w.canvas()->itemRect(a.jmeno).topLeft(), QPoint(150, 60));
        // The next arrow click scrolls one step from there, no jump.
        QTest::keyClick(w.canvas(), Qt::Key_Right);
        QCOMPARE(view->horizontalBar()->value(), 1);
        QCOMPARE(w.canvas()->view().scrollX, 1);
    }

    // A window position from settings.ini that lies off every screen is brought back onto one.
    void windowOffEveryScreenIsPulledOntoOne_data()
    {
        QTest::addColumn<QByteArray>("bounds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("far left and very wide") << QByteArray("width=100000\nleft=-5000000\ntop=2304\n") << false;
        QTest::newRow("far below") << QByteArray("left=10\ntop=90000\n") << false;
        QTest::newRow("on the screen") << QByteArray("left=10\ntop=20\n") << true;
    }
    void windowOffEveryScreenIsPulledOntoOne()
    {
        QFETCH(QByteArray, bounds);
        QFETCH(bool, kept);
        test::ProgramFolder folder;
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nmax=0\n" + bounds);
        ini.close();
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(screen.contains(window.pos()), qPrintable(QStringLiteral("%1,%2").arg(window.x()).arg(window.y())));
        QVERIFY(window.width() <= qMax(screen.width(), window.minimumWidth()));
        if (kept)
            QCOMPARE(window.pos(), QPoint(10, 20));
        window.close();
    }

    // A maximised window saves the normal size it goes back to; bounds that fill the screen (saved by a maximised
    // window of an older version) give a start with max=1 a normal size smaller than the screen to go back to.
    void maximisedWindowKeepsItsNormalSize()
    {
        test::ProgramFolder folder;
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nmax=1\nleft=10\ntop=20\nwidth=100000\nheight=100000\n");
        ini.close();
        QSize normal;
        {
            ScriptedPrompts prompts;
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            window.showAtStart();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.isMaximized());
            const QRect area = window.screen()->availableGeometry();
            normal = window.normalGeometry().size();
            QVERIFY2(normal.width() < qMax(area.width(), window.minimumWidth() + 1) &&
                         normal.height() < qMax(area.height(), window.minimumHeight() + 1),
                     qPrintable(QStringLiteral("%1x%2").arg(normal.width()).arg(normal.height())));
            QVERIFY(window.size() != normal);
            window.close();
        }
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray saved = ini.readAll();
        ini.close();
        // What was saved is the normal size, not the maximised one.
        QVERIFY2(saved.contains("max=1"), saved.constData());
        const QByteArray normalSize = QByteArray("width=") + QByteArray::number(normal.width()) +
                                      "\nheight=" + QByteArray::number(normal.height()) + '\n';
        QVERIFY2(saved.contains(normalSize), saved.constData());
    }

    // Messages about an element show its texts as they are, never as markup.
    void elementMessagesArePlainText()
    {
        EditingWindow w;
        QMessageBox *box = showDialogMessage(w.window.get(), QStringLiteral("<b>core</b>"));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->textFormat(), Qt::PlainText);
        box->close();
    }

    void refusedArrowKeepsItsCountForTheNextMove()
    {
        EditingWindow w;
        const Element a = device(1, 0, 100, QStringLiteral("a"));
        w.add({a});
        w.select(a);
        // At the palette's edge the move is refused, and the map stays unchanged.
        QTest::keyPress(w.canvas(), Qt::Key_Left);
        QTest::keyPress(w.canvas(), Qt::Key_Left);
        QTest::keyRelease(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.positionOf(a), QPoint(0, 100));
        QVERIFY(!w.starred());

        Element moved = *w.tables()->elementByName(a.jmeno);
        moved.x = 10;
        QVERIFY(w.tables()->updateElement(moved));
        w.window->mapView()->redrawMap();
        QTest::keyClick(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.positionOf(a), QPoint(7, 100));
    }

    void arrowsWithoutSelectionScrollWithinTheRange()
    {
        EditingWindow w;
        QTest::keyClick(w.canvas(), Qt::Key_Right);
        QTest::keyClick(w.canvas(), Qt::Key_Down);
        QCOMPARE(w.canvas()->view().scrollX, 1);
        QCOMPARE(w.canvas()->view().scrollY, 1);
        QTest::keyClick(w.canvas(), Qt::Key_Left);
        QTest::keyClick(w.canvas(), Qt::Key_Left);
        QCOMPARE(w.canvas()->view().scrollX, 0);
        QScrollBar *bar = w.window->mapView()->horizontalBar();
        bar->setValue(bar->maximum());
        QTest::keyClick(w.canvas(), Qt::Key_Right);
        QCOMPARE(w.canvas()->view().scrollX, bar->maximum());
        QVERIFY(!w.starred());
    }

    void pressAndReleaseOnTheCanvasScrollsTheMapAlong()
    {
        EditingWindow w;
        w.window->mapView()->verticalBar()->setValue(3);
        // Dragging the map left by two picture widths shows what lies right of it.
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, QPoint(600, 400));
        QTest::mouseMove(w.canvas(), QPoint(460, 435));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(460, 435));
        QCOMPARE(w.canvas()->view().scrollX, 2);
        QCOMPARE(w.canvas()->view().scrollY, 3);
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, QPoint(300, 100));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(700, 300));
        QCOMPARE(w.canvas()->view().scrollX, 0);
        QCOMPARE(w.canvas()->view().scrollY, 0);
    }

    void mousePositionShowsInStatusPanel1()
    {
        EditingWindow w;
        QTest::mouseMove(w.canvas(), QPoint(250, 40));
        QLabel *panel = w.window->findChild<QLabel *>(QStringLiteral("StatusPanel1"));
        QCOMPARE(panel->text(), QStringLiteral("150,40"));
        // Zoomed and scrolled, the top-left corner of an element reads the element's own position.
        const Element a = device(1, 235, 60, QStringLiteral("a"));
        w.add({a});
        w.window->mapView()->setZoom(2.0);
        w.window->mapView()->horizontalBar()->setValue(2);
        QTest::mouseMove(w.canvas(), w.canvas()->itemRect(a.jmeno).topLeft());
        QCOMPARE(panel->text(), QStringLiteral("235,60"));
    }

    void deleteKeyRemovesTheSelectionUndoably()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("core-b"));
        w.add({a, b});
        Link link;
        link.id = a.id;
        link.idCile = b.id;
        link.intrem = QStringLiteral("Gi0/1");
        QVERIFY(w.tables()->appendLink(link));
        w.window->mapView()->redrawMap();
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).contains(QStringLiteral("core-b")));

        // Without a selection Delete does nothing.
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QCOMPARE(w.tables()->elementCount(), 2);
        QCOMPARE(w.window->undoJournal()->count(), 0);
        QVERIFY(!w.starred());

        w.select(b);
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QVERIFY(!w.tables()->elementByName(b.jmeno));
        QVERIFY(w.tables()->links().isEmpty());
        QVERIFY(!w.canvas()->selectionActive());
        QVERIFY(!w.canvas()->hasItem(b.jmeno));
        QCOMPARE(w.window->undoJournal()->entries().constLast().kind, QString(UndoDeleteElement));
        QVERIFY(w.action(QStringLiteral("MenuItem36"))->isEnabled());
        QVERIFY(w.starred());
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).isEmpty());

        w.action(QStringLiteral("MenuItem36"))->trigger();
        QCOMPARE(w.tables()->elementCount(), 2);
        QCOMPARE(w.tables()->links().size(), 1);
        QCOMPARE(w.tables()->elementHostnameByName(w.tables()->elementNameById(b.id)), QStringLiteral("core-b"));
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).contains(QStringLiteral("core-b")));
    }

    // After the first choice the status bar names the element; Escape or a click on the empty canvas cancels.
    void propojitShowsItsPendingState()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("core¬sw1"));
        const Element b = device(2, 500, 100, QString(), QStringLiteral("10.0.0.2"));
        w.add({a, b});
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto *status = w.window->findChild<QLabel *>(QStringLiteral("linkPendingStatus"));
        QVERIFY(status && !status->isVisible());

        w.chooseLink(a);
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Propojit: vyberte druhý prvek pro „core sw1“ (Esc zruší)."));
        QTest::keyClick(w.canvas(), Qt::Key_Escape);
        QVERIFY(!status->isVisible());
        // Cancelled: the next choice starts a new pair instead of linking to the first one.
        w.chooseLink(b);
        QVERIFY(w.tables()->links().isEmpty());
        QVERIFY(status->text().contains(QStringLiteral("10.0.0.2")));
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, QPoint(800, 500));
        QVERIFY(!status->isVisible());
        w.chooseLink(a);
        QVERIFY(w.tables()->links().isEmpty());
        w.chooseLink(b);
        QCOMPARE(w.tables()->links().size(), 1);
        QVERIFY(!status->isVisible());
    }

    void propojitLinksUnlinksAndRefusesTheSameElement()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("b"));
        w.add({a, b});

        w.chooseLink(a);
        QVERIFY(w.tables()->links().isEmpty());
        w.chooseLink(b);
        QCOMPARE(w.tables()->links().size(), 1);
        QCOMPARE(w.tables()->links().constFirst().id, a.id);
        QCOMPARE(w.tables()->links().constFirst().idCile, b.id);
        QCOMPARE(w.window->undoJournal()->entries().constLast().kind, QString(UndoAddLink));
        QVERIFY(w.starred());
        QVERIFY(!w.canvas()->itemToolTip(b.jmeno).isEmpty());

        w.window->document()->clearModified();
        w.chooseLink(b);
        w.chooseLink(a);
        QVERIFY(w.tables()->links().isEmpty());
        QCOMPARE(w.window->undoJournal()->entries().constLast().kind, QString(UndoDeleteLink));
        QCOMPARE(w.window->undoJournal()->entries().constLast().param(1), QString::number(b.id));
        QVERIFY(w.starred());

        // Undo of the removal brings the link back.
        w.action(QStringLiteral("MenuItem36"))->trigger();
        QCOMPARE(w.tables()->links().size(), 1);

        w.window->document()->clearModified();
        const int entries = w.window->undoJournal()->count();
        w.chooseLink(a);
        w.chooseLink(a);
        QCOMPARE(w.tables()->links().size(), 1);
        QCOMPARE(w.window->undoJournal()->count(), entries);
        QVERIFY(!w.starred());
        const QList<QMessageBox *> boxes = w.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.constFirst()->text().startsWith(QStringLiteral("Kliknuto 2x")));
        boxes.constFirst()->close();
    }

    void textLabelIsSelectedAndDraggedLikeAPicture()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        Element text = device(3, 300, 300, QStringLiteral("Server¬room|floor¬2"));
        text.prvek = KindText;
        text.jmeno = QStringLiteral("Label0000000000000003");
        w.add({a, text});
        w.select(a);
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, w.canvas()->itemRect(text.jmeno).topLeft() + QPoint(3, 3));
        QCOMPARE(w.canvas()->selectedName(), text.jmeno);
        QTest::mouseMove(w.canvas(), QPoint(700, 500));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(700, 500));
        QCOMPARE(w.positionOf(text), QPoint(565, 465));
        QVERIFY(w.starred());
    }

    void textElementsHaveNoContextMenu()
    {
        EditingWindow w;
        Element text = device(3, 200, 100, QStringLiteral("Hello"));
        text.prvek = KindText;
        text.jmeno = QStringLiteral("Label0000000000000003");
        w.add({text});
        const QPoint at = w.canvas()->itemRect(text.jmeno).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.canvas()->mapToGlobal(at));
        QApplication::sendEvent(w.canvas(), &event);
        QVERIFY(!w.window->elementMenu()->isVisible());
    }

    // A plain click, a double click closed without saving and a drop back on the same place change nothing.
    void onlyRealChangesMarkTheMap()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        w.add({a});
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        QVERIFY(!w.starred());
        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        ElementDialog *dialog = w.window->elementDialog();
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
        QVERIFY(!w.starred());
        QCOMPARE(w.positionOf(a), QPoint(200, 100));
        w.dragTo(a, QPoint(700, 400));
        QVERIFY(w.starred());
    }

    void doubleClickOpensTheDialogAndItsEditsReachTheMap()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("core¬sw1"), QStringLiteral("127.0.0.1"));
        w.add({a});
        const QRect place = w.canvas()->itemRect(a.jmeno);
        const QImage routerPicture = w.canvas()->grab(place).toImage();
        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        ElementDialog *dialog = w.window->elementDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->editedName(), a.jmeno);
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        // The dialog does not block: the window goes on while it is open.
        QVERIFY(w.window->isEnabled());
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("hostnameEdit"))->text(), QStringLiteral("core sw1"));

        w.window->document()->clearModified();
        dialog->findChild<QLineEdit *>(QStringLiteral("hostnameEdit"))->setText(QStringLiteral("edge sw2"));
        dialog->findChild<QComboBox *>(QStringLiteral("kindCombo"))->setEditText(QStringLiteral("Switch"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(w.tables()->elementByName(a.jmeno)->hostname, QStringLiteral("edge¬sw2"));
        QCOMPARE(w.tables()->elementByName(a.jmeno)->prvek, int(KindSwitch));
        QVERIFY(w.starred());
        // The picture follows the new kind and keeps the selection frame.
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        QVERIFY(w.canvas()->grab(place).toImage() != routerPicture);

        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
        QVERIFY(!w.tables()->elementByName(a.jmeno));
        QVERIFY(!w.canvas()->hasItem(a.jmeno));
        QVERIFY(!w.canvas()->selectionActive());
        QVERIFY(w.action(QStringLiteral("MenuItem36"))->isEnabled());
    }

    // "Vrátit zpět" takes back the last thing done: a move of a new router moves it back instead of deleting it,
    // an arrow release is one step, and a dialog edit restores the old texts.
    void undoTakesBackMovesAndEdits()
    {
        EditingWindow w;
        const QString router = w.window->mapView()->placeElement(KindRouter);
        const std::optional<Element> placed = w.canvas()->itemElement(router);
        QVERIFY(placed);
        const QPoint start(placed->x, placed->y);
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, w.canvas()->itemRect(router).center());
        QTest::mouseMove(w.canvas(), QPoint(600, 400));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(600, 400));
        const QPoint dropped(465, 365);
        QCOMPARE(QPoint(w.tables()->elementByName(router)->x, w.tables()->elementByName(router)->y), dropped);
        for (int i = 0; i < 4; ++i)
            QTest::keyPress(w.canvas(), Qt::Key_Right);
        QTest::keyRelease(w.canvas(), Qt::Key_Right);
        QTest::keyClick(w.canvas(), Qt::Key_Up);

        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.canvas()->itemRect(router).center());
        ElementDialog *dialog = w.window->elementDialog();
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit *>(QStringLiteral("hostnameEdit"))->setText(QStringLiteral("edge sw2"));
        dialog->findChild<QComboBox *>(QStringLiteral("kindCombo"))->setEditText(QStringLiteral("Switch"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QCOMPARE(w.tables()->elementByName(router)->prvek, int(KindSwitch));

        QAction *undo = w.action(QStringLiteral("MenuItem36"));
        const auto position = [&] {
            const std::optional<Element> e = w.tables()->elementByName(router);
            return e ? QPoint(e->x, e->y) : QPoint(-1, -1);
        };
        undo->trigger();
        QCOMPARE(w.tables()->elementByName(router)->prvek, int(KindRouter));
        QVERIFY(w.tables()->elementByName(router)->hostname.isEmpty());
        QCOMPARE(position(), dropped + QPoint(4, -1));
        undo->trigger();
        QCOMPARE(position(), dropped + QPoint(4, 0));
        undo->trigger();
        QCOMPARE(position(), dropped);
        undo->trigger();
        QCOMPARE(position(), start);
        QCOMPARE(w.canvas()->itemElement(router)->x, start.x());
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QVERIFY(!w.tables()->elementByName(router));
        QVERIFY(!undo->isEnabled());
    }

    void captionPositionButtonMarksTheTitle()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        w.add({a});
        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        ElementDialog *dialog = w.window->elementDialog();
        QTRY_VERIFY(dialog->isVisible());
        w.window->document()->clearModified();
        dialog->findChild<QAbstractButton *>(QStringLiteral("captionRight"))->click();
        dialog->reject();
        QCOMPARE(w.tables()->elementByName(a.jmeno)->nadpis, int(CaptionRight));
        QVERIFY(w.starred());
    }

    void searchPickSelectsTheElementAndCentresIt()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("core-sw-01"), QStringLiteral("127.0.0.1"));
        const Element b = device(2, 500, 100, QStringLiteral("edge"), QStringLiteral("127.0.0.2"));
        w.add({a, b});
        w.select(b);
        QAction *search = w.action(QStringLiteral("MenuItem28"));
        QCOMPARE(search->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        search->trigger();
        SearchDialog *dialog = w.window->searchDialog();
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral("CORE-SW"));
        dialog->findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
        auto *results = dialog->findChild<QListWidget *>(QStringLiteral("results"));
        QCOMPARE(results->count(), 1);
        results->item(0)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>(QStringLiteral("pickButton"))->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        const QPoint middle = QRect(100, 0, w.canvas()->width() - 100, w.canvas()->height()).center();
        QVERIFY((w.centreOf(a) - middle).manhattanLength() <= 4);
        // The picked element is a real selection: Delete removes it.
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QVERIFY(!w.tables()->elementByName(a.jmeno));
    }

    void exportFromTheMenuWritesTheVisibleMap()
    {
        EditingWindow w;
        const Element a = device(1, 0, 0, QStringLiteral("a"));
        w.add({a});
        const QList<QAction *> fileItems = w.window->menu(MainWindow::Menu::File)->actions();
        const int exportAt = int(fileItems.indexOf(w.action(QStringLiteral("MenuItem20"))));
        QVERIFY(exportAt > 0);
        QCOMPARE(fileItems.at(exportAt - 1)->text(), QStringLiteral("Uložit jako"));
        QVERIFY(fileItems.at(exportAt + 1)->isSeparator());

        w.action(QStringLiteral("MenuItem20"))->trigger();
        auto *dialog = w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        const QString typed = w.folder.filePath(QStringLiteral("map"));
        dialog->selectNameFilter(pictureExportFilters().at(2));
        dialog->selectFile(typed);
        QMetaObject::invokeMethod(dialog, "accept");

        const QString written = typed + QStringLiteral(".png");
        QVERIFY(QFile::exists(written));
        QImage picture(written);
        QCOMPARE(picture.size(), QSize(w.canvas()->width() - 100, w.canvas()->height()));
        // The element at the map's origin is the picture's top-left corner: the palette is left out.
        QVERIFY(picture.pixelColor(35, 35) != QColor(Qt::white));
        QVERIFY(!w.starred());
    }

    void exportFromTheMenuWritesTheWholeMapAndDiagramsWithoutTouchingTheMap()
    {
        EditingWindow w;
        const Element a = device(1, 0, 0, QStringLiteral("edge-r1"));
        const Element b = device(2, 3000, 2000, QStringLiteral("far-sw"));
        w.add({a, b});
        QVERIFY(w.tables()->appendLink(test::link(1, 2, LinkFibre, QStringLiteral("Gi0/1"), QStringLiteral("Te1/9"))));
        w.window->mapView()->redrawMap();
        w.window->document()->clearModified();
        const QString title = w.window->windowTitle();
        const QString typed = w.folder.filePath(QStringLiteral("plan"));
        const auto exportAs = [&](int filter) {
            w.action(QStringLiteral("MenuItem20"))->trigger();
            auto *dialog = w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog"));
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->nameFilters(), pictureExportFilters());
            dialog->selectNameFilter(pictureExportFilters().at(filter));
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept");
            QTRY_VERIFY(!w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog")));
        };
        const auto readFile = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto clickIn = [&](const QString &boxName, const QString &button) {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = w.window->findChild<QMessageBox *>(boxName)) && box->isVisible());
            for (QAbstractButton *candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
            QTRY_VERIFY(!w.window->findChild<QMessageBox *>(boxName));
        };

        // The type chosen in the dialog adds its extension; the element far outside the window is in the drawing.
        exportAs(3);
        const QByteArray svg = readFile(typed + QStringLiteral(".svg"));
        QVERIFY(svg.contains("far-sw") && svg.contains("edge-r1"));
        exportAs(5);
        QVERIFY(drawIoModelOf(readFile(typed + QStringLiteral(".drawio"))).contains("value=\"Te1/9\""));
        exportAs(6);
        QVERIFY(readFile(typed + QStringLiteral(".graphml")).contains(">Gi0/1<"));
        // A PDF asks for its page first.
        exportAs(4);
        QVERIFY(!QFile::exists(typed + QStringLiteral(".pdf")));
        clickIn(QStringLiteral("pdfPageSizeQuestion"), QStringLiteral("A3"));
        const QByteArray pdf = readFile(typed + QStringLiteral(".pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.contains("/MediaBox [0 0 1190.") || pdf.contains("/MediaBox [0 0 1191"));

        // An existing file with the added extension is kept unless the user agrees to replace it.
        QVERIFY(w.tables()->appendLink(test::link(2, 1, LinkCopper, QStringLiteral("Po7"))));
        w.window->mapView()->redrawMap();
        exportAs(6);
        clickIn(QStringLiteral("pictureOverwriteQuestion"), QStringLiteral("Ne"));
        QVERIFY(!readFile(typed + QStringLiteral(".graphml")).contains(">Po7<"));
        exportAs(6);
        clickIn(QStringLiteral("pictureOverwriteQuestion"), QStringLiteral("Ano"));
        QVERIFY(readFile(typed + QStringLiteral(".graphml")).contains(">Po7<"));

        QCOMPARE(w.window->windowTitle(), title);
        QVERIFY(!w.starred());
        QCOMPARE(w.positionOf(b), QPoint(3000, 2000));
    }
};

QTEST_MAIN(TestMapEditing)
#include "test_map_editing.moc"
