#include "canvas/MapCanvas.h"
#include "canvas/VectorMapExport.h"
#include "tests/canvas/CanvasFixture.h"
#include "tests/canvas/ExportMap.h"

#include <QFile>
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
    CanvasFixture fixture;
    ExportMap map;
    MapCanvas canvas{&fixture.tables, fixture.folder.path()};

    ExportCanvas()
    {
        if (!fixture.tables.replaceAll(map.elements, map.links))
            qFatal("export map not stored");
        canvas.resize(500, 400);
        ViewState view;
        view.zoom = 1.5;
        view.scrollX = 2;
        canvas.setView(view);
        canvas.redrawMap();
        canvas.setSelectedName(u"PictA"_s);
    }
    MapPaint paint()
    {
        return [this](QPainter &painter) { canvas.paintWholeMap(painter); };
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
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
        QVERIFY2(size.width() > 2570 && size.height() > 1870,
                 qPrintable(u"%1x%2"_s.arg(size.width()).arg(size.height())));
        const QString path = c.fixture.folder.filePath(u"map.svg"_s);
        QString error;
        QVERIFY2(writeSvgMap(path, size, 96, c.paint(), &error), qPrintable(error));

        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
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
        texts.sort();
        QCOMPARE(texts, QStringList({u"10.0.0.1"_s, u"10.0.0.2"_s, u"10.0.9.9"_s, u"Patro 2"_s, u"ap-2"_s, u"core r1"_s,
                                     u"far"_s, u"sw-1"_s}));
        QCOMPARE(counts.value(u"image"_s), 4);

        // The far device is painted where the whole map puts it, not cut off at the window.
        QImage rendered(size, QImage::Format_RGB32);
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        int red = 0;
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
        QCOMPARE(text.count(QRegularExpression(u"/Type\\s*/Page(?![s\\w])"_s)), 1);
        const QRegularExpressionMatch box =
            QRegularExpression(u"/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"_s).match(text);
        QVERIFY(box.hasMatch());
        QCOMPARE(qRound(box.captured(1).toDouble()), points.width());
        QCOMPARE(qRound(box.captured(2).toDouble()), points.height());
        // Texts are set in a font, not painted as one picture of the map.
        QVERIFY(text.contains(u"/Font"_s));
    }

    void writeErrorNamesTheFile()
    {
        ExportCanvas c;
        const QString path = c.fixture.folder.filePath(u"missing/map.svg"_s);
        QString error;
        QVERIFY(!writeSvgMap(path, c.canvas.wholeMapSize(), 96, c.paint(), &error));
        QCOMPARE(error.count(path), 1);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(MapExportTest)
#include "tst_mapexport.moc"
