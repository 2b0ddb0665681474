#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The file types of "Soubor" -> "Export": the three pictures of the visible map, then the whole map as a vector
// drawing (SVG, PDF) and as a diagram (draw.io) or a graph (GraphML).
enum class PictureFormat { Jpeg, Bmp, Png, Svg, Pdf, DrawIo, GraphMl };

// The save dialog's file types, in the order offered: JPEG, BMP, PNG, SVG, PDF, draw.io, GraphML.
QStringList pictureExportFilters();
// The file type of a dialog filter text; nothing for a text that is none of pictureExportFilters().
std::optional<PictureFormat> pictureFormatOfFilter(const QString &filter);
// The file type of an extension without the dot, compared regardless of case; "jpeg" counts as "jpg".
std::optional<PictureFormat> pictureFormatOfSuffix(const QString &suffix);
QString pictureSuffix(PictureFormat format); // "jpg", "bmp", "png", "svg", "pdf", "drawio", "graphml"
// JPEG, BMP and PNG: a picture of the visible map.
bool isRasterPicture(PictureFormat format);

struct PictureExportTarget
{
    QString path;
    PictureFormat format = PictureFormat::Png;
};

// Where and how a typed name is written: a name without extension gets the extension of the chosen type.
// Nothing when the extension is not a picture type (or there is none and no type was chosen).
std::optional<PictureExportTarget> resolvePictureExportTarget(const QString &typedName,
                                                              std::optional<PictureFormat> chosen);

// The exported picture: the visible map with "Export z Velmora" and the web address in its lower right corner.
QImage composeExportPicture(const QImage &visibleMap, const QString &webAddress, const QFont &font = QFont());

// Writes the picture in the given raster format, replacing the file only when the whole picture was written.
// False with a message naming the file on failure.
bool writeExportPicture(const QImage &picture, const PictureExportTarget &target, QString *error = nullptr);

// The message for a name whose extension is none of the export types.
QString unknownPictureTypeMessage(const QString &fileName);

} // namespace velmora
