/*
 * Tests picture export from the typed file name through to the written file. A typed name and
 * chosen filter are resolved into a PictureExportTarget, and the exported picture is composed with
 * its caption lines and written in each raster format. PictureExportCommand runs the whole flow
 * for a parent window and reports problems in message boxes that are that window's children. It is
 * built with a function returning the map image and one returning the caption text, and it emits
 * exported with the final path on success. The last test also gives it a whole-map painter and a
 * map-records reader whose failure must be reported.
 */
#include "export/PictureExportCommand.h"
#include "export/PictureExportImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// A visible map of 400 x 300: white with a red square at the top left and a blue one at the bottom left.
QImage sampleMap()
{
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(Qt::white);
    // The red square covers x and y 10 to 39; the blue one is moved down by 250, to rows 260 to
    // 289.
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 40; ++x) {
            map.setPixel(x, y, qRgb(255, 0, 0));
            map.setPixel(x, y + 250, qRgb(0, 0, 255));
        }
    }
    return map;
}

// Compares red, green and blue each within the tolerance, ignoring alpha, so lossy formats can
// pass.
bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Gathers the texts of the window's message boxes that are shown; hidden ones are left out.
QStringList openMessages(QWidget *window)
{
    QStringList texts;
    for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            texts << box->text();
    }
    return texts;
}

} // namespace

class PictureExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void targets_data();
    void targets();
    void captionLinesInLowerRightCorner();
    void writesEachFormat_data();
    void writesEachFormat();
    void commandAddsExtensionOfChosenType();
    void commandAsksBeforeReplacingTheNameWithAddedExtension();
    void commandRefusesUnknownExtensionWithMessage();
    void commandReportsWriteErrorNamingTheFile();
    void wholeMapAndDiagramErrorsNameTheFileOnce_data();
    void wholeMapAndDiagramErrorsNameTheFileOnce();
};

void PictureExportTest::targets_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path"); // empty: refused
    QTest::addColumn<int>("format");

    // Filter indices used below: 0 JPEG, 1 BMP, 2 PNG, 3 GraphML, 5 draw.io, as the expected paths
    // show.
    const QStringList filters = pictureExportFilters();
    QTest::newRow("png chosen, no extension")
        << u"/t/map"_s << filters[2] << u"/t/map.png"_s << int(PictureFormat::Png);
    QTest::newRow("jpeg chosen, no extension")
        << u"/t/map"_s << filters[0] << u"/t/map.jpg"_s << int(PictureFormat::Jpeg);
    // A trailing dot gets the suffix appended without a second dot.
    QTest::newRow("trailing dot") << u"/t/map."_s << filters[1] << u"/t/map.bmp"_s << int(PictureFormat::Bmp);
    // An extension is recognised regardless of case and kept as typed, overriding the JPEG filter.
    QTest::newRow("upper case kept") << u"/t/MAP.PNG"_s << filters[0] << u"/t/MAP.PNG"_s << int(PictureFormat::Png);
    // .jpeg is accepted as JPEG and not renamed to .jpg.
    QTest::newRow("jpeg is jpg") << u"/t/map.jpeg"_s << filters[2] << u"/t/map.jpeg"_s << int(PictureFormat::Jpeg);
    QTest::newRow("extension wins over type")
        << u"/t/map.bmp"_s << filters[2] << u"/t/map.bmp"_s << int(PictureFormat::Bmp);
    QTest::newRow("draw.io chosen, no extension")
        << u"/t/map"_s << filters[5] << u"/t/map.drawio"_s << int(PictureFormat::DrawIo);
    QTest::newRow("graphml typed") << u"/t/map.GraphML"_s << filters[3] << u"/t/map.GraphML"_s
                                   << int(PictureFormat::GraphMl);
    // A suffix outside the known formats is refused even with a filter chosen; the format column
    // is not checked on refused rows.
    QTest::newRow("unknown extension") << u"/t/map.gif"_s << filters[2] << QString() << 0;
    // With neither extension nor filter nothing decides the format, so the name is refused.
    QTest::newRow("no extension, no type") << u"/t/map"_s << QString() << QString() << 0;
}

void PictureExportTest::targets()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, path);
    const std::optional<PictureExportTarget> target = resolvePictureExportTarget(typed, pictureFormatOfFilter(filter));
    // A refused target must pair with an empty expected path, and a resolved one with a non-empty
    // path.
    QCOMPARE(target.has_value(), !path.isEmpty());
    if (!target)
        return;
    QCOMPARE(target->path, path);
    QTEST(int(target->format), "format");
}

