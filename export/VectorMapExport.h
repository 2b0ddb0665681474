#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace velmora {

// Paints the map onto a painter whose drawing area is the map's size in pixels.
using MapPaint = std::function<void(QPainter &painter)>;

enum class PdfPageSize { A4, A3 };

// Writes the map as an SVG document of the map's size: lines and texts stay vector, pictures are embedded.
// dpi is the resolution the map's fonts are measured at on screen, so texts keep their size against the lines.
// False with a message naming the file on failure; an existing file is replaced only by a whole document.
bool writeSvgMap(const QString &path, const QSize &mapSize, int dpi, const MapPaint &paint, QString *error = nullptr);

// An SVG document as the SVG generator writes it, with each picture that appears several times at one size kept
// once in its definitions and used from there.
QByteArray svgWithSharedPictures(const QByteArray &document);

// Writes the map as a one-page PDF, landscape, the whole map scaled to fit the page's printable area and centred.
bool writePdfMap(const QString &path, const QSize &mapSize, int dpi, PdfPageSize page, const MapPaint &paint,
                 QString *error = nullptr);

// Writes finished file content; false with a message naming the file on failure.
bool writeExportBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace velmora
