#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

enum class PictureFormat { Jpeg, Bmp, Png };

// The save dialog's file types, in the order offered: JPEG, BMP, PNG.
QStringList pictureExportFilters();
// The file type of a dialog filter text; nothing for a text that is none of pictureExportFilters().
std::optional<PictureFormat> pictureFormatOfFilter(const QString &filter);
// The file type of an extension without the dot, compared regardless of case; "jpeg" counts as "jpg".
std::optional<PictureFormat> pictureFormatOfSuffix(const QString &suffix);
QString pictureSuffix(PictureFormat format); // "jpg", "bmp", "png"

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

// Writes the picture in the given format, replacing the file only when the whole picture was written.
// False with a message naming the file on failure.
bool writeExportPicture(const QImage &picture, const PictureExportTarget &target, QString *error = nullptr);

// The message for a name whose extension is not a picture type.
QString unknownPictureTypeMessage(const QString &fileName);

} // namespace velmora
