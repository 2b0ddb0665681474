/*
 * Drives MapCanvas and MapView against maps stored in CanvasFixture tables, and checks the results
 * through canvas geometry, grabbed pixels and the image draws recorded by RecordingDevice. Each
 * test stores elements and links with replaceAll, builds a canvas on those tables and the fixture
 * folder, and calls redrawMap before it asks for itemRect, itemAt or a grab. Canvas positions are
 * map positions plus the 100 pixel palette strip on the left, so at 100 % an element at map x 0
 * starts at canvas x 100. The last test checks CaptionAtlas on its own against captions painted
 * one at a time.
 */
#include "canvas/CaptionAtlas.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "tests/canvas/CanvasFixture.h"
#include "tests/canvas/RecordingDevice.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace velmora;

class MapCanvasTest : public QObject
{
    Q_OBJECT
private:
    // Compares colours with a tolerance of under 40 on each of red, green and blue and ignores
    // alpha, so anti-aliased or scaled pictures still match; for example (220, 30, 10) counts as
    // red.
    static bool near(QColor actual, QColor expected)
    {
        return qAbs(actual.red() - expected.red()) < 40 && qAbs(actual.green() - expected.green()) < 40 &&
               qAbs(actual.blue() - expected.blue()) < 40;
    }

private Q_SLOTS:
    void redrawCreatesItemsAndKeepsChosenCaptions()
    {
        CanvasFixture f;
        // loaded keeps its stored position (300, 200) and its chosen caption, so the redraw only
        // has to mark it shown. The redraw writes back into the tables, which is why the checks
        // below read each element again by name.
        Element loaded = CanvasFixture::device(1, 300, 200);
        loaded.show = false;
        loaded.nadpis = CaptionRight;
        Element swept = CanvasFixture::device(2, 900, 900);
        swept.show = false;
        // presnapoloha false marks an element with no chosen position. As the checks show, the
        // redraw places it and also turns its CaptionAbove into CaptionBelow.
        swept.presnapoloha = false;
        swept.nadpis = CaptionAbove;
        Element sweptToo = CanvasFixture::device(3, 0, 0);
        sweptToo.show = false;
        sweptToo.presnapoloha = false;
        // A KindText element is placed in the same way but ends up with CaptionText.
        Element note = CanvasFixture::device(4, 0, 0, KindText);
        note.show = false;
        note.presnapoloha = false;
        QVERIFY(f.tables.replaceAll({loaded, swept, sweptToo, note}, {}));

        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.redrawMap();
        // Every element gets an item, both the one that keeps its place and the ones that are
        // placed.
        QCOMPARE(canvas.itemNames().size(), 4);

        const Element reloaded = *f.tables.elementByName(loaded.jmeno);
        QVERIFY(reloaded.show);
        QCOMPARE(reloaded.nadpis, int(CaptionRight));
        QCOMPARE(QPoint(reloaded.x, reloaded.y), QPoint(300, 200));

        // Elements without a chosen position form a row 80 pixels apart near the visible top-left.
        const Element first = *f.tables.elementByName(swept.jmeno);
        const Element second = *f.tables.elementByName(sweptToo.jmeno);
        const Element text = *f.tables.elementByName(note.jmeno);
        // The row starts at (35, 35) and each next element sits 80 further right, in the order
        // they were stored: 35, 115, 195.
        QCOMPARE(first.nadpis, int(CaptionBelow));
        QCOMPARE(QPoint(first.x, first.y), QPoint(35, 35));
        QCOMPARE(QPoint(second.x, second.y), QPoint(115, 35));
        QCOMPARE(text.nadpis, int(CaptionText));
        QCOMPARE(text.x, 195);
    }

