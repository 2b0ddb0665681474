/*
 * Checks the map exports: SVG and PDF written by writeSvgMap and writePdfMap through a painter
 * callback over MapCanvas::paintWholeMap, the draw.io and GraphML documents, and the picture
 * export dialog. ExportCanvas stores the ExportMap in fixture tables and sets up a canvas that is
 * zoomed, scrolled and has a selection. That lets the tests show that an export paints the whole
 * map at map size and leaves the view alone. Each output is read back as bytes and checked with
 * QSvgRenderer, QXmlStreamReader or regular expressions over the PDF text.
 */
#include "canvas/MapCanvas.h"
#include "export/DrawIoWriter.h"
#include "export/GraphMlWriter.h"
#include "export/PictureExportCommand.h"
#include "export/VectorMapExport.h"
#include "tests/canvas/CanvasFixture.h"
#include "tests/canvas/ExportMap.h"
#include "tests/support/MapFixtures.h"

#include <QFile>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// A canvas showing the export map zoomed, scrolled and with a selection, as a user would have it.
struct ExportCanvas
{
    // Declared before canvas: members are built in declaration order, so the tables and folder
    // exist when canvas is built from them.
    CanvasFixture fixture;
    ExportMap map;
    MapCanvas canvas{&fixture.tables, fixture.folder.path()};

