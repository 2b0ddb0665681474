/*
 * Holds the export file-type rules and the raster output. The filter list, the extension mapping
 * and name resolution turn what the user typed and chose into a path and a PictureFormat;
 * composeExportPicture and writeExportPicture then produce the JPEG, BMP or PNG file. writerFormat
 * gives both the extension and the QImageWriter format name, so pictureSuffix and the writer
 * always agree. Writing goes through QSaveFile, and true is returned only after commitWhole
 * succeeds.
 */
#include "export/PictureExportImage.h"

#include "app/FileErrorReason.h"
#include "app/SaveFileCommit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace velmora {

namespace {

// The switch covers every enumerator; the final return is reached only for a value outside the
// enum.
const char *writerFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return "jpg";
    case PictureFormat::Bmp:
        return "bmp";
    case PictureFormat::Png:
        return "png";
    case PictureFormat::Svg:
        return "svg";
    case PictureFormat::Pdf:
        return "pdf";
    case PictureFormat::DrawIo:
        return "drawio";
    case PictureFormat::GraphMl:
        return "graphml";
    }
    return "png";
}

} // namespace

// The order must match the PictureFormat enum, because pictureFormatOfFilter turns a filter's
// index straight into a format: index 4, "PDF (*.pdf)", becomes Pdf.
QStringList pictureExportFilters()
{
    return {QStringLiteral("Jpeg Files (*.jpg)"), QStringLiteral("Bitmap Files (*.bmp)"),
            QStringLiteral("Png Files (*.png)"),  QStringLiteral("SVG (*.svg)"),
            QStringLiteral("PDF (*.pdf)"),        QStringLiteral("draw.io (*.drawio)"),
            QStringLiteral("GraphML (*.graphml)")};
}

std::optional<PictureFormat> pictureFormatOfFilter(const QString &filter)
{
    // The match is on the exact filter text, so any other text gives nothing.
    const qsizetype index = pictureExportFilters().indexOf(filter);
    if (index < 0)
        return std::nullopt;
    return PictureFormat(index);
}

std::optional<PictureFormat> pictureFormatOfSuffix(const QString &suffix)
{
    // "jpeg" needs its own case; all other types compare against pictureSuffix, so they follow
    // writerFormat. "JPEG" lowers to "jpeg" and gives Jpeg, while "tiff" gives nothing.
    const QString lower = suffix.toLower();
    if (lower == u"jpg" || lower == u"jpeg")
        return PictureFormat::Jpeg;
    if (lower == u"bmp")
        return PictureFormat::Bmp;
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::DrawIo, PictureFormat::GraphMl}) {
        if (lower == pictureSuffix(format))
            return format;
    }
    return std::nullopt;
}

QString pictureSuffix(PictureFormat format)
{
    return QString::fromLatin1(writerFormat(format));
}

bool isRasterPicture(PictureFormat format)
{
    return format == PictureFormat::Jpeg || format == PictureFormat::Bmp || format == PictureFormat::Png;
}

std::optional<PictureExportTarget> resolvePictureExportTarget(const QString &typedName,
                                                              std::optional<PictureFormat> chosen)
{
    if (typedName.isEmpty())
        return std::nullopt;
    // The suffix is the text after the last dot, so "map." has none and gets no second dot: "map."
    // and "map" both become "map.png" with the PNG filter.
    const QString suffix = QFileInfo(typedName).suffix();
    if (suffix.isEmpty()) {
        if (!chosen)
            return std::nullopt;
        const QString dot = typedName.endsWith(u'.') ? QString() : QStringLiteral(".");
        return PictureExportTarget{typedName + dot + pictureSuffix(*chosen), *chosen};
    }
    // A typed extension wins over the chosen filter: "map.svg" with the PNG filter is still SVG,
    // and "map.tar" gives nothing.
    const std::optional<PictureFormat> format = pictureFormatOfSuffix(suffix);
    if (!format)
        return std::nullopt;
    return PictureExportTarget{typedName, *format};
}

QImage composeExportPicture(const QImage &visibleMap, const QString &webAddress, const QFont &font)
{
    // Converted to RGB32 so the captions are painted on an opaque copy; a null map gives a null
    // picture, which the caller reports as no map shown.
    QImage picture = visibleMap.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    const QString heading = QCoreApplication::translate("PictureExport", "Export z Velmora");
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    // Measured on the wider line, so a long web address is not cut off at the right edge.
    const int textWidth = qMax(metrics.horizontalAdvance(heading), metrics.horizontalAdvance(webAddress));
    // Both lines start at the same x, and the wider one ends 80 pixels from the right edge: a 1000
    // pixel wide picture with 150 pixels of text starts them at 770.
    const int x = picture.width() - 80 - textWidth;
    // The two lines are placed by their top edges, 15 pixels apart.
    painter.drawText(x, picture.height() - 55 + metrics.ascent(), heading);
    painter.drawText(x, picture.height() - 40 + metrics.ascent(), webAddress);
    return picture;
}

bool writeExportPicture(const QImage &picture, const PictureExportTarget &target, QString *error)
{
    QSaveFile file(target.path);
    QString reason;
    if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, writerFormat(target.format));
        // When encoding fails, a file error takes precedence as the reason; otherwise the image
        // itself could not be encoded. cancelWriting then discards what was written, leaving any
        // existing file as it was.
        if (writer.write(picture)) {
            // commitWhole is the only path that returns true.
            if (commitWhole(file))
                return true;
            reason = fileErrorReason(file.error(), file.errorString(), target.path);
        } else {
            reason = file.error() != QFileDevice::NoError
                         ? fileErrorReason(file.error(), file.errorString(), target.path)
                         : QCoreApplication::translate("PictureExport", "obrázek nelze zakódovat");
            file.cancelWriting();
        }
    } else {
        reason = fileErrorReason(file.error(), file.errorString(), target.path);
    }
    // The error text is optional; callers that pass null only learn false.
    if (error)
        *error = QCoreApplication::translate("PictureExport", "Obrázek nelze uložit do souboru %1: %2")
                     .arg(target.path, reason);
    return false;
}

// The extensions listed in the message have to be kept in step with pictureFormatOfSuffix.
QString unknownPictureTypeMessage(const QString &fileName)
{
    return QCoreApplication::translate(
               "PictureExport", "Soubor %1 nelze uložit: mapu lze exportovat jen jako .jpg, .bmp, .png, .svg, .pdf, "
                                ".drawio nebo .graphml.")
        .arg(fileName);
}

} // namespace velmora
