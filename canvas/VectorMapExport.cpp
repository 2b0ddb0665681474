/*
 * Writes the map as SVG or PDF, or writes ready-made bytes, through QSaveFile, so the target is
 * replaced only when commitWhole() succeeds. Each failure cancels the write and gives a translated
 * "cannot export" message with a reason. The caller's MapPaint draws onto the painter; for PDF the
 * drawing is scaled and centred to fit the printable area of a landscape page.
 */
#include "canvas/VectorMapExport.h"

#include "model/FileErrorReason.h"
#include "model/SaveFileCommit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace velmora {

namespace {

QString exportFailure(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("MapExport", "Mapu nelze exportovat do souboru %1: %2").arg(path, reason);
}

bool fail(QSaveFile &file, const QString &path, const QString &fallbackReason, QString *error)
{
    // The file's own error takes precedence; the fallback reason is used only when the file
    // reports no error.
    const QString reason =
        file.error() != QFileDevice::NoError ? fileErrorReason(file.error(), file.errorString()) : fallbackReason;
    // Cancelling discards the temporary data, so an existing file at path stays as it was.
    file.cancelWriting();
    if (error)
        *error = exportFailure(path, reason);
    return false;
}

bool commit(QSaveFile &file, const QString &path, QString *error)
{
    if (commitWhole(file))
        return true;
    if (error)
        *error = exportFailure(path, fileErrorReason(file.error(), file.errorString()));
    return false;
}

QString paintFailure()
{
    return QCoreApplication::translate("MapExport", "mapu nelze vykreslit");
}

} // namespace

bool writeSvgMap(const QString &path, const QSize &mapSize, int dpi, const MapPaint &paint, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, path, QString(), error);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setResolution(dpi);
        generator.setSize(mapSize);
        generator.setViewBox(QRect(QPoint(0, 0), mapSize));
        generator.setTitle(QFileInfo(path).completeBaseName());
        generator.setDescription(QStringLiteral("Velmora2"));
        QPainter painter;
        if (!painter.begin(&generator))
            return fail(file, path, paintFailure(), error);
        paint(painter);
        if (!painter.end())
            return fail(file, path, paintFailure(), error);
    }
    // A write error met while painting shows only in the file's state, even when painter.end()
    // succeeded.
    if (file.error() != QFileDevice::NoError)
        return fail(file, path, QString(), error);
    return commit(file, path, error);
}

bool writePdfMap(const QString &path, const QSize &mapSize, int dpi, PdfPageSize page, const MapPaint &paint,
                 QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, path, QString(), error);
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Velmora2"));
        writer.setTitle(QFileInfo(path).completeBaseName());
        // The page works in screen pixels, so the map's fonts keep their size against its lines.
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(page == PdfPageSize::A3 ? QPageSize::A3 : QPageSize::A4),
                                         QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(file, path, paintFailure(), error);
        // This is the area inside the 10 mm margins, in pixels at dpi.
        const QRect printable = writer.pageLayout().paintRectPixels(dpi);
        const QSize area = printable.size();
        // For example, A4 landscape at 96 dpi leaves about 1047 × 718 pixels, so a 2000 × 1000 map
        // gets scale min(0.52, 0.72) = 0.52 and is centred about 97 pixels down. Smaller maps are
        // enlarged, and an empty map keeps scale 1.
        const double scale =
            mapSize.isEmpty() ? 1.0
                              : qMin(double(area.width()) / mapSize.width(), double(area.height()) / mapSize.height());
        const QSizeF scaled = QSizeF(mapSize) * scale;
        painter.translate((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2);
        painter.scale(scale, scale);
        // The clip is set after scaling, so it is in map pixels and cuts off anything drawn beyond
        // mapSize.
        painter.setClipRect(QRect(QPoint(0, 0), mapSize));
        paint(painter);
        if (!painter.end())
            return fail(file, path, paintFailure(), error);
    }
    if (file.error() != QFileDevice::NoError)
        return fail(file, path, QString(), error);
    return commit(file, path, error);
}

bool writeExportBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // A short write fails like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return fail(file, path, QString(), error);
    return commit(file, path, error);
}

} // namespace velmora