void PictureExportTest::captionLinesInLowerRightCorner()
{
    const QImage map = sampleMap();
    const QImage picture = composeExportPicture(map, u"https://velmora.example"_s);
    // The caption is drawn onto the map, not into an added margin, so the size stays 400 × 300.
    QCOMPARE(picture.size(), map.size());
    // The map itself is untouched away from the captions.
    QCOMPARE(picture.pixel(20, 20), qRgb(255, 0, 0));
    QCOMPARE(picture.pixel(20, 270), qRgb(0, 0, 255));
    // (390, 5) is at the top right, away from both squares and the caption.
    QCOMPARE(picture.pixel(390, 5), qRgb(255, 255, 255));

    // Counts pixels darker than grey 128 right of x = 100. The squares sit at x 10 to 39 and would
    // count otherwise: red gives qGray 87 and blue 39.
    auto darkPixels = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width(); ++x)
                count += qGray(picture.pixel(x, y)) < 128 && x > 100 ? 1 : 0;
        }
        return count;
    };
    // With height 300, the first line is looked for in rows 245 to 259 and the second in rows 260
    // to 279.
    QVERIFY(darkPixels(300 - 55, 300 - 40) > 0); // "Export z Velmora"
    QVERIFY(darkPixels(300 - 40, 300 - 20) > 0); // the web address
    // Nothing dark appears in the top 200 rows, so the caption stays near the bottom.
    QCOMPARE(darkPixels(0, 200), 0);
    // Both lines end 80 pixels before the right edge (a glyph may overhang its advance by a pixel or two).
    for (int y = 0; y < picture.height(); ++y) {
        // Checks the last 76 columns, x 324 to 399, leaving 4 of the 80 pixels for overhang.
        for (int x = picture.width() - 76; x < picture.width(); ++x)
            QCOMPARE(picture.pixel(x, y), map.pixel(x, y));
    }
}

void PictureExportTest::writesEachFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("decodedAs");
    QTest::addColumn<int>("tolerance");
    // JPEG is lossy, so colours may drift by up to 40 per channel; BMP and PNG must match exactly.
    QTest::newRow("jpeg") << int(PictureFormat::Jpeg) << QByteArray("jpeg") << 40;
    QTest::newRow("bmp") << int(PictureFormat::Bmp) << QByteArray("bmp") << 0;
    QTest::newRow("png") << int(PictureFormat::Png) << QByteArray("png") << 0;
}

void PictureExportTest::writesEachFormat()
{
    QFETCH(int, format);
    QFETCH(QByteArray, decodedAs);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    // The file name carries the format's own suffix, so the write does not rely on extension
    // handling.
    const PictureExportTarget target{dir.filePath(u"map"_s + u'.' + pictureSuffix(PictureFormat(format))),
                                     PictureFormat(format)};
    const QImage picture = composeExportPicture(sampleMap(), u"x"_s);
    QString error;
    // The error text is shown if the write fails.
    QVERIFY2(writeExportPicture(picture, target, &error), qPrintable(error));

    QImageReader reader(target.path);
    // Decides the format from the bytes, not the suffix, so a file written in the wrong format
    // fails.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), decodedAs);
    const QImage decoded = reader.read();
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(decoded.size(), QSize(400, 300));
    // Probes the centres of the two squares and the middle of the white area.
    QVERIFY(closeTo(decoded.pixel(25, 25), qRgb(255, 0, 0), tolerance));
    QVERIFY(closeTo(decoded.pixel(25, 275), qRgb(0, 0, 255), tolerance));
    QVERIFY(closeTo(decoded.pixel(200, 150), qRgb(255, 255, 255), tolerance));
}

void PictureExportTest::commandAddsExtensionOfChosenType()
{
    QTemporaryDir dir;
    QWidget window;
    // The command gets the parent for its messages, the map image provider and the caption
    // provider.
    PictureExportCommand command(
        &window, [] { return sampleMap(); }, [] { return u"https://velmora.example"_s; });
    QStringList exported;
    // Records each path reported by the exported signal.
    connect(&command, &PictureExportCommand::exported, this, [&](const QString &path) { exported << path; });

    // plan with the PNG filter gains .png before writing.
    QVERIFY(command.exportTo(dir.filePath(u"plan"_s), pictureExportFilters().at(2)));
    QCOMPARE(exported, QStringList{dir.filePath(u"plan.png"_s)});
    QImage written(dir.filePath(u"plan.png"_s));
    QCOMPARE(written.size(), QSize(400, 300));
    // An explicit .JPEG suffix overrides the BMP filter, and the file is checked by content to be
    // JPEG.
    QVERIFY(command.exportTo(dir.filePath(u"plan.JPEG"_s), pictureExportFilters().at(1)));
    QImageReader jpeg(dir.filePath(u"plan.JPEG"_s));
    jpeg.setDecideFormatFromContent(true);
    QCOMPARE(jpeg.format(), QByteArray("jpeg"));
    // Successful exports show no message boxes.
    QVERIFY(openMessages(&window).isEmpty());
}

