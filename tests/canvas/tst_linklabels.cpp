/*
 * Checks the window-free helpers behind link labels: where the interface names at one end of a
 * link are placed around an element's box, how long interface names are shortened, the distance
 * from a point to a segment, and the tooltip text of a link. Every slot is data-driven: its _data
 * slot declares typed columns and rows, and the slot fetches them by name and compares against one
 * helper call. endAt builds the single kind of end the placement slots share, and distanceToLine
 * gives an independent check of where a placed name lies.
 */
#include "canvas/LinkHover.h"
#include "canvas/LinkLabelPlacement.h"
#include "canvas/ViewGeometry.h"

#include <QLineF>
#include <QTest>

#include <cmath>

using namespace velmora;
using namespace Qt::StringLiterals;

// Lets LinkEndText be a column type and a QFETCH target in the tooltip rows.
Q_DECLARE_METATYPE(velmora::LinkEndText)

namespace {

using Rects = QList<QRect>;
using Sizes = QList<QSize>;

// An element's 70 x 70 box at this zoom with its top-left corner at 100,100, and the centre its lines start at.
LinkLabelEnd endAt(double zoom, const Sizes &labels, const Rects &captions = {})
{
    LinkLabelEnd end;
    // At zoom 1 the box covers x and y 100 to 169, so a name 2 pixels clear on the right starts at
    // 172, as the "right" row expects.
    end.box = QRect(100, 100, S70(zoom), S70(zoom));
    // Rows give the other end as this centre plus a step, for example 135,135 plus 300,0 gives
    // 435,135.
    end.centre = QPoint(100 + S35(zoom), 100 + S35(zoom));
    end.keepClear = captions;
    end.labels = labels;
    return end;
}

double distanceToLine(const QPointF &point, const QPointF &a, const QPointF &b)
{
    // Distance to the whole infinite line through a and b, not clamped to the segment, so it shows
    // only that a name's centre lies along its line's direction.
    const QLineF line(a, b);
    // Cross product of the two vectors over the line's length; for 50,3 against 0,0 to 100,0 that
    // is |100 × (0 − 3) − (−50) × 0| / 100 = 3.
    return std::abs((b.x() - a.x()) * (a.y() - point.y()) - (a.x() - point.x()) * (b.y() - a.y())) / line.length();
}

} // namespace

class LinkLabelsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Worked examples: 40 x 16 labels, 2 pixels clear of the box and the captions, 10 clear of each other.
    void placement_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("other");
        QTest::addColumn<Sizes>("labels");
        QTest::addColumn<Rects>("captions");
        QTest::addColumn<Rects>("expected");
        const Sizes one{QSize(40, 16)};
        // The 16-pixel label is centred on y 135, so its top is 135 − 8 = 127.
        QTest::newRow("right") << 1.0 << QPoint(435, 135) << one << Rects{} << Rects{QRect(172, 127, 40, 16)};
        // Mirrors "right": the label spans 58 to 97, leaving pixels 98 and 99 clear of the box at
        // 100.
        QTest::newRow("left") << 1.0 << QPoint(-165, 135) << one << Rects{} << Rects{QRect(58, 127, 40, 16)};
        QTest::newRow("down") << 1.0 << QPoint(135, 435) << one << Rects{} << Rects{QRect(115, 172, 40, 16)};
        QTest::newRow("up") << 1.0 << QPoint(135, -165) << one << Rects{} << Rects{QRect(115, 82, 40, 16)};
        // A diagonal keeps the label's centre on the line: 180,180 lies on the line from 135,135
        // towards 435,435.
        QTest::newRow("down right") << 1.0 << QPoint(435, 435) << one << Rects{} << Rects{QRect(160, 172, 40, 16)};
        QTest::newRow("up left") << 1.0 << QPoint(-165, -165) << one << Rects{} << Rects{QRect(70, 82, 40, 16)};
        // At 200 % the box ends at 239 and the centre is 170,170, so the name starts at 242 with
        // top 162.
        QTest::newRow("200 % right") << 2.0 << QPoint(900, 170) << one << Rects{} << Rects{QRect(242, 162, 40, 16)};
        // At 30 % the expected rect puts the box's right edge at 121 and its centre row at 110, 8
        // above the top 102.
        QTest::newRow("30 % right") << 0.3 << QPoint(400, 110) << one << Rects{} << Rects{QRect(123, 102, 40, 16)};
        // A caption below the picture: a link going down has its name past both caption lines.
        const Rects below{QRect(115, 170, 40, 15), QRect(120, 185, 30, 15)};
        // The captions end at y 199, so the name starts at 202, the same 2-pixel clearance as from
        // the box.
        QTest::newRow("down past captions")
            << 1.0 << QPoint(135, 435) << one << below << Rects{QRect(115, 202, 40, 16)};
        // A sideways name at y 127 to 142 is above the captions, which start at y 170, so they do
        // not move it.
        QTest::newRow("right beside captions")
            << 1.0 << QPoint(435, 135) << one << below << Rects{QRect(172, 127, 40, 16)};
        // The second name follows the first after a 10-pixel gap: 172 + 40 + 10 = 222.
        QTest::newRow("two parallel links") << 1.0 << QPoint(435, 135) << Sizes{QSize(40, 16), QSize(30, 16)} << Rects{}
                                            << Rects{QRect(172, 127, 40, 16), QRect(222, 127, 30, 16)};
        // With the other end on the centre there is no direction, and the result matches the
        // "right" row.
        QTest::newRow("both ends on one spot")
            << 1.0 << QPoint(135, 135) << one << Rects{} << Rects{QRect(172, 127, 40, 16)};
    }
    void placement()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, other);
        QFETCH(Sizes, labels);
        QFETCH(Rects, captions);
        QFETCH(Rects, expected);
        QCOMPARE(linkLabelRects(endAt(zoom, labels, captions), other), expected);
    }

    // Beside a steep line the name touches its line from the right (from the left for a line moved left), past
    // the captions, so it does not read as one more caption line; a flat line keeps it across.
    void besideSteepLines_data()
    {
        QTest::addColumn<QPoint>("other");
        QTest::addColumn<QPointF>("shift");
        QTest::addColumn<QRect>("expected");
        const QPointF none;
        // The name's left edge at x 136 sits against the vertical line at x 135, and its top 202
        // clears the captions as in "down past captions".
        QTest::newRow("down") << QPoint(135, 435) << none << QRect(136, 202, 40, 16);
        QTest::newRow("up") << QPoint(135, -165) << none << QRect(136, 82, 40, 16);
        // With the line moved to x 131 the name switches sides and ends left of it, right edge at
        // 129.
        QTest::newRow("down, line moved left") << QPoint(135, 435) << QPointF(-4, 0) << QRect(90, 202, 40, 16);
        // Moving a flat line down 4 moves the centred name down 4, from top 127 to 131.
        QTest::newRow("right stays across") << QPoint(435, 135) << QPointF(0, 4) << QRect(172, 131, 40, 16);
    }
    void besideSteepLines()
    {
        QFETCH(QPoint, other);
        QFETCH(QPointF, shift);
        QFETCH(QRect, expected);
        LinkLabelEnd end = endAt(1.0, {QSize(40, 16)}, {QRect(115, 170, 40, 15), QRect(120, 185, 30, 15)});
        end.besideSteepLines = true;
        end.shifts = {shift};
        QCOMPARE(linkLabelRects(end, other), Rects{expected});
    }

    void abbreviation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Gi") << u"GigabitEthernet1/0/1"_s << u"Gi1/0/1"_s;
        // TenGigabitEthernet contains GigabitEthernet, so the longer form has to win.
        QTest::newRow("Te before Gi") << u"TenGigabitEthernet1/1/1"_s << u"Te1/1/1"_s;
        QTest::newRow("Fa, any case") << u"fastethernet0/24"_s << u"Fa0/24"_s;
        QTest::newRow("Po") << u"Port-channel12"_s << u"Po12"_s;
        QTest::newRow("space before the number") << u"Vlan 10"_s << u"Vl10"_s;
        QTest::newRow("Twe") << u"TwentyFiveGigE1/0/1"_s << u"Twe1/0/1"_s;
        QTest::newRow("already short") << u"Gi0/1"_s << u"Gi0/1"_s;
        // A known word not followed by a number stays whole.
        QTest::newRow("not a port") << u"Ethernets"_s << u"Ethernets"_s;
        QTest::newRow("unknown") << u"wlan0"_s << u"wlan0"_s;
    }
    void abbreviation()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(abbreviatedInterfaceName(name), expected);
    }

    // Every direction, both orders of the pair, every zoom and three parallel links: each name sits on its line,
    // just outside the box or its captions, and covers neither them nor another name.
    void placementKeepsClear_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("step");
        QTest::addColumn<bool>("withCaptions");
        // Besides the axes and diagonals, two steps, 300,80 and −80,300, give shallow and steep
        // lines.
        const QList<QPoint> steps{{300, 0},   {-300, 0},    {0, 300},  {0, -300},
                                  {300, 300}, {-300, -300}, {300, 80}, {-80, 300}};
        for (const double zoom : {0.3, 1.0, 2.0}) {
            for (const QPoint &step : steps) {
                for (const bool withCaptions : {false, true}) {
                    // 3 zooms × 8 steps × 2 caption settings give 48 rows, each named after its
                    // values.
                    QTest::addRow("%g, %d,%d%s", zoom, step.x(), step.y(), withCaptions ? ", captions" : "")
                        << zoom << step << withCaptions;
                }
            }
        }
    }
    void placementKeepsClear()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, step);
        QFETCH(bool, withCaptions);
        const int s70 = S70(zoom);
        // Two captions centred under the box, the second directly below the first.
        const Rects captions = withCaptions ? Rects{QRect(100 + S35(zoom) - 30, 100 + s70, 60, 15),
                                                    QRect(100 + S35(zoom) - 25, 100 + s70 + 15, 50, 15)}
                                            : Rects{};
        const LinkLabelEnd end = endAt(zoom, {QSize(44, 16), QSize(90, 16), QSize(20, 16)}, captions);
        const QPoint other = end.centre + step;
        const Rects rects = linkLabelRects(end, other);
        QCOMPARE(rects.size(), 3);
        Rects taken = captions;
        taken.append(end.box);
        bool touchesSomething = false;
        for (const QRect &rect : rects) {
            // One pixel of tolerance lets rounding to whole pixels pass.
            QVERIFY(distanceToLine(QRectF(rect).center(), end.centre, other) <= 1.0);
            for (const QRect &obstacle : std::as_const(taken)) {
                // Growing the name by one pixel on each side checks that at least a one-pixel gap
                // remains around every obstacle.
                QVERIFY2(!rect.adjusted(-1, -1, 1, 1).intersects(obstacle), "a name covers something");
                // Only the first name must lie within 3 pixels of the box or a caption; the others
                // follow it along the line.
                if (&rect == &rects.first() && rect.adjusted(-3, -3, 3, 3).intersects(obstacle))
                    touchesSomething = true;
            }
            // Walks the list up to the current element by address, so each pair of names is
            // checked once.
            for (const QRect *before = rects.constData(); before != &rect; ++before) {
                // Allows one pixel less than LinkLabelSpacing between names.
                const int apart = LinkLabelSpacing - 1;
                QVERIFY2(!rect.adjusted(-apart, -apart, apart, apart).intersects(*before), "names run together");
            }
        }
        QVERIFY2(touchesSomething, "the first name is not just outside");
        // The same pair seen from the other end puts its names on the same line, mirrored.
        LinkLabelEnd mirrored = end;
        mirrored.centre = other;
        // Box and captions move by the same step, so the pair sits just as it did, seen from the
        // other end.
        mirrored.box = end.box.translated(step);
        mirrored.keepClear.clear();
        for (const QRect &caption : captions)
            mirrored.keepClear.append(caption.translated(step));
        const Rects back = linkLabelRects(mirrored, end.centre);
        QCOMPARE(back.size(), 3);
        // For the mirrored end only the name count and clearance from its own box are checked.
        for (const QRect &rect : back)
            QVERIFY(!rect.intersects(mirrored.box));
    }

    void distance_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("on the line") << QPointF(50, 0) << QPointF(0, 0) << QPointF(100, 0) << 0.0;
        QTest::newRow("beside the middle") << QPointF(50, 3) << QPointF(0, 0) << QPointF(100, 0) << 3.0;
        // Past the end the nearest point is the end 100,0, so the distance is the 3-4-5
        // hypotenuse.
        QTest::newRow("past the end") << QPointF(104, 3) << QPointF(0, 0) << QPointF(100, 0) << 5.0;
        QTest::newRow("before the start") << QPointF(-3, -4) << QPointF(0, 0) << QPointF(100, 0) << 5.0;
        QTest::newRow("reversed") << QPointF(50, -3) << QPointF(100, 0) << QPointF(0, 0) << 3.0;
        // The line y = x is 10 / √2 = √50 from 0,10.
        QTest::newRow("diagonal") << QPointF(0, 10) << QPointF(0, 0) << QPointF(10, 10) << std::sqrt(50.0);
        // A segment of one point gives the plain distance to that point.
        QTest::newRow("one point") << QPointF(3, 4) << QPointF(0, 0) << QPointF(0, 0) << 5.0;
    }
    void distance()
    {
        QFETCH(QPointF, point);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(double, expected);
        // Compares with a tolerance, since the expected values are floating point.
        QVERIFY(std::abs(distanceToSegment(point, a, b) - expected) < 1e-9);
    }

    void toolTipText_data()
    {
        QTest::addColumn<LinkEndText>("local");
        QTest::addColumn<LinkEndText>("remote");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("expected");
        QTest::newRow("copper") << LinkEndText{u"core1"_s, u"Gi0/1"_s} << LinkEndText{u"sw2"_s, u"Fa0/24"_s} << 0
                                << QStringLiteral("core1 (Gi0/1) – sw2 (Fa0/24)\nMetalika");
        QTest::newRow("fibre") << LinkEndText{u"a"_s, u"x"_s} << LinkEndText{u"b"_s, u"y"_s} << 10
                               << QStringLiteral("a (x) – b (y)\nOptika");
        QTest::newRow("wireless") << LinkEndText{u"a"_s, u"x"_s} << LinkEndText{u"b"_s, u"y"_s} << 20
                                  << QStringLiteral("a (x) – b (y)\nBezdrát");
        QTest::newRow("EtherChannel") << LinkEndText{u"a"_s, u"Po1"_s} << LinkEndText{u"b"_s, u"Po2"_s} << 30
                                      << QStringLiteral("a (Po1) – b (Po2)\nEtherChannel");
        // Kind 40 has no word and is shown as its number; an empty hostname gives a placeholder,
        // an empty interface drops its parentheses, and "¬" in the hostname comes out as a space.
        QTest::newRow("no names, unknown kind") << LinkEndText{QString(), QString()} << LinkEndText{u"dc¬1"_s, {}} << 40
                                                << QStringLiteral("Nevyplněný hostname... – dc 1\n40");
    }
    void toolTipText()
    {
        QFETCH(LinkEndText, local);
        QFETCH(LinkEndText, remote);
        QFETCH(int, typ);
        QFETCH(QString, expected);
        QCOMPARE(linkToolTip(local, remote, typ), expected);
    }
};

// The helpers need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(LinkLabelsTest)
#include "tst_linklabels.moc"
