#pragma once

#include <QImage>
#include <QString>

#include <vector>

class QPainter;

namespace velmora::icongen {

using DrawFunction = void (*)(QPainter &);

// A device picture: the file name without extension as the program looks it up in img/, and its drawing.
struct DevicePicture
{
    QString baseName;
    DrawFunction draw;
};

// The twelve device kinds in kind-code order (10 router … 120 phone).
const std::vector<DevicePicture> &devicePictures();

// A 160 x 160 picture on white with `draw` painted over it, antialiased.
QImage paintPicture(DrawFunction draw);

// Writes every picture of the program into `folder` (created if missing); on failure `error` says which file.
bool writePictureSet(const QString &folder, QString *error);

} // namespace velmora::icongen