    void itemsAreFoundByName()
    {
        CanvasFixture f;
        const Element a = CanvasFixture::device(1, 0, 0);
        const Element hidden = CanvasFixture::device(2, -1, 100);
        QVERIFY(f.tables.replaceAll({a, hidden}, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(800, 600);
        canvas.redrawMap();
        // Map (0, 0) at zoom 1 and scroll 0 lands on canvas (100, 0) in a 70 by 70 box. x 171 is
        // past the box's right edge at 169, so it misses.
        QCOMPARE(canvas.itemRect(a.jmeno), QRect(100, 0, 70, 70));
        QCOMPARE(canvas.itemAt(QPoint(130, 30)), a.jmeno);
        QCOMPARE(canvas.itemAt(QPoint(171, 30)), QString());
        // ScreenX 99 lies under the palette: hidden and not hit.
        QVERIFY(!canvas.isItemVisible(hidden.jmeno));
        // The hidden element still has a rect, but a hit at its centre returns no name.
        QCOMPARE(canvas.itemAt(canvas.itemRect(hidden.jmeno).center()), QString());

        // At zoom 2 the box doubles to 140, while the top-left stays at (100, 0) because scroll is
        // 0. An unknown name gives a null rect.
        canvas.setView(ViewState{2.0, 0, 0, true});
        canvas.redrawMap();
        QCOMPARE(canvas.itemRect(a.jmeno), QRect(100, 0, 140, 140));
        QVERIFY(canvas.itemRect(QStringLiteral("nothing")).isNull());
    }

    void picturesLinksAndCaptionsArePainted()
    {
        CanvasFixture f;
        Element a = CanvasFixture::device(1, 0, 100);
        a.hostname = QStringLiteral("core¬a");
        a.ip = QStringLiteral("10.0.0.1");
        const Element b = CanvasFixture::device(2, 400, 100);
        const Element c = CanvasFixture::device(3, 0, 400);
        const Element d = CanvasFixture::device(4, 400, 400, 999); // unknown kind: nothing to draw
        // Links join elements by ID: fibre from 1 to 2 and wireless from 1 to 3.
        Link fibre{0, 1, 2, LinkFibre, {}, {}};
        Link wireless{0, 1, 3, LinkWireless, {}, {}};
        QVERIFY(f.tables.replaceAll({a, b, c, d}, {fibre, wireless}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(800, 600);
        canvas.redrawMap();
        // a is drawn at canvas (100, 100) and b at (500, 100), so (135, 135) is the middle of a's
        // picture.
        QImage shot = canvas.grab().toImage();

        // Pictures: the coloured middle, white keyed out so the fibre line shows through the corner area.
        QVERIFY(near(shot.pixelColor(135, 135), Qt::red));
        QVERIFY(near(shot.pixelColor(175, 135), Qt::red)); // the red fibre line between the pictures
        // (320, 135) is partway along the fibre line, well clear of both pictures.
        QVERIFY(near(shot.pixelColor(320, 135), Qt::red));
        // The wireless line runs down from a at x 135 to c. Three neighbouring rows are tried, and
        // a blue pixel in any one of them passes.
        QVERIFY(near(shot.pixelColor(135, 300), Qt::blue) || near(shot.pixelColor(135, 301), Qt::blue) ||
                near(shot.pixelColor(135, 302), Qt::blue));
        // Captions below (Nadpis 2): black text on white starting at T + 70.
        int dark = 0;
        // The band y 170..199, x 100..169 lies just under a's picture. Pixels with lightness under
        // 100 there are counted as caption ink.
        for (int y = 170; y < 200; ++y)
            for (int x = 100; x < 170; ++x)
                dark += shot.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark > 10);
        // The unknown kind draws nothing but still has an item.
        QVERIFY(canvas.hasItem(d.jmeno));

        // With captions off nothing dark remains below the picture.
        canvas.setView(ViewState{1.0, 0, 0, true, false, false, false});
        canvas.redrawMap();
        shot = canvas.grab().toImage();
        dark = 0;
        for (int y = 172; y < 200; ++y)
            for (int x = 100; x < 125; ++x)
                dark += shot.pixelColor(x, y).lightness() < 100;
        QCOMPARE(dark, 0);

        // Ping pictures replace the kind's picture by name; the selection frame is black at the edge.
        canvas.setPictureOverride(a.jmeno, QStringLiteral("img/router_ok.bmp"));
        canvas.setSelectedName(b.jmeno);
        shot = canvas.grab().toImage();
        QVERIFY(near(shot.pixelColor(135, 135), Qt::blue));
        // b's box starts at x 500, so x 501 lies on the frame, and (506, 106) is inside the
        // picture past the frame.
        QVERIFY(near(shot.pixelColor(501, 135), Qt::black));
        QVERIFY(near(shot.pixelColor(506, 106), Qt::white));
    }

    // A rewritten record is followed in place: new position, caption and kind show, the ping look of the old kind
    // goes, and the copy keeps the ID and link count the tables kept.
    void rewrittenRecordIsFollowed()
    {
        CanvasFixture f;
        const Element a = CanvasFixture::device(1, 0, 100);
        const Element b = CanvasFixture::device(2, 400, 100);
        Link link{0, 1, 2, LinkCopper, {}, {}};
        QVERIFY(f.tables.replaceAll({a, b}, {link}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(800, 600);
        canvas.redrawMap();
        canvas.setPictureOverride(a.jmeno, QStringLiteral("img/router_ok.bmp"));
        // The link count is read from the canvas copy before the change, so it can be compared
        // after the redraw.
        const int links = canvas.itemElement(a.jmeno)->propojeIndex;

        Element changed = *f.tables.elementByName(a.jmeno);
        changed.id = 77; // the tables keep the stored ID whatever the caller passes
        changed.x = 200;
        changed.hostname = QStringLiteral("edge¬sw");
        changed.prvek = KindSwitch;
        // updateElement rewrites the stored record. The redraw that follows has to update the
        // existing item rather than keep its old copy.
        QVERIFY(f.tables.updateElement(changed));
        canvas.redrawMap();
        const std::optional<Element> shown = canvas.itemElement(a.jmeno);
        QCOMPARE(shown->id, 1);
        QCOMPARE(shown->propojeIndex, links);
        QCOMPARE(shown->hostname, QStringLiteral("edge¬sw"));
        // Map x 200 plus the 100 pixel strip gives canvas x 300. y stays at 100.
        QCOMPARE(canvas.itemRect(a.jmeno).topLeft(), QPoint(300, 100));
        QVERIFY(canvas.pictureOverride(a.jmeno).isEmpty());
        const QImage shot = canvas.grab().toImage();
        // (335, 135) is the middle of the moved switch picture, and (135, 135), where it used to
        // be, is now background.
        QVERIFY(near(shot.pixelColor(335, 135), Qt::darkGreen));
        QVERIFY(near(shot.pixelColor(135, 135), Qt::white));
        int dark = 0;
        // Counts caption ink below the moved picture, in its new column 300..369.
        for (int y = 172; y < 200; ++y)
            for (int x = 300; x < 370; ++x)
                dark += shot.pixelColor(x, y).lightness() < 100;
        QVERIFY(dark > 10);
        // The link still starts from the moved element.
        QVERIFY(!near(shot.pixelColor(450, 135), Qt::white));
    }

    void missingPictureDoesNotStopTheRedraw()
    {
        CanvasFixture f;
        const Element nas = CanvasFixture::device(1, 0, 0, KindNas);
        const Element router = CanvasFixture::device(2, 200, 0);
        QVERIFY(f.tables.replaceAll({nas, router}, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(600, 300);
        canvas.redrawMap();
        const QImage shot = canvas.grab().toImage();
        // The router after the NAS still shows red at its middle (335, 35), and the NAS item can
        // still be hit at (135, 35).
        QVERIFY(near(shot.pixelColor(335, 35), Qt::red));
        QCOMPARE(canvas.itemAt(QPoint(135, 35)), nas.jmeno);
    }

    void textLabelsFollowTheirFontSize()
    {
        CanvasFixture f;
        // CaptionText makes the element a text label, and its hostname is the text shown.
        Element small = CanvasFixture::device(1, 0, 0, KindText);
        small.hostname = QStringLiteral("Rack¬A");
        small.nadpis = CaptionText;
        Element large = small;
        large.id = 2;
        large.jmeno = QStringLiteral("Label2");
        // url holds the label's font size; 40 is much larger than the default used by small, so
        // the rect more than doubles in height.
        large.url = QStringLiteral("40");
        large.y = 300;
        Element twoLines = small;
        twoLines.id = 3;
        twoLines.jmeno = QStringLiteral("Label3");
        // '|' splits the label into two lines, so its rect is taller than 1.5 single lines and
        // narrower than the one-line "Rack¬A".
        twoLines.hostname = QStringLiteral("Rack|A");
        twoLines.y = 150;
        QVERIFY(f.tables.replaceAll({small, large, twoLines}, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(800, 600);
        canvas.redrawMap();
        const QRect smallRect = canvas.itemRect(small.jmeno);
        QVERIFY(canvas.itemRect(large.jmeno).height() > 2 * smallRect.height());
        QVERIFY(canvas.itemRect(twoLines.jmeno).height() > int(1.5 * smallRect.height()));
        QVERIFY(canvas.itemRect(twoLines.jmeno).width() < smallRect.width());
        // A text label is hit over its own text rect.
        QCOMPARE(canvas.itemAt(smallRect.center()), small.jmeno);
    }

    // Below 100 % the captions shrink and those that would cover another are left out; where nothing covers
    // anything every caption is painted.
    void captionsNeverOverlapAtSmallZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<bool>("crowded");
        // Spacing 90 puts pictures 27 pixels apart at 30 % and 54 apart at 60 %, so the long
        // captions collide.
        QTest::newRow("30 %, crowded") << 0.3 << 90 << true;
        QTest::newRow("60 %, crowded") << 0.6 << 90 << true;
        // Spacing 400 at 50 % puts elements 200 pixels apart, where every caption is expected to
        // fit.
        QTest::newRow("50 %, spread out") << 0.5 << 400 << false;
    }
    void captionsNeverOverlapAtSmallZoom()
    {
        QFETCH(double, zoom);
        QFETCH(int, spacing);
        QFETCH(bool, crowded);
        CanvasFixture f;
        QList<Element> elements;
        // 600 elements, 30 to a row, each with a host name and an address, which gives two
        // captions per picture.
        for (int i = 0; i < 600; ++i) {
            Element e = CanvasFixture::device(i + 1, (i % 30) * spacing, (i / 30) * spacing);
            e.hostname = QStringLiteral("building-A-access-switch-%1").arg(i);
            e.ip = QStringLiteral("10.20.%1.%2").arg(i / 200).arg(i % 200);
            elements.append(e);
        }
        QVERIFY(f.tables.replaceAll(elements, {}));
        MapCanvas canvas(&f.tables, f.folder.path());
        canvas.resize(1200, 800);
        ViewState view = canvas.view();
        view.zoom = zoom;
        canvas.setView(view);
        canvas.redrawMap();
        // RecordingDevice keeps the rect of every image drawn through its paint engine. Pictures
        // and captions both arrive as image draws.
        RecordingDevice device(canvas.size());
        QPainter painter(&device);
        canvas.paintMap(painter, canvas.size());
        painter.end();

        QList<QRect> captions;
        int pictures = 0;
        for (const QRect &rect : std::as_const(device.engine.images)) {
            // A picture is told apart from a caption by its square size, S70(zoom) on each side.
            if (rect.size() == QSize(S70(zoom), S70(zoom)))
                ++pictures;
            else
                captions.append(rect);
        }
        QVERIFY(pictures > 10);
        for (qsizetype i = 0; i < captions.size(); ++i) {
            // Shrunk captions must be lower than one line of the canvas font.
            QVERIFY(captions.at(i).height() < QFontMetrics(canvas.font()).height());
            for (qsizetype j = i + 1; j < captions.size(); ++j)
                QVERIFY2(!captions.at(i).intersects(captions.at(j)), qPrintable(QString::number(i)));
        }
        // A crowded map must keep some captions and drop others. A spread-out map keeps both
        // captions of every painted picture.
        if (crowded)
            QVERIFY2(captions.size() > 10 && captions.size() < 2 * pictures,
                     qPrintable(QString::number(captions.size())));
        else
            QCOMPARE(captions.size(), 2 * pictures);
    }

    void scrollingAndZooming()
    {
        CanvasFixture f;
        const Element a = CanvasFixture::device(1, 700, 700);
        QVERIFY(f.tables.replaceAll({a}, {}));
        MapView view(&f.tables, &f.journal, f.folder.path());
        view.resize(1000, 800);
        view.show();
        view.redrawMap();
        MapCanvas *canvas = view.canvas();
        // The range reaches the map, or the window where the map is smaller, up to the middle of the map area.
        const int visible = canvas->width() - 100;
        // For a visible width of 880, the maximum is ceil((880 - 440) / 70) = 7 and the minimum is
        // floor(-440 / 70) = -7, so either end of the 770 pixel wide map can reach the middle.
        QCOMPARE(view.horizontalBar()->maximum(), int(std::ceil((qMax(770, visible) - visible / 2.0) / 70)));
        QCOMPARE(view.horizontalBar()->minimum(), int(std::floor(-visible / 2.0 / 70)));
        // The bar starts right of the palette strip.
        QCOMPARE(view.horizontalBar()->x(), 100);

        // At 100 % one step is 70 pixels: horizontal value 1 moves the picture from 800 to 730,
        // and vertical value 2 moves it from 700 up to 560.
        view.horizontalBar()->setValue(1);
        QCOMPARE(canvas->itemRect(a.jmeno).left(), 800 - 70);
        view.verticalBar()->setValue(2);
        QCOMPARE(canvas->itemRect(a.jmeno).top(), 700 - 140);

        // Ten zoom-ins reach the 200 % limit, and the next one leaves the zoom there.
        for (int i = 0; i < 10; ++i)
            view.zoomIn();
        QCOMPARE(view.view().zoom, 2.0);
        QCOMPARE(view.zoomStatusText(), u"Zoom: 200%"_qs);
        QCOMPARE(view.horizontalBar()->maximum(), int(std::ceil((qMax(1540, visible) - visible / 2.0) / 35)));
        // At 200 % one step is 35 pixels.
        QCOMPARE(canvas->itemRect(a.jmeno).left(), 1400 - 35 + 100);
        view.zoomIn();
        QCOMPARE(view.view().zoom, 2.0);

        // Zooming out shrinks the range and pulls a position beyond it down.
        view.horizontalBar()->setValue(80);
        for (int i = 0; i < 20; ++i)
            view.zoomOut();
        QCOMPARE(view.zoomStatusText(), u"Zoom: 30%"_qs);
        // At 30 % the 770 map units cover only 231 pixels, less than the window, so the range is
        // half the window in steps of 70 / 0.3. For a visible width of 880 that is ceil(440 /
        // 233.3) = 2.
        QCOMPARE(view.horizontalBar()->maximum(), int(std::ceil(visible / 2.0 / (70 / 0.3))));
        QCOMPARE(view.view().scrollX, view.horizontalBar()->maximum());

        // One forward notch at (400, 300) zooms from 30 % to 40 %, and the picture then measures
        // S70 at the new zoom.
        QWheelEvent wheel(QPointF(400, 300), canvas->mapToGlobal(QPointF(400, 300)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        QCOMPARE(view.zoomStatusText(), u"Zoom: 40%"_qs);
        QCOMPARE(canvas->itemRect(a.jmeno).width(), S70(view.view().zoom));
    }

    // Captions painted out of the shared atlas look exactly like each caption rendered into an image of its own,
    // also where a glyph reaches past its advance and once the atlas has grown and spilled onto more pages.
    void atlasCaptionsMatchCaptionsRenderedAlone()
    {
        // Bold italic gives slanted glyphs that reach past their advance. The small font checks a
        // size other than the default.
        QFont italic = QGuiApplication::font();
        italic.setItalic(true);
        italic.setBold(true);
        QFont small = QGuiApplication::font();
        small.setPointSizeF(small.pointSizeF() * 0.65);
        QStringList texts = {QStringLiteral("sw-00001"), QStringLiteral("10.0.0.1"), QStringLiteral("fjŽluťoučký"),
                             QString(300, QLatin1Char('W'))};
        for (int i = 0; i < 400; ++i)
            texts.append(QStringLiteral("host-%1").arg(i));
        for (const QFont &font : {QGuiApplication::font(), italic, small}) {
            // The format the atlas picks for the font, and the 32-bit one it falls back to.
            for (const QImage::Format format : {QImage::Format_Invalid, QImage::Format_RGB32}) {
                CaptionAtlas atlas(font, format);
                QList<int> places;
                for (const QString &text : std::as_const(texts))
                    places.append(atlas.slot(text));
                // Asking again for a text already stored returns the same slot.
                QCOMPARE(atlas.slot(texts.first()), places.first());
                const QFontMetrics metrics(font);
                // Each text is also drawn alone into a white RGB32 image, as wide as its advance
                // (at least 1) and one line high. The atlas copy must match that size, and when
                // painted at (2, 2) over red it must match those exact pixels.
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    QImage alone(qMax(1, metrics.horizontalAdvance(texts.at(i))), metrics.height(),
                                 QImage::Format_RGB32);
                    alone.fill(Qt::white);
                    QPainter render(&alone);
                    render.setFont(font);
                    render.setPen(Qt::black);
                    render.drawText(0, metrics.ascent(), texts.at(i));
                    render.end();
                    QCOMPARE(atlas.size(places.at(i)), alone.size());
                    QImage painted(alone.size() + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
                    painted.fill(Qt::red);
                    QPainter paint(&painted);
                    atlas.paint(paint, QPoint(2, 2), places.at(i));
                    paint.end();
                    QCOMPARE(painted.copy(QRect(QPoint(2, 2), alone.size())).convertToFormat(QImage::Format_RGB32),
                             alone);
                    // The red left at (1, 1) shows that the atlas painted nothing above and to the
                    // left of the slot's box.
                    QCOMPARE(painted.pixelColor(1, 1), QColor(Qt::red));
                }
            }
        }
    }
};

QTEST_MAIN(MapCanvasTest)
#include "tst_mapcanvas.moc"
