// The editing commands of the map: delete, link, dialogs, undo, search and the exports from the menu.
#include "tests/editing/EditingWindow.h"

class TestMapCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteKeyRemovesTheSelectionUndoably()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        const Element b = device(2, 500, 100, QStringLiteral("core-b"));
        w.add({a, b});
        // id is the source element and idCile the target, as
        // propojitLinksUnlinksAndRefusesTheSameElement also checks.
        Link link;
        link.id = a.id;
        link.idCile = b.id;
        link.intrem = QStringLiteral("Gi0/1");
        QVERIFY(w.tables()->appendLink(link));
        w.window->mapView()->redrawMap();
        // The link makes a's tooltip name its neighbour's hostname, so the later checks can see
        // the link go and come back.
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).contains(QStringLiteral("core-b")));

        // Without a selection Delete does nothing.
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QCOMPARE(w.tables()->elementCount(), 2);
        QCOMPARE(w.window->undoJournal()->count(), 0);
        QVERIFY(!w.starred());

        w.select(b);
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        // Deleting b also takes away the link that ended at it.
        QVERIFY(!w.tables()->elementByName(b.jmeno));
        QVERIFY(w.tables()->links().isEmpty());
        QVERIFY(!w.canvas()->selectionActive());
        QVERIFY(!w.canvas()->hasItem(b.jmeno));
        QCOMPARE(w.window->undoJournal()->entries().constLast().kind, QString(UndoDeleteElement));
        // MenuItem36 is the undo action that is triggered below; it becomes enabled once the
        // deletion is journalled.
        QVERIFY(w.action(QStringLiteral("MenuItem36"))->isEnabled());
        QVERIFY(w.starred());
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).isEmpty());

        // One undo step restores both the element and its link.
        w.action(QStringLiteral("MenuItem36"))->trigger();
        QCOMPARE(w.tables()->elementCount(), 2);
        QCOMPARE(w.tables()->links().size(), 1);
        // The restored element keeps its id: looking its name up by b.id gives back the hostname
        // "core-b".
        QCOMPARE(w.tables()->elementHostnameByName(w.tables()->elementNameById(b.id)), QStringLiteral("core-b"));
        QVERIFY(w.canvas()->itemToolTip(a.jmeno).contains(QStringLiteral("core-b")));
    }

    // After the first choice the status bar names the element; Escape or a click on the empty canvas cancels.
    void propojitShowsItsPendingState()
    {
        EditingWindow w;
        // The '¬' in a stored hostname is shown as a space, as the status text below expects.
        const Element a = device(1, 200, 100, QStringLiteral("core¬sw1"));
        // With no hostname, the pending status names the element by its IP address instead.
        const Element b = device(2, 500, 100, QString(), QStringLiteral("10.0.0.2"));
        w.add({a, b});
        // Waits until the window is active before keyboard input and visibility checks.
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
        // (800, 500) is empty canvas, well away from both elements at y = 100.
        QTest::mouseClick(w.canvas(), Qt::LeftButton, {}, QPoint(800, 500));
        QVERIFY(!status->isVisible());
        w.chooseLink(a);
        QVERIFY(w.tables()->links().isEmpty());
        // Only a completed pair of choices adds a link.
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

        // Cleared so that the star seen after the unlink comes from the unlink alone.
        w.window->document()->clearModified();
        // Choosing the pair in reverse order, b then a, removes the existing a→b link instead of
        // adding a second one.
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
        // Choosing the same element twice must leave the links, the journal and the title
        // untouched.
        const int entries = w.window->undoJournal()->count();
        w.chooseLink(a);
        w.chooseLink(a);
        QCOMPARE(w.tables()->links().size(), 1);
        QCOMPARE(w.window->undoJournal()->count(), entries);
        QVERIFY(!w.starred());
        const QList<QMessageBox *> boxes = w.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.constFirst()->text().startsWith(QStringLiteral("Kliknuto 2x")));
        // Closed so the box does not stay open after the test.
        boxes.constFirst()->close();
    }

    void textLabelIsSelectedAndDraggedLikeAPicture()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("a"));
        // Text kept with its '¬' and '|' characters as stored.
        Element text = device(3, 300, 300, QStringLiteral("Server¬room|floor¬2"));
        text.prvek = KindText;
        text.jmeno = QStringLiteral("Label0000000000000003");
        w.add({a, text});
        w.select(a);
        // Pressed just inside the label's top-left corner while a is selected; the press alone
        // moves the selection to the label.
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, w.canvas()->itemRect(text.jmeno).topLeft() + QPoint(3, 3));
        QCOMPARE(w.canvas()->selectedName(), text.jmeno);
        QTest::mouseMove(w.canvas(), QPoint(700, 500));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(700, 500));
        // The stored position is the drop point shifted by (−135, −35): 700 − 135 = 565 and 500 −
        // 35 = 465. undoTakesBackMovesAndEdits gets the same shift after grabbing an item at its
        // centre.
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
        // The element menu stays hidden for text.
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
        // The dialog opens asynchronously, hence the polling.
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
        QVERIFY(!w.starred());
        QCOMPARE(w.positionOf(a), QPoint(200, 100));
        // A drag to a new place is a real change and marks the title.
        w.dragTo(a, QPoint(700, 400));
        QVERIFY(w.starred());
    }

    void doubleClickOpensTheDialogAndItsEditsReachTheMap()
    {
        EditingWindow w;
        const Element a = device(1, 200, 100, QStringLiteral("core¬sw1"), QStringLiteral("127.0.0.1"));
        w.add({a});
        const QRect place = w.canvas()->itemRect(a.jmeno);
        // The item's picture is taken before the edit, so the change of kind can be seen in pixels
        // afterwards.
        const QImage routerPicture = w.canvas()->grab(place).toImage();
        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        ElementDialog *dialog = w.window->elementDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->editedName(), a.jmeno);
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        // The dialog does not block: the window goes on while it is open.
        QVERIFY(w.window->isEnabled());
        // The stored '¬' appears as a space in the edit field.
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("hostnameEdit"))->text(), QStringLiteral("core sw1"));

        // Cleared so the star below comes from the save.
        w.window->document()->clearModified();
        dialog->findChild<QLineEdit *>(QStringLiteral("hostnameEdit"))->setText(QStringLiteral("edge sw2"));
        // Typing the kind text into the editable combo is enough: the save stores KindSwitch.
        dialog->findChild<QComboBox *>(QStringLiteral("kindCombo"))->setEditText(QStringLiteral("Switch"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(!dialog->isVisible());
        // The space typed in the dialog is stored back as '¬'.
        QCOMPARE(w.tables()->elementByName(a.jmeno)->hostname, QStringLiteral("edge¬sw2"));
        QCOMPARE(w.tables()->elementByName(a.jmeno)->prvek, int(KindSwitch));
        QVERIFY(w.starred());
        // The picture follows the new kind and keeps the selection frame.
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        QVERIFY(w.canvas()->grab(place).toImage() != routerPicture);

        QTest::mouseDClick(w.canvas(), Qt::LeftButton, {}, w.centreOf(a));
        QTRY_VERIFY(dialog->isVisible());
        // Deleting from the dialog removes the element and its canvas item, clears the selection
        // and leaves an undo step.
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
        // Places a new router and returns its element name, which the rest of the test uses for
        // lookups.
        const QString router = w.window->mapView()->placeElement(KindRouter);
        const std::optional<Element> placed = w.canvas()->itemElement(router);
        QVERIFY(placed);
        const QPoint start(placed->x, placed->y);
        QTest::mousePress(w.canvas(), Qt::LeftButton, {}, w.canvas()->itemRect(router).center());
        QTest::mouseMove(w.canvas(), QPoint(600, 400));
        QTest::mouseRelease(w.canvas(), Qt::LeftButton, {}, QPoint(600, 400));
        // 600 − 135 = 465 and 400 − 35 = 365, the same shift as in
        // textLabelIsSelectedAndDraggedLikeAPicture.
        const QPoint dropped(465, 365);
        QCOMPARE(QPoint(w.tables()->elementByName(router)->x, w.tables()->elementByName(router)->y), dropped);
        // Four presses with a single release form one journal step, separate from the Up click
        // that follows.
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
        // The first undo takes back only the dialog edit: kind and empty hostname return, and the
        // position stays where the arrows left it.
        undo->trigger();
        QCOMPARE(w.tables()->elementByName(router)->prvek, int(KindRouter));
        QVERIFY(w.tables()->elementByName(router)->hostname.isEmpty());
        // Each arrow press moves one pixel, so after four Right presses and one Up the element is
        // at dropped + (4, −1).
        QCOMPARE(position(), dropped + QPoint(4, -1));
        undo->trigger();
        // Undoing the Up click leaves the four Right presses.
        QCOMPARE(position(), dropped + QPoint(4, 0));
        undo->trigger();
        // The four Right presses are taken back as one step.
        QCOMPARE(position(), dropped);
        undo->trigger();
        // The move of the newly placed router is taken back to its placed point; the element is
        // not deleted.
        QCOMPARE(position(), start);
        QCOMPARE(w.canvas()->itemElement(router)->x, start.x());
        QVERIFY(undo->isEnabled());
        // Only the last step removes the placed router; after it nothing is left to undo.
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
        // The caption button changes the element at once, so cancelling the dialog afterwards
        // still leaves the change and the star.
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
        // Upper-case search text still finds the lower-case hostname; "edge" does not match, so
        // there is exactly one result.
        dialog->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral("CORE-SW"));
        dialog->findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
        auto *results = dialog->findChild<QListWidget *>(QStringLiteral("results"));
        QCOMPARE(results->count(), 1);
        // Picking works on the checked rows of the result list.
        results->item(0)->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>(QStringLiteral("pickButton"))->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(w.canvas()->selectedName(), a.jmeno);
        // The visible map area starts to the right of the 100-pixel palette, so the picked element
        // is centred in that area, within 4 pixels.
        const QPoint middle = QRect(100, 0, w.canvas()->width() - 100, w.canvas()->height()).center();
        QVERIFY((w.centreOf(a) - middle).manhattanLength() <= 4);
        // The picked element is a real selection: Delete removes it.
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QVERIFY(!w.tables()->elementByName(a.jmeno));
    }

    void exportFromTheMenuWritesTheVisibleMap()
    {
        EditingWindow w;
        // An element at the map origin lets the export's top-left corner be checked.
        const Element a = device(1, 0, 0, QStringLiteral("a"));
        w.add({a});
        const QList<QAction *> fileItems = w.window->menu(MainWindow::Menu::File)->actions();
        // The export item must sit right after "Uložit jako" and be followed by a separator.
        const int exportAt = int(fileItems.indexOf(w.action(QStringLiteral("MenuItem20"))));
        QVERIFY(exportAt > 0);
        QCOMPARE(fileItems.at(exportAt - 1)->text(), QStringLiteral("Uložit jako"));
        QVERIFY(fileItems.at(exportAt + 1)->isSeparator());

        w.action(QStringLiteral("MenuItem20"))->trigger();
        auto *dialog = w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        const QString typed = w.folder.filePath(QStringLiteral("map"));
        // Filter 2 adds the ".png" extension to the name typed without one.
        dialog->selectNameFilter(pictureExportFilters().at(2));
        dialog->selectFile(typed);
        // The dialog is accepted through the meta-object, as its OK button would do.
        QMetaObject::invokeMethod(dialog, "accept");

        const QString written = typed + QStringLiteral(".png");
        QVERIFY(QFile::exists(written));
        QImage picture(written);
        // The picture has the canvas size less the 100-pixel palette strip.
        QCOMPARE(picture.size(), QSize(w.canvas()->width() - 100, w.canvas()->height()));
        // The element at the map's origin is the picture's top-left corner: the palette is left out.
        QVERIFY(picture.pixelColor(35, 35) != QColor(Qt::white));
        // Exporting does not mark the map as changed.
        QVERIFY(!w.starred());
    }

    void exportFromTheMenuWritesTheWholeMapAndDiagramsWithoutTouchingTheMap()
    {
        EditingWindow w;
        const Element a = device(1, 0, 0, QStringLiteral("edge-r1"));
        // Far outside the visible window, so finding it in the file shows that these exports take
        // the whole map.
        const Element b = device(2, 3000, 2000, QStringLiteral("far-sw"));
        w.add({a, b});
        // A fibre link whose interface names Gi0/1 and Te1/9 are looked for in the diagram files
        // below.
        QVERIFY(w.tables()->appendLink(test::link(1, 2, LinkFibre, QStringLiteral("Gi0/1"), QStringLiteral("Te1/9"))));
        w.window->mapView()->redrawMap();
        w.window->document()->clearModified();
        const QString title = w.window->windowTitle();
        const QString typed = w.folder.filePath(QStringLiteral("plan"));
        // Filter indices used here: 3 gives .svg, 4 .pdf, 5 .drawio and 6 .graphml.
        const auto exportAs = [&](int filter) {
            w.action(QStringLiteral("MenuItem20"))->trigger();
            auto *dialog = w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog"));
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            QCOMPARE(dialog->nameFilters(), pictureExportFilters());
            dialog->selectNameFilter(pictureExportFilters().at(filter));
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept");
            // Waits until the dialog object is gone, so the next export finds a new dialog and not
            // this one.
            QTRY_VERIFY(!w.window->findChild<QFileDialog *>(QStringLiteral("pictureExportDialog")));
        };
        const auto readFile = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const auto clickIn = [&](const QString &boxName, const QString &button) {
            QMessageBox *box = nullptr;
            // The assignment inside the condition keeps looking the box up until it exists and is
            // visible.
            QTRY_VERIFY((box = w.window->findChild<QMessageBox *>(boxName)) && box->isVisible());
            for (QAbstractButton *candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
            // Waits for the box to be destroyed, so the file is written or skipped before the
            // checks that follow.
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
        // Nothing is written until the page-size question has been answered.
        QVERIFY(!QFile::exists(typed + QStringLiteral(".pdf")));
        clickIn(QStringLiteral("pdfPageSizeQuestion"), QStringLiteral("A3"));
        const QByteArray pdf = readFile(typed + QStringLiteral(".pdf"));
        QVERIFY(pdf.startsWith("%PDF-"));
        // In a PDF MediaBox of [0 0 width height], a width of about 1190.55 points is the long
        // side of A3, so the page is landscape; the value may be written rounded either way.
        QVERIFY(pdf.contains("/MediaBox [0 0 1190.") || pdf.contains("/MediaBox [0 0 1191"));

        // An existing file with the added extension is kept unless the user agrees to replace it.
        QVERIFY(w.tables()->appendLink(test::link(2, 1, LinkCopper, QStringLiteral("Po7"))));
        w.window->mapView()->redrawMap();
        exportAs(6);
        // Declining the question keeps the old file without Po7.
        clickIn(QStringLiteral("pictureOverwriteQuestion"), QStringLiteral("Ne"));
        QVERIFY(!readFile(typed + QStringLiteral(".graphml")).contains(">Po7<"));
        exportAs(6);
        clickIn(QStringLiteral("pictureOverwriteQuestion"), QStringLiteral("Ano"));
        QVERIFY(readFile(typed + QStringLiteral(".graphml")).contains(">Po7<"));

        // None of the exports changed the title, the modified state or the far element's position.
        QCOMPARE(w.window->windowTitle(), title);
        QVERIFY(!w.starred());
        QCOMPARE(w.positionOf(b), QPoint(3000, 2000));
    }
};

// Uses the full application object, since the tests show widgets.
QTEST_MAIN(TestMapCommands)
#include "test_map_commands.moc"
