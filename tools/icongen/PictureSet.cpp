/*
 * Builds and writes the whole picture set. writePictureSet goes through devicePictures and paints
 * each drawing on a new white 160 x 160 image with paintPicture. It makes the ping-ok and ping-ko
 * variants by painting a badge over a copy and saves each as a 24-bit BMP. It then writes the
 * blank and text pictures and a transparent 256 x 256 PNG icon. The first failed write stops the
 * run with error naming the file, and files already written stay in place.
 */
#include "tools/icongen/PictureSet.h"

#include "tools/icongen/EndDeviceIcons.h"
#include "tools/icongen/IconStyle.h"
#include "tools/icongen/NetworkIcons.h"
#include "tools/icongen/OtherPictures.h"
#include "tools/icongen/PingBadge.h"

#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace velmora::icongen {

namespace {

QImage blankPicture()
{
    // RGB32 has no alpha channel, so the picture is opaque on white.
    QImage image(PictureSize, PictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage withPingBadge(const QImage &device, PingMark mark)
{
    // Painting on a copy leaves the plain picture unchanged, so both badges start from the same
    // device drawing.
    QImage image = device;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPingBadge(painter, mark);
    return image;
}

bool saveImage(const QImage &image, const QString &path, const QByteArray &format, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + u": "_s + file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        *error = path + u": "_s + writer.errorString();
        // Discards the temporary file so that nothing is committed.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = path + u": "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace

const std::vector<DevicePicture> &devicePictures()
{
    // Built once on first call. The order and names are the header's kind codes and file names,
    // used as given.
    static const std::vector<DevicePicture> pictures = {
        {QStringLiteral("router"), drawRouter},  {QStringLiteral("switch"), drawSwitch},
        {QStringLiteral("AP"), drawAccessPoint}, {QStringLiteral("firewall"), drawFirewall},
        {QStringLiteral("modem"), drawModem},    {QStringLiteral("cloud"), drawCloud},
        {QStringLiteral("PC"), drawPc},          {QStringLiteral("server"), drawServer},
        {QStringLiteral("nas"), drawNas},        {QStringLiteral("tiskarna"), drawPrinter},
        {QStringLiteral("kamera"), drawCamera},  {QStringLiteral("telefon"), drawPhone},
    };
    return pictures;
}

QImage paintPicture(DrawFunction draw)
{
    QImage image = blankPicture();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
    return image;
}

bool writePictureSet(const QString &folder, QString *error)
{
    const QDir dir(folder);
    // mkpath creates the folder and any missing parents and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = folder + u": cannot create the folder"_s;
        return false;
    }
    const QByteArray bmp("bmp");
    // BMP files are written as 24-bit pictures, as the map's loader and the selection frame expect.
    const auto saveBitmap = [&](const QImage &image, const QString &name) {
        // RGB888 stores 24 bits per pixel.
        return saveImage(image.convertToFormat(QImage::Format_RGB888), dir.filePath(name + u".bmp"_s), bmp, error);
    };

    for (const DevicePicture &device : devicePictures()) {
        const QImage plain = paintPicture(device.draw);
        // The answered picture is kept because the NAS writes it a second time.
        const QImage answered = withPingBadge(plain, PingMark::Answered);
        if (!saveBitmap(plain, device.baseName) || !saveBitmap(answered, device.baseName + u"-ping-ok"_s) ||
            !saveBitmap(withPingBadge(plain, PingMark::NotAnswered), device.baseName + u"-ping-ko"_s))
            return false;
        // The NAS keeps its older name for the answered picture as well.
        if (device.baseName == u"nas"_s && !saveBitmap(answered, QStringLiteral("nas-ok")))
            return false;
    }
    if (!saveBitmap(blankPicture(), QStringLiteral("blank")) ||
        !saveBitmap(paintPicture(drawTextNote), QStringLiteral("text")))
        return false;

    // A premultiplied alpha image cleared to transparent keeps the corners outside the rounded
    // tile transparent in the PNG.
    QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        drawApplicationIcon(painter);
    }
    return saveImage(icon, dir.filePath(QStringLiteral("app.png")), QByteArray("png"), error);
}

} // namespace velmora::icongen
