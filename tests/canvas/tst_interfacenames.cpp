#include "app/IniFile.h"
#include "canvas/LinkLabelPlacement.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "shell/MainWindow.h"
#include "tests/canvas/RecordingDevice.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// A router on the row y = 100 with its caption below the picture.
Element router(int id, int x, const QString &hostname)
{
    Element e = test::device(id, u"Pict%1"_s.arg(id, 16, 16, QLatin1Char('0')), KindRouter, hostname, {}, x, 100);
    e.nadpis = CaptionBelow;
    return e;
}

QAction *interfacesSwitch(MainWindow &window)
{
    return window.findChild<QAction *>(u"ShowInterfaces"_s);
}

// Two routers 300 map units apart on one row, joined by a fibre link and an EtherChannel owned by the other end.
// At 100 % with the palette shown their lines run along y = 135 from x = 235 to x = 535.
void drawTwoRouters(MainWindow &window)
{
    MapTables *tables = window.tables();
    QVERIFY(tables->appendElement(router(1, 100, u"core1"_s)));
    QVERIFY(tables->appendElement(router(2, 400, u"<b>sw2</b>"_s)));
    QVERIFY(tables->appendLink(test::link(1, 2, LinkFibre, u"Gi0/1"_s, u"Fa0/24"_s)) > 0);
    QVERIFY(tables->appendLink(test::link(2, 1, LinkEtherChannel, u"Po2"_s, u"Po1"_s)) > 0);
    window.mapView()->redrawMap();
}

QImage renderMap(MapCanvas *canvas)
{
    QImage image(900, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    canvas->paintMap(painter, image.size());
    return image;
}

// Dark pixels of the rect away from the band of the two lines, 4 pixels above and below y = 135: only letters
// make those.
int letterPixels(const QImage &image, const QRect &rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (std::abs(y - 131) <= 2 || std::abs(y - 139) <= 2)
            continue;
        for (int x = rect.left(); x <= rect.right(); ++x)
            dark += QColor(image.pixel(x, y)).lightness() < 100;
    }
    return dark;
}

