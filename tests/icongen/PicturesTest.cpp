/*
 * Checks the device bitmaps in the program's img folder and the window icon. Each bitmap must be a
 * 160 by 160, 24-bit BMP with a white corner and nothing drawn within 6 pixels of the edge. Only
 * blank.bmp may be entirely white. A device's plain, ping-answered and ping-unanswered pictures
 * must all differ, and no two devices may share a plain picture. The data-driven test gets one row
 * per file from allBitmaps, and every path is built by picturePath.
 */
#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each name here has a plain, a "-ping-ok" and a "-ping-ko" bitmap, and the distinctness test
// compares every pair of plain pictures.
const QStringList deviceNames = {u"router"_s, u"switch"_s, u"AP"_s,  u"firewall"_s, u"modem"_s,  u"cloud"_s,
                                 u"PC"_s,     u"server"_s, u"nas"_s, u"tiskarna"_s, u"kamera"_s, u"telefon"_s};

QString picturePath(const QString &name)
{
    // VELMORA_PROGRAM_DIR is a string literal pasted in by the build, so the folder is fixed when
    // the test is compiled.
    return QStringLiteral(VELMORA_PROGRAM_DIR "/img/") + name;
}

QStringList allBitmaps()
{
    QStringList names;
    for (const QString &device : deviceNames)
        names << device + u".bmp"_s << device + u"-ping-ok.bmp"_s << device + u"-ping-ko.bmp"_s;
    names << u"nas-ok.bmp"_s << u"blank.bmp"_s << u"text.bmp"_s;
    return names;
}

// Bits per pixel from the BMP header, which QImage does not report as written.
int bitmapDepth(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    // Bytes 28 and 29 hold the bits per pixel as a little-endian 16-bit value; 0x18 followed by
    // 0x00 gives 24.
    return static_cast<unsigned char>(header.at(28)) | (static_cast<unsigned char>(header.at(29)) << 8);
}

// The selection frame is drawn and erased in white up to 5 pixels in from the edge, so drawings must stay clear of it.
bool borderIsWhite(const QImage &image, int border)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // With a border of 6 on a 160-pixel image, the columns and rows 0 to 5 and 154 to 159
            // are inside it.
            const bool inBorder =
                x < border || y < border || x >= image.width() - border || y >= image.height() - border;
            if (inBorder && image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

bool isAllWhite(const QImage &image)
{
    // A border of width/2+1 covers every pixel: for 160 it is 81, and every x is either below 81
    // or at least 79.
    return borderIsWhite(image, image.width() / 2 + 1);
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void bitmapIsA160Square24BitPictureOnWhite_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : allBitmaps())
            QTest::newRow(name.toUtf8().constData()) << name;
    }

    void bitmapIsA160Square24BitPictureOnWhite()
    {
        QFETCH(QString, name);
        const QString path = picturePath(name);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(160, 160));
        QCOMPARE(bitmapDepth(path), 24);
        QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
        QVERIFY2(borderIsWhite(image, 6), "drawing reaches into the selection frame margin");
        // Any picture other than blank.bmp must have something drawn inside the margin.
        QCOMPARE(isAllWhite(image), name == u"blank.bmp"_s);
    }

    void pingVariantsAreMarkedDifferently()
    {
        for (const QString &device : deviceNames) {
            const QImage plain(picturePath(device + u".bmp"_s));
            const QImage answered(picturePath(device + u"-ping-ok.bmp"_s));
            const QImage unanswered(picturePath(device + u"-ping-ko.bmp"_s));
            QVERIFY2(answered != unanswered, qPrintable(device));
            QVERIFY2(answered != plain, qPrintable(device));
            QVERIFY2(unanswered != plain, qPrintable(device));
        }
    }

    void nasKeepsItsOlderAnsweredName()
    {
        // QImage equality compares the pixels, so the two names must hold the same picture.
        QCOMPARE(QImage(picturePath(u"nas-ok.bmp"_s)), QImage(picturePath(u"nas-ping-ok.bmp"_s)));
    }

    void devicePicturesAreDistinct()
    {
        for (int first = 0; first < deviceNames.size(); ++first)
            for (int second = first + 1; second < deviceNames.size(); ++second)
                QVERIFY2(QImage(picturePath(deviceNames[first] + u".bmp"_s)) !=
                             QImage(picturePath(deviceNames[second] + u".bmp"_s)),
                         qPrintable(deviceNames[first] + u" = "_s + deviceNames[second]));
    }

    void windowIconIsA256Square()
    {
        const QImage icon(picturePath(u"app.png"_s));
        QCOMPARE(icon.size(), QSize(256, 256));
    }
};

// A core application is enough, since images are only loaded and no widget is made.
QTEST_GUILESS_MAIN(PicturesTest)
#include "PicturesTest.moc"