    ExportCanvas()
    {
        // A failed store stops the run with qFatal, because every check after it would rest on an
        // empty map.
        if (!fixture.tables.replaceAll(map.elements, map.links))
            qFatal("export map not stored");
        canvas.resize(500, 400);
        ViewState view;
        // Zoom 1.5, scroll 2 and a selection all differ from the defaults, so the tests can check
        // that each one survives an export.
        view.zoom = 1.5;
        view.scrollX = 2;
        canvas.setView(view);
        canvas.redrawMap();
        canvas.setSelectedName(u"PictA"_s);
    }
    MapPaint paint()
    {
        // The callback captures this, so the ExportCanvas must outlive every use of the returned
        // MapPaint.
        return [this](QPainter &painter) { canvas.paintWholeMap(painter); };
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which then fails the checks that follow.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MapExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void svgHoldsTheWholeMapAsVectorsAndLeavesTheViewAlone()
    {
        ExportCanvas c;
        const QRect shownBefore = c.canvas.itemRect(u"PictB"_s);
        const QSize size = c.canvas.wholeMapSize();
        // The whole map is far larger than the 500 x 400 window, which shows that the size comes
        // from the map and not from the view.
        QVERIFY2(size.width() > 2570 && size.height() > 1870,
                 qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
        const QString path = c.fixture.folder.filePath(u"map.svg"_s);
        QString error;
        QVERIFY2(writeSvgMap(path, size, 96, c.paint(), &error), qPrintable(error));

        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        // The view box is exactly the whole-map size passed to the writer.
        QCOMPARE(renderer.viewBox().size(), size);

        QMap<QString, int> counts;
        QStringList texts;
        QStringList strokes;
        QXmlStreamReader xml(readAll(path));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            counts[xml.name().toString()] += 1;
            // The pen of a line is set on its group.
            if (xml.name() == u"g" && xml.attributes().hasAttribute(u"stroke-width"_s) &&
                xml.attributes().value(u"stroke-width"_s) == u"3")
                strokes << xml.attributes().value(u"stroke"_s).toString() + u' ' +
                               xml.attributes().value(u"stroke-dasharray"_s).toString();
            if (xml.name() == u"text")
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Every caption and the text element are text; the four links are lines in their kinds' pens; the four
        // devices are pictures.
        QCOMPARE(counts.value(u"polyline"_s), 4);
        QCOMPARE(strokes, QStringList({u"#000000 "_s, u"#ff0000 "_s, u"#0000ff 3,6"_s, u"#000000 12,6"_s}));
        // Sorted, so the check does not depend on the order of painting.
        texts.sort();
        QCOMPARE(texts, QStringList({u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.9.9"_s, u"Patro 2"_s, u"ap-2"_s, u"core r1"_s,
                                     u"far"_s, u"sw-1"_s}));
        // Each kind's picture is kept once and used at every device of that kind.
        QCOMPARE(counts.value(u"image"_s), 2);
        QCOMPARE(counts.value(u"use"_s), 4);

        // The far device is painted where the whole map puts it, not cut off at the window.
        QImage rendered(size, QImage::Format_RGB32);
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        int red = 0;
        // Red pixels in the corner beyond x 2500 and y 1800 show that the far device's picture was
        // drawn there.
        for (int y = 1800; y < rendered.height(); ++y)
            for (int x = 2500; x < rendered.width(); ++x)
                red += rendered.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        QVERIFY(red > 100);

        // The window still shows its own zoom, scroll and selection.
        QCOMPARE(c.canvas.view().zoom, 1.5);
        QCOMPARE(c.canvas.view().scrollX, 2);
        QCOMPARE(c.canvas.itemRect(u"PictB"_s), shownBefore);
        QCOMPARE(c.canvas.selectedName(), u"PictA"_s);
    }

    void pdfIsOneLandscapePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("points");
        // Landscape page sizes in points: A4 is 842 x 595 and A3 is 1191 x 842.
        QTest::newRow("A4") << int(PdfPageSize::A4) << QSize(842, 595);
        QTest::newRow("A3") << int(PdfPageSize::A3) << QSize(1191, 842);
    }

    void pdfIsOneLandscapePage()
    {
        QFETCH(int, page);
        QFETCH(QSize, points);
        ExportCanvas c;
        const QString path = c.fixture.folder.filePath(u"map.pdf"_s);
        QString error;
        QVERIFY2(writePdfMap(path, c.canvas.wholeMapSize(), 96, PdfPageSize(page), c.paint(), &error),
                 qPrintable(error));
        const QByteArray pdf = readAll(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = QString::fromLatin1(pdf);
        // Counts page objects. The lookahead keeps /Type /Pages and longer names out, so a match
        // count of 1 means a single page.
        QCOMPARE(text.count(QRegularExpression(u"/Type\\s*/Page(?![s\\w])"_s)), 1);
        const QRegularExpressionMatch box =
            QRegularExpression(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"_s).match(text);
        QVERIFY(box.hasMatch());
        QCOMPARE(qRound(box.captured(1).toDouble()), points.width());
        QCOMPARE(qRound(box.captured(2).toDouble()), points.height());
        // Texts are set in a font, not painted as one picture of the map.
        QVERIFY(text.contains(u"/Font"_s));

        // The pictures are stored losslessly, with pixels enough for 300 dpi on the page: a 70 pixel box of the
        // map, scaled to fit the page, measures 70 x scale / 96 inches.
        QVERIFY(!text.contains(u"/DCTDecode"_s));
        const QSize map = c.canvas.wholeMapSize();
        // The printable area is the landscape page with 10 mm margins, in pixels at 96 dpi. The
        // map is scaled evenly by the smaller of the two fits.
        const QRect printable = QPageLayout(QPageSize(page == int(PdfPageSize::A3) ? QPageSize::A3 : QPageSize::A4),
                                            QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
                                    .paintRectPixels(96);
        const double scale =
            qMin(double(printable.width()) / map.width(), double(printable.height()) / map.height());
        // For example, a scale of 0.4 needs 70 × 0.4 / 96 × 300 = 87.5, so at least 87 pixels of
        // image width.
        const int needed = int(70 * scale / 96 * 300);
        QList<int> widths;
        // [^>]*? keeps each /Width inside the same image dictionary, and every image found has to
        // be at least that wide.
        for (auto it = QRegularExpression(u"/Subtype\\s*/Image[^>]*?/Width\\s+(\\d+)"_s).globalMatch(text);
             it.hasNext();)
            widths.append(it.next().captured(1).toInt());
        QVERIFY(!widths.isEmpty());
        for (const int width : std::as_const(widths))
            QVERIFY2(width >= needed, qPrintable(u"%1 < %2"_s.arg(width).arg(needed)));
    }

    // A device picture is embedded once however many devices show it: a map of 2,000 devices stays small.
    void largeSvgKeepsEachPictureOnce()
    {
        CanvasFixture fixture;
        QList<Element> elements;
        for (int i = 0; i < 2000; ++i) {
            // Odd indices are routers and even ones are switches, so exactly two picture kinds
            // appear.
            Element e = CanvasFixture::device(i + 1, (i % 50) * 150, (i / 50) * 150,
                                              i % 2 ? KindRouter : KindSwitch);
            e.hostname = u"dev-%1"_s.arg(i);
            elements.append(e);
        }
        QVERIFY(fixture.tables.replaceAll(elements, {}));
        MapCanvas canvas(&fixture.tables, fixture.folder.path());
        canvas.resize(500, 400);
        canvas.redrawMap();
        const QString path = fixture.folder.filePath(u"big.svg"_s);
        QString error;
        QVERIFY2(writeSvgMap(path, canvas.wholeMapSize(), 96, [&](QPainter &p) { canvas.paintWholeMap(p); }, &error),
                 qPrintable(error));
        const QByteArray svg = readAll(path);
        // Two embedded images for the two kinds and one use per device. The 1500 KiB limit keeps
        // the file small at 2,000 devices.
        QCOMPARE(svg.count("<image "), 2);
        QCOMPARE(svg.count("<use "), 2000);
        QVERIFY2(svg.size() < 1500 * 1024, qPrintable(QString::number(svg.size())));
        QVERIFY(QSvgRenderer(path).isValid());
    }

    // Control characters in names are dropped alike from every XML export, which stays readable.
    void controlCharactersNeverBreakTheXml_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("SVG") << u"svg"_s;
        QTest::newRow("draw.io") << u"drawio"_s;
        QTest::newRow("GraphML") << u"graphml"_s;
    }
    void controlCharactersNeverBreakTheXml()
    {
        QFETCH(QString, format);
        CanvasFixture fixture;
        Element a = CanvasFixture::device(1, 0, 0);
        // Control characters inside and at the end of names, plus U+FFFF; XML 1.0 allows none of
        // them.
        a.hostname = u"core\u0001sw\u001f1"_s;
        a.ip = u"10.0.0.1\u000b"_s;
        Element b = CanvasFixture::device(2, 300, 0);
        b.hostname = u"edge\uffff"_s;
        const Link link = test::link(1, 2, LinkCopper, u"Gi0/1\u0002"_s, u"Gi0/2"_s);
        a.propojeIndex = 1;
        QVERIFY(fixture.tables.replaceAll({a, b}, {link}));
        QByteArray document;
        if (format == u"svg") {
            MapCanvas canvas(&fixture.tables, fixture.folder.path());
            canvas.resize(500, 400);
            ViewState view = canvas.view();
            view.showInterfaces = true;
            canvas.setView(view);
            canvas.redrawMap();
            const QString path = fixture.folder.filePath(u"names.svg"_s);
            QString error;
            QVERIFY2(writeSvgMap(path, canvas.wholeMapSize(), 96, [&](QPainter &p) { canvas.paintWholeMap(p); },
                                 &error),
                     qPrintable(error));
            document = readAll(path);
        } else if (format == u"drawio") {
            // draw.io and GraphML are built in memory, with no canvas involved.
            document = drawIoModelOf(drawIoDocument({a, b}, {link}, {}));
        } else {
            document = graphMlDocument({a, b}, {link});
        }
        QXmlStreamReader xml(document);
        QString text;
        // Gathers all character data and every attribute value, so a control character is caught
        // wherever it was written.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters())
                text += xml.text();
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                text += attribute.value() + u'\n';
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Dropping the characters turns "core", U+0001, "sw", U+001F, "1" into coresw1.
        for (const QString &name : {u"coresw1"_s, u"10.0.0.1"_s, u"edge"_s})
            QVERIFY2(text.contains(name), qPrintable(name));
        if (format != u"svg")
            QVERIFY(text.contains(u"Gi0/1"_s));
        for (const QChar c : {QChar(1), QChar(2), QChar(0x0b), QChar(0x1f), QChar(0xffff)})
            QVERIFY(!text.contains(c));
    }

    // The save dialog of "Export" says what it does.
    void exportDialogIsTitledExportMap()
    {
        QWidget window;
        // Providers that return an empty image and an empty name are enough to open the dialog.
        PictureExportCommand command(&window, [] { return QImage(); }, [] { return QString(); });
        command.start();
        // The dialog is looked up among the window's children by object name, so the test relies
        // on start parenting it to the window.
        auto *dialog = window.findChild<QFileDialog *>(u"pictureExportDialog"_s);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Exportovat mapu"_s);
        dialog->close();
    }

    void writeErrorNamesTheFile()
    {
        ExportCanvas c;
        // The path lies in a subfolder that does not exist, so the write fails.
        const QString path = c.fixture.folder.filePath(u"missing/map.svg"_s);
        QString error;
        QVERIFY(!writeSvgMap(path, c.canvas.wholeMapSize(), 96, c.paint(), &error));
        // The error message names the path exactly once, and no partial file is left behind.
        QCOMPARE(error.count(path), 1);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(MapExportTest)
#include "tst_mapexport.moc"