void PictureExportTest::commandAsksBeforeReplacingTheNameWithAddedExtension()
{
    QTemporaryDir dir;
    QWidget window;
    window.show();
    PictureExportCommand command(&window, [] { return sampleMap(); }, {});
    QStringList exported;
    connect(&command, &PictureExportCommand::exported, this, [&](const QString &path) { exported << path; });
    const QString existing = dir.filePath(u"plan.png"_s);
    QFile old(existing);
    // Writes a three-byte placeholder so any overwrite shows in the file's contents.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    auto readExisting = [&] {
        QFile f(existing);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // "plan" with the PNG type becomes plan.png, which exists: nothing is written until the user agrees.
    for (const QString &answer : {u"Ne"_s, u"Ano"_s}) {
        // exportTo returns false while the question is open, since nothing has been written yet.
        QVERIFY(!command.exportTo(dir.filePath(u"plan"_s), pictureExportFilters().at(2)));
        QCOMPARE(readExisting(), QByteArray("old"));
        auto *question = window.findChild<QMessageBox *>(u"pictureOverwriteQuestion"_s);
        QVERIFY(question && question->isVisible());
        QVERIFY(question->text().contains(existing));
        // Ne is the default button, so pressing Enter keeps the old file.
        QCOMPARE(question->defaultButton()->text(), u"Ne"_s);
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : question->buttons()) {
            if (b->text() == answer)
                button = b;
        }
        QVERIFY(button);
        button->click();
        // Waits until the question box is gone, so the next round does not find the old one.
        QTRY_VERIFY(!window.findChild<QMessageBox *>(u"pictureOverwriteQuestion"_s));
    }
    // Only the Ano round wrote the file and emitted exported.
    QCOMPARE(exported, QStringList{existing});
    QCOMPARE(QImage(existing).size(), QSize(400, 300));

    // A name typed whole was already confirmed by the save dialog.
    QVERIFY(command.exportTo(existing, pictureExportFilters().at(2)));
    // No question appears when the suffix was not added.
    QVERIFY(!window.findChild<QMessageBox *>(u"pictureOverwriteQuestion"_s));
    QCOMPARE(exported.size(), 2);
}

void PictureExportTest::commandRefusesUnknownExtensionWithMessage()
{
    QTemporaryDir dir;
    QWidget window;
    PictureExportCommand command(&window, [] { return sampleMap(); }, {});
    // A .gif suffix is refused before anything is written, even with the PNG filter chosen.
    QVERIFY(!command.exportTo(dir.filePath(u"plan.gif"_s), pictureExportFilters().at(2)));
    QVERIFY(QDir(dir.path()).isEmpty());
    const QStringList messages = openMessages(&window);
    // Exactly one message names the refused file.
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.constFirst().contains(u"plan.gif"_s));
}

void PictureExportTest::commandReportsWriteErrorNamingTheFile()
{
    QTemporaryDir dir;
    QWidget window;
    PictureExportCommand command(&window, [] { return sampleMap(); }, {});
    // The subfolder does not exist, so writing fails.
    const QString path = dir.filePath(u"missing/plan.png"_s);
    QVERIFY(!command.exportTo(path, pictureExportFilters().at(2)));
    const QStringList messages = openMessages(&window);
    QCOMPARE(messages.size(), 1);
    // The message contains the full path, not just the file name.
    QVERIFY(messages.constFirst().contains(path));
}

void PictureExportTest::wholeMapAndDiagramErrorsNameTheFileOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tablesReadable");
    QTest::addColumn<QString>("reason"); // a part of the message beside the file name
    // The first three rows fail because the folder is missing; the GraphML row fails because the
    // map records cannot be read.
    QTest::newRow("svg, no folder") << u"missing/plan.svg"_s << true << QString();
    QTest::newRow("pdf, no folder") << u"missing/plan.pdf"_s << true << QString();
    QTest::newRow("draw.io, no folder") << u"missing/plan.drawio"_s << true << QString();
    QTest::newRow("graphml, tables unreadable") << u"plan.graphml"_s << false << u"disk I/O error"_s;
}

void PictureExportTest::wholeMapAndDiagramErrorsNameTheFileOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, tablesReadable);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QWidget window;
    window.show();
    PictureExportCommand command(&window, [] { return sampleMap(); }, {});
    // Supplies a 200 × 100 whole-map size and a painter that draws one diagonal line across it.
    command.setWholeMap({[] { return QSize(200, 100); }, [](QPainter &painter) { painter.drawLine(0, 0, 200, 100); }});
    // The reader always sets an error text but reports failure only when tablesReadable is false.
    command.setMapRecords(
        [&](QList<Element> &, QList<Link> &, QString *error) {
            *error = u"disk I/O error"_s;
            return tablesReadable;
        },
        {});
    const QString path = dir.filePath(name);
    // An empty filter leaves the format to the extension.
    command.exportTo(path, QString());
    // PDF export may first ask for a page size; taking the default button lets the export go on.
    if (auto *page = window.findChild<QMessageBox *>(u"pdfPageSizeQuestion"_s))
        page->defaultButton()->click();
    QStringList messages;
    // Waits until a visible message appears, as the error may be shown after exportTo returns.
    QTRY_VERIFY(!(messages = openMessages(&window)).isEmpty());
    QCOMPARE(messages.size(), 1);
    // The path must appear exactly once in the single message.
    QCOMPARE(messages.constFirst().count(path), 1);
    // An empty reason always matches, so only the GraphML row checks the reader's text.
    QVERIFY(messages.constFirst().contains(reason));
    // A failed export leaves no file behind.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(PictureExportTest)
#include "test_picture_export.moc"
