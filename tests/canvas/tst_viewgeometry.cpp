/*
 * GUI-less tests of the canvas geometry helpers: converting map positions to screen positions
 * under zoom, scroll and the palette offset, picture visibility, caption placement, link pens, the
 * raster grid, scroll range, zoom commands, placement of new elements, searches for free spots,
 * and decoding of stored texts. Each helper is a free function or a small value type, so the cases
 * pass a ViewState or plain numbers and compare the returned points, sizes and strings.
 */
#include "canvas/FreeSpots.h"
#include "canvas/ViewGeometry.h"

#include <QLocale>
#include <QTest>

using namespace velmora;

class ViewGeometryTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The C locale makes number formatting in status texts such as "115.4%" use a dot whatever the
    // system locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void screenPosition_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("scrollX");
        QTest::addColumn<int>("scrollY");
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QPoint>("map");
        QTest::addColumn<QPoint>("screen");
        QTest::addColumn<int>("size");
        QTest::newRow("origin 100 %") << 1.0 << 0 << 0 << true << QPoint(0, 0) << QPoint(100, 0) << 70;
        QTest::newRow("origin 200 %") << 2.0 << 0 << 0 << true << QPoint(0, 0) << QPoint(100, 0) << 140;
        QTest::newRow("palette hidden") << 1.0 << 0 << 0 << false << QPoint(0, 0) << QPoint(0, 0) << 70;
        // At 100 % one scroll step is 70 map units: 200 − 70 = 130, plus the 100-pixel palette on
        // x gives 230.
        QTest::newRow("scroll 1 at 100 %") << 1.0 << 1 << 1 << true << QPoint(200, 200) << QPoint(230, 130) << 70;
        QTest::newRow("scroll 1 at 200 %") << 2.0 << 1 << 1 << true << QPoint(200, 200) << QPoint(465, 365) << 140;
        // At 30 %, 100 × 0.3 = 30, so x is 130 and a 70-unit picture is 21 pixels.
        QTest::newRow("30 %") << 0.3 << 0 << 0 << true << QPoint(100, 100) << QPoint(130, 30) << 21;
        // Three steps move 210 units: 5 − 210 + 100 = −105, left of the window.
        QTest::newRow("truncates toward zero") << 1.0 << 3 << 0 << true << QPoint(5, 0) << QPoint(-105, 0) << 70;
    }
    void screenPosition()
    {
        QFETCH(double, zoom);
        QFETCH(int, scrollX);
        QFETCH(int, scrollY);
        QFETCH(bool, palette);
        QFETCH(QPoint, map);
        QFETCH(QPoint, screen);
        QFETCH(int, size);
        // Fields in order are zoom, horizontal scroll, vertical scroll and whether the palette is
        // shown.
        ViewState view{zoom, scrollX, scrollY, palette};
        QCOMPARE(QPoint(ScreenX(view, map.x()), ScreenY(view, map.y())), screen);
        QCOMPARE(S70(zoom), size);
        // Links start at the picture's centre: 35 map units in, 70 pixels at 200 %.
        QCOMPARE(ScreenX(view, map.x() + 35) - ScreenX(view, map.x()), S35(zoom));
    }

    void visibilityUnderPalette()
    {
        ViewState view;
        QVERIFY(!isElementVisible(view, -1, 0)); // ScreenX 99
        QVERIFY(isElementVisible(view, 0, 0));   // ScreenX 100
        QVERIFY(!isElementVisible(view, 0, -1)); // top above the window
        // Without the palette, x 0 lies on the window's left edge, and −1 falls just outside it.
        view.paletteShown = false;
        QVERIFY(isElementVisible(view, 0, 0));
        QVERIFY(!isElementVisible(view, -1, 0));
    }

    void captions_data()
    {
        QTest::addColumn<int>("nadpis");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("host");
        QTest::addColumn<QPoint>("ip");
        // Picture at 300,100, host name 40 px wide, IP 61 px wide.
        QTest::newRow("above") << 0 << 1.0 << QPoint(315, 65) << QPoint(305, 80);
        QTest::newRow("right") << 1 << 1.0 << QPoint(405, 120) << QPoint(405, 135);
        QTest::newRow("below") << 2 << 1.0 << QPoint(315, 170) << QPoint(305, 185);
        // On the left, each caption ends 70 pixels before the picture: 300 − 70 − 40 = 190 and 300
        // − 70 − 61 = 169.
        QTest::newRow("left") << 3 << 1.0 << QPoint(190, 120) << QPoint(169, 135);
        // At 200 % the picture is 140 pixels, so centring gives 350 and "below" starts at 100 +
        // 140 = 240.
        QTest::newRow("below 200 %") << 2 << 2.0 << QPoint(350, 240) << QPoint(340, 255);
        QTest::newRow("above 200 %: pixel offsets do not scale") << 0 << 2.0 << QPoint(350, 65) << QPoint(340, 80);
    }
    void captions()
    {
        QFETCH(int, nadpis);
        QFETCH(double, zoom);
        QFETCH(QPoint, host);
        QFETCH(QPoint, ip);
        CaptionPlacement placement;
        // Returns true and fills the placement for caption kinds 0 to 3.
        QVERIFY(captionPlacement(nadpis, 300, 100, zoom, 40, 61, &placement));
        QCOMPARE(placement.hostname, host);
        QCOMPARE(placement.ip, ip);
    }
    void textElementHasNoCaptions()
    {
        CaptionPlacement placement;
        // Caption kind 10 produces no placement and returns false.
        QVERIFY(!captionPlacement(10, 300, 100, 1.0, 40, 61, &placement));
    }

    void linkPens()
    {
        // The link type code picks the pen: 0 black, 10 red, 20 blue dotted, 30 dashed and 3 wide,
        // and an unknown code such as 77 solid.
        QCOMPARE(linkPen(0).colour, QColor(Qt::black));
        QCOMPARE(linkPen(10).colour, QColor(Qt::red));
        QCOMPARE(linkPen(20).colour, QColor(Qt::blue));
        QCOMPARE(linkPen(20).style, Qt::DotLine);
        QCOMPARE(linkPen(30).style, Qt::DashLine);
        QCOMPARE(linkPen(77).style, Qt::SolidLine);
        QCOMPARE(linkPen(30).width, 3);
    }

    void rasterIsFixedToTheWindow()
    {
        // Points 70 pixels apart from x 110 to 810 give 11 columns; y 0, 70 and 140 give 3 rows.
        const QList<QPoint> points = rasterPoints(1.0, 100, 700, 140);
        QCOMPARE(points.size(), 11 * 3);
        QCOMPARE(points.first(), QPoint(110, 0));
        QCOMPARE(points.last(), QPoint(810, 140));
    }

    void scrollRange()
    {
        QCOMPARE(scrollMaximum(1.0), 35);
        QCOMPARE(scrollMaximum(2.0), 85);
        QCOMPARE(scrollMaximum(0.3), 0);
    }

    void zoomCommands_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("command");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("redraw");
        QTest::addColumn<bool>("scrollRange");
        QTest::addColumn<QString>("status");
        const int in = int(ZoomCommand::ZoomIn), out = int(ZoomCommand::ZoomOut);
        const int fwd = int(ZoomCommand::WheelForward), back = int(ZoomCommand::WheelBack);
        // Menu commands change zoom by 0.1 within 0.3 to 2.0; at a limit nothing is redrawn, but
        // the scroll range is still updated.
        QTest::newRow("+ from 100") << 1.0 << in << 1.1 << true << true << u"Zoom: 110%"_qs;
        QTest::newRow("+ at limit") << 2.0 << in << 2.0 << false << true << u"Zoom: 200%"_qs;
        QTest::newRow("- at limit") << 0.3 << out << 0.3 << false << true << u"Zoom: 30%"_qs;
        QTest::newRow("- from 100") << 1.0 << out << 0.9 << true << true << u"Zoom: 90%"_qs;
        QTest::newRow("+ clamps a settings value") << 1.95 << in << 2.0 << true << true << u"Zoom: 200%"_qs;
        QTest::newRow("wheel forward") << 1.0 << fwd << 1.1 << true << true << u"Zoom: 110%"_qs;
        // At a limit the wheel neither redraws nor touches the scroll range.
        QTest::newRow("wheel at limit") << 2.0 << fwd << 2.0 << false << false << u"Zoom: 200%"_qs;
        QTest::newRow("wheel back at limit") << 0.3 << back << 0.3 << false << false << u"Zoom: 30%"_qs;
        // The wheel status rounds to whole percent, while the menu prints 115.4.
        QTest::newRow("wheel rounds") << 1.254 << back << 1.154 << true << true << u"Zoom: 115%"_qs;
        QTest::newRow("menu prints digits") << 1.254 << out << 1.154 << true << true << u"Zoom: 115.4%"_qs;
    }
    void zoomCommands()
    {
        QFETCH(double, zoom);
        QFETCH(int, command);
        QFETCH(double, expected);
        QFETCH(bool, redraw);
        QFETCH(bool, scrollRange);
        QFETCH(QString, status);
        const ZoomStep step = applyZoomCommand(zoom, ZoomCommand(command));
        QCOMPARE(step.zoom, expected);
        QCOMPARE(step.redraw, redraw);
        QCOMPARE(step.updateScrollRange, scrollRange);
        QCOMPARE(step.statusText, status);
    }
    void zoomStepsLandOnRoundValues()
    {
        // Ten steps up from 1.0 must reach 2.0, and 17 steps down from there reach 0.3; QCOMPARE
        // on doubles is fuzzy.
        double zoom = 1.0;
        for (int i = 0; i < 10; ++i)
            zoom = applyZoomCommand(zoom, ZoomCommand::ZoomIn).zoom;
        QCOMPARE(zoom, 2.0);
        for (int i = 0; i < 17; ++i)
            zoom = applyZoomCommand(zoom, ZoomCommand::ZoomOut).zoom;
        QCOMPARE(zoomCommandStatusText(zoom), u"Zoom: 30%"_qs);
        QCOMPARE(scrollMaximum(zoom), 0);
    }

    void palettePlacementAt135x35()
    {
        ViewState view;
        // With no scroll, a palette placement lands at map 35,35, which draws at 135,35.
        QCOMPARE(palettePlacement(view), QPoint(35, 35));
        QCOMPARE(QPoint(ScreenX(view, 35), ScreenY(view, 35)), QPoint(135, 35));
        view.scrollX = 2;
        const QPoint placed = palettePlacement(view);
        // Scrolled two steps, the placement compensates with 35 + 2 × 70 = 175, so it still draws
        // at screen 135.
        QCOMPARE(placed, QPoint(175, 35));
        QCOMPARE(QPoint(ScreenX(view, placed.x()), ScreenY(view, placed.y())), QPoint(135, 35));
        view = ViewState{2.0, 3, 4, true};
        const QPoint zoomed = palettePlacement(view);
        QCOMPARE(ScreenX(view, zoomed.x()), 135);
        // At 200 % with scroll, the spot still draws at x 135, and y is 70, 35 scaled by the zoom.
        QCOMPARE(ScreenY(view, zoomed.y()), 70);
    }

    void autoPlacementRow()
    {
        ViewState view;
        // Each index moves 80 units right: 35, 115, 195.
        QCOMPARE(autoPlacement(view, 0), QPoint(35, 35));
        QCOMPARE(autoPlacement(view, 1), QPoint(115, 35));
        QCOMPARE(autoPlacement(view, 2), QPoint(195, 35));
        view.scrollX = 1;
        // Scroll is offset, so index 1 draws at 215, the same as unscrolled.
        QCOMPARE(ScreenX(view, autoPlacement(view, 1).x()), 215);
    }

    // Rows from the origin wrap before the right edge and step over boxes already taken.
    void freeSpotsInRows()
    {
        // One element sits at the origin, another half over the third spot of the first row.
        FreeSpots spots({QRect(35, 35, 70, 70), QRect(200, 60, 70, 70)});
        QList<QPoint> placed;
        for (int i = 0; i < 5; ++i)
            placed.append(spots.nextInRows(QPoint(35, 35), 400));
        // Four columns fit in 35..400: 35, 115, 195, 275; the first and third are taken.
        QCOMPARE(placed, (QList<QPoint>{{115, 35}, {275, 35}, {35, 135}, {115, 135}, {195, 135}}));
        // Each spot handed out is then counted as taken.
        for (const QPoint &spot : std::as_const(placed))
            QVERIFY(!spots.isFree(spot));
    }

    // A palette click goes to the free spot nearest the visible top-left; a second one goes beside it.
    void freeSpotNearestTheOrigin()
    {
        // An occupied box far outside the search area blocks nothing.
        FreeSpots spots({QRect(-100, -100, 70, 70)});
        QCOMPARE(spots.nearestTo(QPoint(35, 35), 1000), QPoint(35, 35));
        QCOMPARE(spots.nearestTo(QPoint(35, 35), 1000), QPoint(115, 35));
        QCOMPARE(spots.nearestTo(QPoint(35, 35), 1000), QPoint(35, 135));
        // A view narrower than two boxes goes down instead.
        FreeSpots narrow({QRect(35, 35, 70, 70)});
        // At a width of 120 a second box cannot fit in the row, so the next spot is below.
        QCOMPARE(narrow.nearestTo(QPoint(35, 35), 120), QPoint(35, 135));
    }

    void storedTexts()
    {
        // In host names ¬ becomes a space and | stays; in text labels | becomes a line break.
        QCOMPARE(hostnameCaption(u"core¬sw|1"_qs), u"core sw|1"_qs);
        QCOMPARE(textLabelCaption(u"first¬line|second"_qs), u"first line\nsecond"_qs);
        // An empty or non-numeric size falls back to 16.
        QCOMPARE(textLabelFontSize(QString()), 16);
        QCOMPARE(textLabelFontSize(u"24"_qs), 24);
        QCOMPARE(textLabelFontSize(u"big"_qs), 16);
    }
};

// Only plain functions are tested, so no GUI application is needed.
QTEST_GUILESS_MAIN(ViewGeometryTest)
#include "tst_viewgeometry.moc"
