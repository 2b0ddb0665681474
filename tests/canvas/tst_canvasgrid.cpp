#include "canvas/MapCanvas.h"
#include "tests/canvas/CanvasFixture.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <functional>

using namespace velmora;

// The canvas paints and hit-tests only the items and links near the window. These cases put what reaches the
// window from far away (a link between two distant elements, a very long caption, a big text label) and a moved
// element next to a window, and expect the same picture as a canvas that reads the tables afresh.
class CanvasGridTest : public QObject
{
    Q_OBJECT
private:
    static QImage paint(MapCanvas &canvas, const ViewState &view)
    {
        canvas.setView(view);
        canvas.redrawMap();
        QImage image(canvas.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        canvas.paintMap(painter, image.size());
        return image;
    }

    static bool hasPixel(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    return true;
        return false;
    }

    // A window with the map point 4035, 4035 at pixel 500, 300.
    static ViewState farView(double zoom = 1.0)
    {
        ViewState view;
        view.zoom = zoom;
        view.shiftX = int(4035 * zoom) - 400;
        view.shiftY = int(4035 * zoom) - 300;
        return view;
    }

    static void fillMap(CanvasFixture &f)
    {
        QList<Element> elements;
        QList<Link> links;
        // Neighbours on a grid around the window, each linked to the next, with both captions.
        int id = 10;
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 12; ++column, ++id) {
                Element e = CanvasFixture::device(id, 3400 + column * 80, 3600 + row * 80);
                e.hostname = QStringLiteral("sw-%1").arg(id);
                e.ip = QStringLiteral("10.0.%1.%2").arg(row).arg(column);
                e.nadpis = id % 4;
                elements.append(e);
                if (column > 0)
                    links.append({0, id - 1, id, (id % 4) * 10, QStringLiteral("Gi0/1"), QStringLiteral("Gi0/2")});
            }
        }
        // Three links between one pair lie side by side.
        for (int i = 0; i < 3; ++i)
            links.append({0, 10, 23, 0, QStringLiteral("Fa0/%1").arg(i), QString()});
        // Two distant elements whose fibre link crosses the window's middle.
        elements.append(CanvasFixture::device(1, 0, 0));
        elements.append(CanvasFixture::device(2, 8000, 8000));
        links.append({0, 1, 2, LinkFibre, {}, {}});
        // A caption far longer than any other, from an element left of the window.
        Element longCaption = CanvasFixture::device(3, 3000, 4000);
        longCaption.hostname = QString(150, QLatin1Char('x'));
        longCaption.nadpis = CaptionRight;
        elements.append(longCaption);
        // A big text label that runs out of the window.
        Element text = CanvasFixture::device(4, 4300, 3740, KindText);
        text.hostname = QString(80, QLatin1Char('W'));
        text.url = QStringLiteral("40");
        text.nadpis = CaptionText;
        elements.append(text);
        QVERIFY(f.tables.replaceAll(elements, links));
    }