QString toolTipAt(MapCanvas *canvas, const QPoint &point)
{
    // A tip fades out a moment after it is hidden.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return u"(the previous tip stays)"_s;
    QHelpEvent help(QEvent::ToolTip, point, canvas->mapToGlobal(point));
    QCoreApplication::sendEvent(canvas, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class InterfaceNamesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switchIsOffByDefaultAndKeptInSettings()
    {
        test::ProgramFolder folder;
        test::ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            QAction *item = interfacesSwitch(window);
            QVERIFY(item);
            QVERIFY(item->isCheckable());
            QVERIFY(!item->isChecked());
            QVERIFY(!window.mapView()->canvas()->view().showInterfaces);
            item->trigger();
            QVERIFY(window.mapView()->canvas()->view().showInterfaces);
            window.close();
        }
        IniFile ini(folder.filePath(u"settings.ini"_s));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"Main"_s, u"rozhrani"_s), u"1"_s);
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            QVERIFY(interfacesSwitch(window)->isChecked());
            QVERIFY(window.mapView()->canvas()->view().showInterfaces);
            interfacesSwitch(window)->trigger();
            window.close();
        }
        QVERIFY(ini.load());
        QCOMPARE(ini.value(u"Main"_s, u"rozhrani"_s), u"0"_s);
        QVERIFY(prompts.messages.isEmpty());
    }

    // With the switch on, the names at core1's end are painted, black on white over the lines, where the
    // placement puts them; with it off the lines run through that place bare.
    void namesArePaintedAtTheirPlace()
    {
        test::ProgramFolder folder;
        test::ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        drawTwoRouters(window);
        MapCanvas *canvas = window.mapView()->canvas();
        const QFontMetrics metrics(canvas->font());
        LinkLabelEnd core1;
        core1.centre = QPoint(235, 135);
        core1.box = QRect(200, 100, 70, 70);
        for (const QString &name : {u"Gi0/1"_s, u"Po1"_s})
            core1.labels.append(QSize(metrics.horizontalAdvance(name) + 2 * LinkLabelPadding, metrics.height()));
        // The two links are drawn apart, each name on its own line.
        core1.shifts = {QPointF(0, -4), QPointF(0, 4)};
        const QList<QRect> places = linkLabelRects(core1, QPoint(535, 135));
        QCOMPARE(places.size(), 2);

        const QImage off = renderMap(canvas);
        interfacesSwitch(window)->trigger();
        const QImage on = renderMap(canvas);
        for (const QRect &place : places) {
            QCOMPARE(letterPixels(off, place), 0);
            const int line = place.center().y() < 135 ? 131 : 139;
            QVERIFY(QColor(off.pixel(place.left() + 1, line)).lightness() < 200); // its line
            QVERIFY(letterPixels(on, place) > 5);
            QCOMPARE(on.pixel(place.left() + 1, line), qRgb(255, 255, 255)); // the label's white padding
        }
        // The names at the other end are there too, and nothing is painted left of core1's box.
        QVERIFY(letterPixels(on, QRect(400, 100, 130, 70)) > 10);
        QCOMPARE(on.copy(0, 0, 195, 400), off.copy(0, 0, 195, 400));

        // Below half size the names would run into each other: the map is drawn as with the switch off.
        ViewState small = canvas->view();
        small.zoom = 0.4;
        canvas->setView(small);
        canvas->redrawMap();
        const QImage smallOn = renderMap(canvas);
        interfacesSwitch(window)->trigger();
        small.showInterfaces = false;
        canvas->setView(small);
        canvas->redrawMap();
        QCOMPARE(renderMap(canvas), smallOn);
    }

    // On a short link the names of the two ends never run into each other or into the other picture: long names
    // are shortened to their usual short form, and cut where even that does not fit; the tooltip keeps them whole.
    void namesOfAShortLinkNeverOverlap_data()
    {
        QTest::addColumn<int>("apart");   // map units between the two routers' left edges
        QTest::addColumn<bool>("shortFits"); // the short forms fit whole
        QTest::newRow("short forms fit") << 200 << true;
        QTest::newRow("hardly any room") << 115 << false;
    }
    void namesOfAShortLinkNeverOverlap()
    {
        QFETCH(int, apart);
        QFETCH(bool, shortFits);
        test::ProgramFolder folder;
        test::ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        MapTables *tables = window.tables();
        QVERIFY(tables->appendElement(router(1, 100, u"a"_s)));
        QVERIFY(tables->appendElement(router(2, 100 + apart, u"b"_s)));
        QVERIFY(tables->appendLink(test::link(1, 2, LinkCopper, u"GigabitEthernet1/0/1"_s,
                                              u"TenGigabitEthernet1/1/1"_s)) > 0);
        interfacesSwitch(window)->trigger();
        MapCanvas *canvas = window.mapView()->canvas();
        canvas->resize(900, 400);
        canvas->redrawMap();
        RecordingDevice device(canvas->size());
        QPainter painter(&device);
        canvas->paintMap(painter, canvas->size());
        painter.end();
        // The names are the pictures on the line's band above the captions, which start at y = 170.
        const QRect left = canvas->itemRect(u"Pict%1"_s.arg(1, 16, 16, QLatin1Char('0')));
        const QRect right = canvas->itemRect(u"Pict%1"_s.arg(2, 16, 16, QLatin1Char('0')));
        QList<QRect> names;
        for (const QRect &rect : std::as_const(device.engine.images)) {
            if (rect.size() != QSize(70, 70) && rect.bottom() < 170)
                names.append(rect);
        }
        const QFontMetrics metrics(canvas->font());
        if (shortFits) {
            QCOMPARE(names.size(), 2);
            QCOMPARE(names.at(0).width(), metrics.horizontalAdvance(u"Gi1/0/1"_s) + 2 * LinkLabelPadding);
            QCOMPARE(names.at(1).width(), metrics.horizontalAdvance(u"Te1/1/1"_s) + 2 * LinkLabelPadding);
        }
        for (const QRect &name : std::as_const(names)) {
            QVERIFY(!name.intersects(left) && !name.intersects(right));
            QVERIFY(name.left() >= left.right() && name.right() <= right.left());
            for (const QRect &other : std::as_const(names))
                QVERIFY(&other == &name || !other.intersects(name));
        }
        QVERIFY(canvas->linkToolTipAt(QPoint((left.right() + right.left()) / 2, 135))
                    .contains(u"a (GigabitEthernet1/0/1) – b (TenGigabitEthernet1/1/1)"_s));
    }

    // Hovering a line shows both ends and the kind of every link on it, as plain text; off the line nothing,
    // and over an element its own tooltip.
    void hoveringALineShowsItsLinks()
    {
        test::ProgramFolder folder;
        test::ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        drawTwoRouters(window);
        MapCanvas *canvas = window.mapView()->canvas();
        const QString both = u"core1 (Gi0/1) – <b>sw2</b> (Fa0/24)\nOptika\n\n"
                             u"<b>sw2</b> (Po2) – core1 (Po1)\nEtherChannel"_s;
        QCOMPARE(canvas->linkToolTipAt(QPoint(385, 135)), both);
        // The two lines lie 4 pixels above and below y = 135.
        QCOMPARE(canvas->linkToolTipAt(QPoint(300, 139)), both);
        QCOMPARE(canvas->linkToolTipAt(QPoint(300, 127)), both);
        QCOMPARE(canvas->linkToolTipAt(QPoint(300, 145)), QString());
        QCOMPARE(canvas->linkToolTipAt(QPoint(560, 135)), QString()); // past the line's end
        QCOMPARE(canvas->linkToolTipAt(QPoint(250, 135)), QString()); // over core1's picture

        const QString shown = toolTipAt(canvas, QPoint(385, 136));
        QCOMPARE(shown, Qt::convertFromPlainText(both, Qt::WhiteSpaceNoWrap));
        QVERIFY(shown.contains(u"&lt;b&gt;sw2&lt;/b&gt;"_s));
        QVERIFY(toolTipAt(canvas, QPoint(385, 160)).isEmpty());
        QVERIFY(toolTipAt(canvas, QPoint(250, 135)).contains(u"Gi0/1 -&gt; "_s));
    }
};

QTEST_MAIN(InterfaceNamesTest)
#include "tst_interfacenames.moc"
