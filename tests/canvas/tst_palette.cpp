/*
 * Qt Test cases that drive a MapView and a PaletteStrip built on a CanvasFixture, which supplies
 * the element tables, the undo journal and a folder. A click on a palette picture creates an
 * element record, a journal entry and a canvas item at a fixed screen spot. The group selector and
 * language switch decide which pictures and captions show. Hiding the palette moves the drawing
 * 100 pixels left without touching stored coordinates, and undo removes placements or restores a
 * deleted element with its links.
 */
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "tests/canvas/CanvasFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

using namespace velmora;

class PaletteTest : public QObject
{
    Q_OBJECT
private:
    // Uses isVisibleTo relative to the palette rather than isVisible, so the result reflects the
    // selected group even while the palette itself has not been shown.
    static QList<int> visiblePictures(const PaletteStrip &palette)
    {
        QList<int> shown;
        for (int number = 1; number <= PaletteStrip::PictureCount; ++number) {
            if (palette.picture(number)->isVisibleTo(&palette))
                shown.append(number);
        }
        return shown;
    }
    // Collects one caption per slot in slot order; slots the current group does not fill yield
    // empty strings, as the "Note" row expects.
    static QStringList captions(const PaletteStrip &palette)
    {
        QStringList texts;
        for (int slot = 1; slot <= PaletteStrip::SlotCount; ++slot)
            texts.append(palette.caption(slot)->text());
        return texts;
    }

private Q_SLOTS:
    void newDeviceFromThePalette()
    {
        CanvasFixture f;
        MapView view(&f.tables, &f.journal, f.folder.path());
        view.resize(1000, 700);
        view.show();
        // The spy is attached before the click so it counts only the edit made by this placement.
        QSignalSpy edited(&view, &MapView::mapEdited);

        QTest::mouseClick(view.palette()->picture(1), Qt::LeftButton);
        QCOMPARE(f.tables.elementCount(), 1);
        const Element router = f.tables.elements().first();
        QVERIFY(router.jmeno.startsWith(u"Pict"_qs));
        QCOMPARE(router.jmeno.size(), 20);
        QCOMPARE(router.prvek, int(KindRouter));
        // Map position 35,35 is drawn at 135,35 because the 100-pixel palette strip sits left of
        // the canvas.
        QCOMPARE(QPoint(router.x, router.y), QPoint(35, 35));
        QCOMPARE(router.nadpis, int(CaptionAbove));
        QVERIFY(router.hostname.isEmpty() && router.ip.isEmpty() && router.url.isEmpty());
        QVERIFY(router.show);
        QVERIFY(!router.presnapoloha);
        QVERIFY(router.id >= 1 && router.id < 32000);
        QCOMPARE(view.canvas()->itemRect(router.jmeno).topLeft(), QPoint(135, 35));
        QCOMPARE(edited.size(), 1);
        QCOMPARE(f.journal.count(), 1);
        QCOMPARE(f.journal.entries().last().kind, QString(UndoAddElement));
        // The journal's first parameter holds the new element's id, which is what lets undo find
        // the record again.
        QCOMPARE(f.journal.entries().last().param(1), QString::number(router.id));

        // Scrolled two steps right, the new element still appears at 135,35.
        view.horizontalBar()->setValue(2);
        // One scroll step is 70 map units at 100 %, so two steps give 35 + 140 = 175 in the
        // record, which still draws at screen 135.
        const QString second = view.placeElement(KindSwitch);
        QCOMPARE(f.tables.elementByName(second)->x, 175);
        QCOMPARE(view.canvas()->itemRect(second).topLeft(), QPoint(135, 35));

        // A second click on the same spot puts the new element beside the last one, not on top of it.
        const QString third = view.placeElement(KindSwitch);
        // Placements are 80 pixels apart (a 70-pixel box plus a gap), so the next free spot right
        // of 135 is 215.
        QCOMPARE(view.canvas()->itemRect(third).topLeft(), QPoint(215, 35));
        QVERIFY(!view.canvas()->itemRect(third).intersects(view.canvas()->itemRect(second)));

        const QString text = view.placeElement(KindText);
        const Element note = *f.tables.elementByName(text);
        QVERIFY(text.startsWith(u"Label"_qs));
        QCOMPARE(note.hostname, u"Text"_qs);
        QCOMPARE(note.nadpis, int(CaptionText));
        QCOMPARE(f.journal.count(), 4);

        // Dragged, the element stands where the user put it: its record no longer waits to be placed.
        const QPoint drop(600, 400);
        // Press at the item's centre, move, then release at the drop point, as a real drag would.
        QTest::mousePress(view.canvas(), Qt::LeftButton, {}, view.canvas()->itemRect(third).center());
        QTest::mouseMove(view.canvas(), drop);
        QTest::mouseRelease(view.canvas(), Qt::LeftButton, {}, drop);
        // The drop point becomes the picture's centre, so the top-left is 35,35 before it.
        QCOMPARE(view.canvas()->itemRect(third).topLeft() + QPoint(35, 35), drop);
        QVERIFY(f.tables.elementByName(third)->presnapoloha);
    }