private Q_SLOTS:
    void whatReachesTheWindowFromAfarIsPainted()
    {
        CanvasFixture f;
        fillMap(f);
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(1000, 600);
        const QImage image = paint(canvas, farView());
        // The fibre link runs through the map point 4035, 4035: pixel 500, 300.
        QVERIFY(hasPixel(image, QRect(498, 298, 5, 5), [](QColor c) { return c.red() > 200 && c.green() < 60; }));
        // The long caption right of element 3: black letters left of every grid element.
        const int captionTop = ScreenY(farView(), 4000) + 35 - 15;
        QVERIFY(hasPixel(image, QRect(110, captionTop, 20, 14), [](QColor c) { return c.lightness() < 80; }));
    }

    void movedElementPaintsAndHitsAsAFreshCanvas_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("interfaces");
        QTest::newRow("100 %") << 1.0 << false;
        QTest::newRow("100 %, interface names") << 1.0 << true;
        QTest::newRow("30 %") << 0.3 << false;
        QTest::newRow("200 %") << 2.0 << true;
    }

    void movedElementPaintsAndHitsAsAFreshCanvas()
    {
        QFETCH(double, zoom);
        QFETCH(bool, interfaces);
        CanvasFixture f;
        fillMap(f);
        MapCanvas moved(&f.tables, f.folder.path());
        moved.resize(1000, 600);
        ViewState view = farView(zoom);
        view.showInterfaces = interfaces;
        paint(moved, view);
        // Element 50, then element 23 (an end of the three parallel links) move within the window.
        for (const auto &[id, to] : {std::pair{50, QPoint(3920, 3960)}, std::pair{23, QPoint(3560, 4300)}}) {
            Element element = *f.tables.elementById(id);
            element.x = to.x();
            element.y = to.y();
            QVERIFY(f.tables.updateElement(element));
        }
        const QImage after = paint(moved, view);
        MapCanvas fresh(&f.tables, f.folder.path());
        fresh.resize(1000, 600);
        QCOMPARE(after, paint(fresh, view));
        for (int y = 5; y < 600; y += 10) {
            for (int x = 105; x < 1000; x += 10)
                QCOMPARE(moved.itemAt(QPoint(x, y)), fresh.itemAt(QPoint(x, y)));
        }
        const QString name = f.tables.elementById(50)->jmeno;
        QCOMPARE(moved.itemAt(moved.itemRect(name).center()), name);
    }

    // What the map's extent must be: every picture and every caption, measured, at the given zoom.
    static QRect expectedExtent(const MapCanvas &canvas, const QList<Element> &elements, double zoom)
    {
        const QFontMetrics metrics(canvas.font());
        const double scale = captionTextScale(zoom);
        const int line = int(std::ceil(metrics.height() * scale));
        QRect expected;
        for (const Element &e : elements) {
            const int left = int(e.x * zoom);
            const int top = int(e.y * zoom);
            expected |= QRect(left, top, S70(zoom), S70(zoom));
            if (e.isText())
                continue;
            const QString hostname = hostnameCaption(e.hostname);
            const int hostnameWidth =
                hostname.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(hostname) * scale));
            const int ipWidth = e.ip.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(e.ip) * scale));
            CaptionPlacement place;
            if (!captionPlacement(e.nadpis, left, top, zoom, hostnameWidth, ipWidth, &place, scale))
                continue;
            if (hostnameWidth > 0)
                expected |= QRect(place.hostname, QSize(hostnameWidth, line));
            if (ipWidth > 0)
                expected |= QRect(place.ip, QSize(ipWidth, line));
        }
        return expected;
    }

    // The map's extent (the scroll range) covers every picture and every caption, measured, at any zoom: also the
    // long caption of an element deep inside the map that reaches past the map's edge, and those along the edges.
    void extentCoversEveryPictureAndCaption()
    {
        CanvasFixture f;
        fillMap(f);
        // Text labels fit their text instead of a picture's box; the pictures' extent is the point here.
        QList<Element> elements = f.tables.elements();
        elements.removeIf([](const Element &e) { return e.isText(); });
        Element inside = CanvasFixture::device(5, 3400 + 6 * 80, 3600 + 6 * 80);
        inside.hostname = QString(400, QLatin1Char('x'));
        inside.nadpis = CaptionRight;
        elements.append(inside);
        QVERIFY(f.tables.replaceAll(elements, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(1000, 600);
        canvas.redrawMap();
        elements = f.tables.elements();
        for (const double zoom : {1.0, 0.7, 0.3})
            QCOMPARE(canvas.mapExtent(zoom), expectedExtent(canvas, elements, zoom));
    }

    // On a map wide enough to have an inside whose captions cannot reach its edges, only the edges are measured:
    // the extent stays exact there, and also after edits that move an element out or give one inside a caption
    // longer than any before.
    void extentOfWideMapFollowsEdits()
    {
        CanvasFixture f;
        QList<Element> elements;
        int id = 10;
        for (int row = 0; row < 30; ++row) {
            for (int column = 0; column < 30; ++column, ++id) {
                Element e = CanvasFixture::device(id, column * 200 - 900, row * 200 - 500);
                e.hostname = QStringLiteral("sw-%1").arg(id);
                e.ip = QStringLiteral("10.0.%1.%2").arg(row).arg(column);
                e.nadpis = id % 4;
                elements.append(e);
            }
        }
        QVERIFY(f.tables.replaceAll(elements, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(1000, 600);
        canvas.redrawMap();
        QImage window(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        const auto check = [&] {
            const QList<Element> now = f.tables.elements();
            for (const double zoom : {1.0, 0.7, 0.3})
                QCOMPARE(canvas.mapExtent(zoom), expectedExtent(canvas, now, zoom));
        };
        check();
        QPainter painter(&window);
        canvas.paintMap(painter, window.size()); // the grids are made
        painter.end();

        // From the inside out past the right edge, its caption beyond it: found among the items moved since the
        // grids were made.
        Element moved = *f.tables.elementById(10 + 15 * 30 + 15);
        moved.x = 29 * 200 - 900 + 300;
        moved.nadpis = CaptionRight;
        QVERIFY(f.tables.updateElement(moved));
        canvas.redrawMap();
        check();
        Element grown = *f.tables.elementById(10 + 14 * 30 + 14);
        grown.hostname = QString(300, QLatin1Char('W'));
        grown.nadpis = CaptionRight;
        QVERIFY(f.tables.updateElement(grown));
        canvas.redrawMap();
        check();
    }
};

QTEST_MAIN(CanvasGridTest)
#include "tst_canvasgrid.moc"
