/*
 * Checks the pure geometry behind dragging and nudging a selection on the map canvas: where a
 * dropped box lands, how screen and map coordinates convert back and forth, how a press-release
 * drag becomes scroll steps, and how arrow keys move an item. Each data-driven slot pairs with a
 * _data table whose rows QTest feeds in one at a time. viewOf builds the ViewState that every call
 * takes from zoom, scroll and palette visibility.
 */
#include "canvas/SelectionDrag.h"

#include <QTest>

using namespace velmora;

namespace {

// Sets zoom, scroll and palette visibility; any other ViewState member keeps its default value.
ViewState viewOf(double zoom, int scrollX, int scrollY, bool palette)
{
    ViewState view;
    view.zoom = zoom;
    view.scrollX = scrollX;
    view.scrollY = scrollY;
    view.paletteShown = palette;
    return view;
}

} // namespace

class TestSelectionDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropPositionCentresTheBoxOnTheDropPoint_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("scrollX");
        QTest::addColumn<int>("scrollY");
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QPoint>("drop");
        QTest::addColumn<QPoint>("expected");
        // At 100 % with no scroll, the expected top-left is the drop point less the 35-pixel half
        // of the 70-pixel box, and less 100 more when the palette is shown: 500 − 35 − 100 = 365,
        // 300 − 35 = 265.
        QTest::newRow("100 %, palette shown") << 1.0 << 0 << 0 << true << QPoint(500, 300) << QPoint(365, 265);
        QTest::newRow("100 %, palette hidden") << 1.0 << 0 << 0 << false << QPoint(500, 300) << QPoint(465, 265);
        // By that rule (110, 10) would land at (−25, −25), so both axes clamp to 0; the next row
        // clamps only x.
        QTest::newRow("negative clamps to 0") << 1.0 << 0 << 0 << true << QPoint(110, 10) << QPoint(0, 0);
        QTest::newRow("only x clamps") << 1.0 << 0 << 0 << true << QPoint(120, 300) << QPoint(0, 265);
        QTest::newRow("200 %, scrolled one step") << 2.0 << 1 << 1 << true << QPoint(500, 300) << QPoint(182, 132);
        QTest::newRow("50 %, scrolled right") << 0.5 << 2 << 0 << true << QPoint(300, 100) << QPoint(925, 165);
        // Map coordinates truncate before the half box is taken off: 101 / 0.3 ≈ 336.7 becomes
        // 336, and 336 − 35 = 301; 77 / 0.3 ≈ 256.7 gives 256 − 35 = 221.
        QTest::newRow("30 %, truncation") << 0.3 << 0 << 0 << false << QPoint(101, 77) << QPoint(301, 221);
    }
    void dropPositionCentresTheBoxOnTheDropPoint()
    {
        QFETCH(double, zoom);
        QFETCH(int, scrollX);
        QFETCH(int, scrollY);
        QFETCH(bool, palette);
        QFETCH(QPoint, drop);
        QFETCH(QPoint, expected);
        const std::optional<QPoint> position = dropPosition(viewOf(zoom, scrollX, scrollY, palette), drop);
        // A drop can be refused, so the optional must hold a value before it is compared.
        QVERIFY(position);
        QCOMPARE(*position, expected);
    }

    void refusedDropStoresNothing()
    {
        const ViewState view = viewOf(1.0, 0, 0, true);
        // These three points are refused outright, unlike (110, 10) above, which still yields a
        // clamped position.
        QVERIFY(!dropPosition(view, QPoint(0, 0)));
        QVERIFY(!dropPosition(view, QPoint(250, 0)));
        QVERIFY(!dropPosition(view, QPoint(0, 250)));
    }

    void dropThenDrawLandsTheCentreUnderTheMouse()
    {
        const ViewState view = viewOf(1.0, 3, 2, true);
        const QPoint drop(640, 410);
        const QPoint position = *dropPosition(view, drop);
        // The stored top-left, drawn back to the screen plus the half box, must return the exact
        // drop point at this zoom and scroll.
        QCOMPARE(QPoint(ScreenX(view, position.x()) + 35, ScreenY(view, position.y()) + 35), drop);
    }

    // Status panel 1 reads back the map position that is drawn under the mouse, at every zoom and scroll.
    void mapPositionUnderTheMouse_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("scroll");
        QTest::addColumn<bool>("palette");
        QTest::addColumn<QPoint>("map");
        QTest::newRow("100 %") << 1.0 << QPoint(0, 0) << true << QPoint(150, 40);
        QTest::newRow("100 %, no palette") << 1.0 << QPoint(0, 0) << false << QPoint(250, 40);
        QTest::newRow("200 % scrolled 2 steps") << 2.0 << QPoint(2, 0) << true << QPoint(235, 60);
        QTest::newRow("200 % scrolled both ways") << 2.0 << QPoint(1, 2) << true << QPoint(110, 90);
        QTest::newRow("50 % scrolled") << 0.5 << QPoint(3, 1) << true << QPoint(900, 300);
    }
    void mapPositionUnderTheMouse()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, scroll);
        QFETCH(bool, palette);
        QFETCH(QPoint, map);
        const ViewState view = viewOf(zoom, scroll.x(), scroll.y(), palette);
        QCOMPARE(mapPositionAt(view, QPoint(ScreenX(view, map.x()), ScreenY(view, map.y()))), map);
    }

    void pressReleaseScrollSteps_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QPoint>("steps");
        QTest::newRow("two steps right") << 1.0 << QPoint(140, 0) << QPoint(2, 0);
        // At 100 % a step is 70 pixels. 35 is exactly half and rounds to the even 0, 105 is 1.5
        // and rounds to 2, and the sign of the movement carries into the step.
        QTest::newRow("half a step rounds to even 0") << 1.0 << QPoint(35, -35) << QPoint(0, 0);
        QTest::newRow("one and a half rounds to 2") << 1.0 << QPoint(105, -105) << QPoint(2, -2);
        QTest::newRow("just under half") << 1.0 << QPoint(34, 0) << QPoint(0, 0);
        QTest::newRow("200 %: pixels count at half") << 2.0 << QPoint(70, 35) << QPoint(1, 0);
        QTest::newRow("50 %: 70 pixels are a step") << 0.5 << QPoint(0, 70) << QPoint(0, 1);
    }
    void pressReleaseScrollSteps()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, moved);
        QFETCH(QPoint, steps);
        const QPoint press(400, 300);
        // The press point stays at (400, 300) in every row, so each row varies only the movement.
        QCOMPARE(velmora::pressReleaseScrollSteps(zoom, press, press + moved), steps);
    }

    void arrowEdgeTests_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("itemTopLeft");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QPoint>("delta");
        const auto key = [](ArrowKey k) { return int(k); };
        // With the palette shown, x = 100 is the palette edge, so a left move there is refused
        // while 101 still moves by the full 3.
        QTest::newRow("left at the palette edge") << key(ArrowKey::Left) << QPoint(100, 50) << false << QPoint();
        QTest::newRow("left one pixel in") << key(ArrowKey::Left) << QPoint(101, 50) << true << QPoint(-3, 0);
        QTest::newRow("up at the top") << key(ArrowKey::Up) << QPoint(300, 0) << false << QPoint();
        QTest::newRow("up below the top") << key(ArrowKey::Up) << QPoint(300, 1) << true << QPoint(0, -3);
        // At 929 the box's right side is at 999, inside the 1000-wide view, and the row expects
        // the 3-pixel step to be taken even though the box then reaches 1002.
        QTest::newRow("right inside") << key(ArrowKey::Right) << QPoint(929, 50) << true << QPoint(3, 0);
        QTest::newRow("right at the edge") << key(ArrowKey::Right) << QPoint(930, 50) << false << QPoint();
        QTest::newRow("down inside") << key(ArrowKey::Down) << QPoint(300, 529) << true << QPoint(0, 3);
        QTest::newRow("down at the edge") << key(ArrowKey::Down) << QPoint(300, 530) << false << QPoint();
    }
    void arrowEdgeTests()
    {
        QFETCH(int, key);
        QFETCH(QPoint, itemTopLeft);
        QFETCH(bool, accepted);
        QFETCH(QPoint, delta);
        const ArrowMove move =
            arrowMove(ArrowKey(key), 3, QRect(itemTopLeft, QSize(70, 70)), QSize(1000, 600), viewOf(1.0, 0, 0, true));
        QCOMPARE(move.accepted, accepted);
        QCOMPARE(move.delta, delta);
    }

    void nudgeNeverLeavesTheMap()
    {
        QCOMPARE(nudgedPosition(QPoint(10, 10), QPoint(-3, 0)), QPoint(7, 10));
        // Each axis clamps at 0 on its own: 2 − 3 stops at 0 while y stays 5.
        QCOMPARE(nudgedPosition(QPoint(2, 5), QPoint(-3, 0)), QPoint(0, 5));
        QCOMPARE(nudgedPosition(QPoint(2, 1), QPoint(0, -4)), QPoint(2, 0));
    }

    void countsAreKeptPerKeyUntilReset()
    {
        ArrowCounts counts;
        counts.press(ArrowKey::Left);
        counts.press(ArrowKey::Left);
        counts.press(ArrowKey::Up);
        QCOMPARE(counts.count(ArrowKey::Left), 2);
        QCOMPARE(counts.count(ArrowKey::Up), 1);
        // Resetting one key leaves the counts of the other keys untouched.
        counts.reset(ArrowKey::Left);
        QCOMPARE(counts.count(ArrowKey::Left), 0);
        QCOMPARE(counts.count(ArrowKey::Up), 1);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestSelectionDrag)
#include "test_selection_drag.moc"