    // Loads 255 devices spaced 10 map units apart, then checks that one more placement succeeds
    // and mapFull stays silent.
    void noLimitBelowTheIdSpace()
    {
        // A full map is refused with a message (see the main window's tests); 255 elements are nowhere near.
        CanvasFixture f;
        QList<Element> many;
        for (int id = 1; id <= 255; ++id)
            many.append(CanvasFixture::device(id, id * 10, 0));
        // replaceAll takes elements and links and returns true on success; no links are needed
        // here.
        QVERIFY(f.tables.replaceAll(many, {}));
        MapView view(&f.tables, &f.journal, f.folder.path());
        QSignalSpy edited(&view, &MapView::mapEdited);
        QSignalSpy full(&view, &MapView::mapFull);
        QVERIFY(!view.placeElement(KindRouter).isEmpty());
        QCOMPARE(f.tables.elementCount(), 256);
        QCOMPARE(edited.size(), 1);
        QCOMPARE(f.journal.count(), 1);
        QCOMPARE(full.size(), 0);
    }

    void groupsAndLanguages()
    {
        CanvasFixture f;
        PaletteStrip palette(f.folder.path());
        // The Czech group names are the default before any language is set.
        QCOMPARE(palette.groupSelector()->currentText(), u"Síťové prvky"_qs);
        QCOMPARE(visiblePictures(palette), QList<int>({1, 2, 3, 4, 5, 6}));
        QCOMPARE(captions(palette),
                 QStringList({u"Router"_qs, u"Switch"_qs, u"AP"_qs, u"Firewall"_qs, u"Modem"_qs, u"Cloud"_qs}));
        // A picture outside the shown group still carries its tooltip; picture 13 carries none.
        QCOMPARE(palette.picture(10)->toolTip(), u"tiskárna"_qs);
        QVERIFY(palette.picture(13)->toolTip().isEmpty());

        palette.groupSelector()->setCurrentIndex(1);
        QCOMPARE(visiblePictures(palette), QList<int>({7, 8, 9, 10, 11, 12}));
        QCOMPARE(captions(palette).mid(3), QStringList({u"Tiskárna"_qs, u"Kamera"_qs, u"Telefon"_qs}));

        // Changing the language resets the selector to the first group, as the visible pictures 1
        // to 6 show, so the group must be chosen again below.
        palette.setLanguage(u"en"_qs);
        QCOMPARE(palette.groupSelector()->itemText(2), u"Other devices"_qs);
        QCOMPARE(visiblePictures(palette), QList<int>({1, 2, 3, 4, 5, 6}));
        palette.groupSelector()->setCurrentIndex(1);
        QCOMPARE(captions(palette).mid(3), QStringList({u"Printer"_qs, u"Camera"_qs, u"Phone"_qs}));
        palette.groupSelector()->setCurrentIndex(2);
        QCOMPARE(visiblePictures(palette), QList<int>({13}));
        QCOMPARE(captions(palette), QStringList({u"Note"_qs, {}, {}, {}, {}, {}}));

        QSignalSpy requested(&palette, &PaletteStrip::elementRequested);
        // The palette is shown before clicking so the picture can receive the mouse event.
        palette.show();
        QTest::mouseClick(palette.picture(13), Qt::LeftButton);
        QCOMPARE(requested.size(), 1);
        // The signal's first argument is the element kind; picture 13 asks for a text element.
        QCOMPARE(requested.first().first().toInt(), int(KindText));
    }

