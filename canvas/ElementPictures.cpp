/*
 * Maps device kinds to picture files and keeps decoded pictures in three caches keyed by path.
 * source() loads and converts a file once, transparentSource() keys white out of that copy, and
 * scaled() resizes the keyed copy once per size. framed() draws a frame on the unkeyed source on
 * each call. Failed loads are cached as null images, so a missing file is read once.
 */
#include "canvas/ElementPictures.h"

#include <QDir>
#include <QPainter>

namespace velmora {

QString kindPictureFile(int prvek)
{
    // Kinds are the multiples of ten from 10 to 120; any other value gets an empty path.
    switch (prvek) {
    case 10:
        return QStringLiteral("img/router.bmp");
    case 20:
        return QStringLiteral("img/switch.bmp");
    case 30:
        return QStringLiteral("img/AP.bmp");
    case 40:
        return QStringLiteral("img/firewall.bmp");
    case 50:
        return QStringLiteral("img/modem.bmp");
    case 60:
        return QStringLiteral("img/cloud.bmp");
    case 70:
        return QStringLiteral("img/PC.bmp");
    case 80:
        return QStringLiteral("img/server.bmp");
    case 90:
        return QStringLiteral("img/nas.bmp");
    case 100:
        return QStringLiteral("img/tiskarna.bmp");
    case 110:
        return QStringLiteral("img/kamera.bmp");
    case 120:
        return QStringLiteral("img/telefon.bmp");
    default:
        return {};
    }
}

PictureCache::PictureCache(const QString &programDir) : m_programDir(programDir) {}

QImage PictureCache::source(const QString &relativePath)
{
    const auto found = m_sources.constFind(relativePath);
    if (found != m_sources.constEnd())
        return *found;
    // The path is resolved against the program folder; ARGB32 keeps the file's colour
    // unpremultiplied for the white test in transparentSource().
    QImage image(QDir(m_programDir).filePath(relativePath));
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32);
    m_sources.insert(relativePath, image);
    return image;
}

QImage PictureCache::scaled(const QString &relativePath, int size)
{
    // A key such as img/router.bmp@70 keeps one copy per zoom size.
    const QString key = relativePath + QLatin1Char('@') + QString::number(size);
    const auto found = m_scaled.constFind(key);
    if (found != m_scaled.constEnd())
        return *found;
    const QImage keyed = transparentSource(relativePath);
    const QImage picture = !keyed.isNull() && size > 0
                               ? keyed.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               : QImage();
    m_scaled.insert(key, picture);
    return picture;
}

QImage PictureCache::transparentSource(const QString &relativePath)
{
    const auto found = m_transparent.constFind(relativePath);
    if (found != m_transparent.constEnd())
        return *found;
    QImage keyed = source(relativePath);
    if (!keyed.isNull()) {
        // White is the transparent colour of every element picture.
        for (int y = 0; y < keyed.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                // Alpha is masked off so that only the colour is compared; a keyed pixel becomes
                // zero, fully transparent, which stays valid in the premultiplied format it is
                // converted to next.
                if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                    line[x] = 0;
            }
        }
        keyed = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    m_transparent.insert(relativePath, keyed);
    return keyed;
}

QImage PictureCache::framed(const QString &relativePath, int size)
{
    const QImage picture = source(relativePath);
    if (picture.isNull() || size <= 0)
        return {};
    // The frame is drawn on the 160 x 160 picture, 3 pixels in, and is then stretched with it.
    QImage canvas(picture.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, picture);
    // A 320 x 320 picture gives sx = 2: a 6-pixel pen and a rectangle from 6,6 to 314,314, which
    // is 3 pixels in, as on a 160 picture.
    const double sx = picture.width() / 160.0;
    const double sy = picture.height() / 160.0;
    painter.setPen(QPen(Qt::black, 3 * sx));
    painter.drawRect(QRectF(3 * sx, 3 * sy, 154 * sx, 154 * sy));
    painter.end();
    return canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace velmora
