// Moving, scrolling and zooming the map with the mouse and the keys, and where the window opens.
#include "tests/editing/EditingWindow.h"

class TestMapEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_MAIN(TestMapEditing)
#include "test_map_editing.moc"