    // Every group name, "Koncové prvky" included, shows whole in the strip's 100 pixels and in the open list.
    void groupNamesFitTheStrip_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Czech") << u"cz"_qs;
        QTest::newRow("English") << u"en"_qs;
    }
    void groupNamesFitTheStrip()
    {
        QFETCH(QString, language);
        CanvasFixture f;
        PaletteStrip palette(f.folder.path());
        palette.setLanguage(language);
        palette.show();
        QComboBox *groups = palette.groupSelector();
        // The selector width is fixed at 100 pixels, the strip's width.
        QCOMPARE(groups->width(), 100);
        QStyleOptionComboBox option;
        option.initFrom(groups);
        // The room for text is the style's edit field, which excludes the drop-down arrow.
        const int room =
            groups->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, groups).width();
        for (int i = 0; i < groups->count(); ++i)
            QVERIFY2(groups->fontMetrics().horizontalAdvance(groups->itemText(i)) <= room,
                     qPrintable(groups->itemText(i)));
        groups->showPopup();
        // QTRY_VERIFY polls until the popup view reports visible or the timeout expires.
        QTRY_VERIFY(groups->view()->isVisible());
        // A viewport at least as wide as column 0's size hint shows every entry uncut.
        QVERIFY(groups->view()->viewport()->width() >= groups->view()->sizeHintForColumn(0));
        groups->hidePopup();
    }

    void hidingThePaletteShiftsTheMap()
    {
        CanvasFixture f;
        const Element a = CanvasFixture::device(1, 200, 100);
        QVERIFY(f.tables.replaceAll({a}, {}));
        MapView view(&f.tables, &f.journal, f.folder.path());
        view.resize(1000, 700);
        view.show();
        view.setLanguage(u"en"_qs);
        view.palette()->groupSelector()->setCurrentIndex(1);
        view.redrawMap();
        // With the palette shown, map x 200 draws at 300.
        QCOMPARE(view.canvas()->itemRect(a.jmeno).left(), 300);

        view.setPaletteShown(false);
        QCOMPARE(view.canvas()->itemRect(a.jmeno).left(), 200);
        // Hiding the palette shifts only the drawing; the stored x stays 200.
        QCOMPARE(f.tables.elementByName(a.jmeno)->x, 200);
        QVERIFY(!view.palette()->isVisible());
        QCOMPARE(view.horizontalBar()->x(), 0);

        view.setPaletteShown(true);
        QCOMPARE(view.canvas()->itemRect(a.jmeno).left(), 300);
        QCOMPARE(view.horizontalBar()->x(), 100);
        // The chosen group and the English captions survive hiding and showing the palette.
        QCOMPARE(visiblePictures(*view.palette()), QList<int>({7, 8, 9, 10, 11, 12}));
        QCOMPARE(view.palette()->caption(6)->text(), u"Phone"_qs);
    }

    void undoTakesBackThePlacement()
    {
        CanvasFixture f;
        MapView view(&f.tables, &f.journal, f.folder.path());
        view.resize(1000, 700);
        const QString first = view.placeElement(KindRouter);
        const QString second = view.placeElement(KindText);
        view.canvas()->setSelectedName(second);
        // Created after the selection is set, the spy counts only the clearing that undo causes.
        QSignalSpy cleared(view.canvas(), &MapCanvas::selectionCleared);

        // The first undo takes back the latest placement, the selected text element, and clears
        // the selection with it.
        view.undo();
        QVERIFY(!f.tables.elementByName(second));
        QVERIFY(!view.canvas()->hasItem(second));
        QVERIFY(!view.canvas()->selectionActive());
        QCOMPARE(cleared.size(), 1);
        QVERIFY(f.journal.canUndo());

        view.undo();
        QCOMPARE(f.tables.elementCount(), 0);
        QVERIFY(!view.canvas()->hasItem(first));
        QVERIFY(!f.journal.canUndo());
        // No effect expected here, and the count stays 0.
        view.undo(); // nothing left: no effect
        QCOMPARE(f.tables.elementCount(), 0);
    }

    void undoBringsBackADeletedElementWithItsLinks()
    {
        CanvasFixture f;
        Element a = CanvasFixture::device(1, 0, 0);
        a.hostname = u"core"_qs;
        a.nadpis = CaptionRight;
        a.url = u"http://core"_qs;
        a.propojeIndex = 1;
        Element b = CanvasFixture::device(2, 300, 0);
        b.propojeIndex = 1;
        // Two links in opposite directions between elements 1 and 2; the leading 0 leaves the link
        // id unset.
        const Link out{0, 1, 2, LinkFibre, u"Gi0/1"_qs, u"Gi0/2"_qs};
        const Link in{0, 2, 1, LinkEtherChannel, u"Po1"_qs, u"Po2"_qs};
        QVERIFY(f.tables.replaceAll({a, b}, {out, in}));
        MapView view(&f.tables, &f.journal, f.folder.path());
        view.redrawMap();

        // The deletion is journalled first, while the element and its links are still in the
        // tables to be recorded.
        QVERIFY(f.journal.recordElementDeleted(f.tables, a.jmeno));
        f.tables.deleteElement(a.jmeno);
        view.redrawMap();
        QVERIFY(!view.canvas()->hasItem(a.jmeno));

        view.undo();
        // The element is looked up by host name, and the check that it comes back with id 1 proves
        // the original id is restored.
        const int id = f.tables.elementIdByHostname(u"core"_qs);
        QCOMPARE(id, 1);
        const Element back = *f.tables.elementById(id);
        QCOMPARE(back.nadpis, int(CaptionRight));
        QCOMPARE(back.url, a.url);
        QCOMPARE(QPoint(back.x, back.y), QPoint(0, 0));
        QVERIFY(view.canvas()->hasItem(back.jmeno));
        const QList<Link> links = f.tables.linksTouching(1);
        QCOMPARE(links.size(), 2);
        // Links are compared by content, without regard to order, because linksTouching returns
        // them in no asserted order.
        QVERIFY(links.at(0).sameContent(out) || links.at(1).sameContent(out));
        QVERIFY(links.at(0).sameContent(in) || links.at(1).sameContent(in));
        // The surviving neighbour's propojeIndex is still 1 after the restore.
        QCOMPARE(f.tables.elementById(2)->propojeIndex, 1);
    }
};

// QTEST_MAIN provides the application object these widget tests need.
QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
