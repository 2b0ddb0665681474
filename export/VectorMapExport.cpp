/*
 * Writes the whole map as SVG or PDF through a painting callback, and holds the byte writer the
 * draw.io and GraphML files use too. SVG is generated into memory, rewritten by
 * svgWithSharedPictures and xmlSafeDocument, and then saved by writeExportBytes; PDF is painted
 * straight into a QSaveFile. Every failure goes through fail or commit, which build one message
 * naming the file, and the file on disk is replaced only when the commit succeeds.
 */
#include "export/VectorMapExport.h"

#include "app/FileErrorReason.h"
#include "app/SaveFileCommit.h"

#include "export/XmlSafeText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

QString exportFailure(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("MapExport", "Mapu nelze exportovat do souboru %1: %2").arg(path, reason);
}

// The file's own error is preferred over the fallback; callers whose fallback is empty rely on the
// file having an error. The partial file is discarded.
bool fail(QSaveFile &file, const QString &path, const QString &fallbackReason, QString *error)
{
    const QString reason =
        file.error() != QFileDevice::NoError ? fileErrorReason(file.error(), file.errorString()) : fallbackReason;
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
    QByteArray document;
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setResolution(dpi);
        generator.setSize(mapSize);
        generator.setViewBox(QRect(QPoint(0, 0), mapSize));
        // The title is the file name without its last extension: "net.v2.svg" gives "net.v2".
        generator.setTitle(xmlSafeText(QFileInfo(path).completeBaseName()));
        generator.setDescription(QStringLiteral("Velmora2"));
        QPainter painter;
        // The comma operator runs paint only after begin succeeded, and the result of end decides;
        // either failing reports that the map could not be drawn.
        if (!painter.begin(&generator) || (paint(painter), !painter.end())) {
            if (error)
                *error = exportFailure(path, paintFailure());
            return false;
        }
    }
    return writeExportBytes(path, xmlSafeDocument(svgWithSharedPictures(document)), error);
}

QByteArray svgWithSharedPictures(const QByteArray &document)
{
    // Every picture is written as an image of its own with its PNG inline; the same picture at the same size is
    // kept once among the definitions and each place uses it from there.
    static const QRegularExpression image(
        QStringLiteral(R"re(<image x="([^"]*)" y="([^"]*)" width="([^"]*)" height="([^"]*)" ([^>]*?))re"
                       R"re(xlink:href="(data:image/[a-z]+;base64,[^"]*)" */>)re"));
    const QString text = QString::fromUtf8(document);
    QHash<QString, QString> idOf; // size and data -> id
    QString definitions;
    QString out;
    out.reserve(text.size() / 4);
    qsizetype last = 0;
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The size and the other attributes (aspect, rendering) belong to the shared picture.
        const QString look = u"width=\""_s + match.captured(3) + u"\" height=\""_s + match.captured(4) + u"\" "_s +
                             match.captured(5);
        // The key joins look and data, so the same PNG drawn at two sizes gets two definitions.
        const QString key = look + match.captured(6);
        auto found = idOf.constFind(key);
        if (found == idOf.cend()) {
            // IDs follow the order of first appearance: the size is read before the insert, so the
            // first picture is picture0, the next picture1.
            found = idOf.insert(key, u"picture"_s + QString::number(idOf.size()));
            definitions += u"<image id=\""_s + *found + u"\" "_s + look + u"xlink:href=\""_s + match.captured(6) +
                           u"\"/>\n"_s;
        }
        // The text between matches is copied unchanged, and each image is replaced by a reference
        // to its definition at its own x and y.
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += u"<use xlink:href=\"#"_s + *found + u"\" x=\""_s + match.captured(1) + u"\" y=\""_s +
               match.captured(2) + u"\"/>"_s;
        last = match.capturedEnd();
    }
    // With no matching image the original bytes come back untouched.
    if (idOf.isEmpty())
        return document;
    out += QStringView(text).mid(last);
    // The definitions go right after the opening tag of the document.
    const qsizetype svgStart = out.indexOf(u"<svg"_s);
    const qsizetype openEnd = svgStart < 0 ? -1 : out.indexOf(u'>', svgStart);
    // Without an opening svg tag the partly rewritten text is dropped and the original returned,
    // so no reference is left pointing at missing definitions.
    if (openEnd < 0)
        return document;
    // The definitions are inserted just after the opening tag's '>', ahead of every use that
    // refers to them.
    out.insert(openEnd + 1, u"\n<defs>\n"_s + definitions + u"</defs>"_s);
    return out.toUtf8();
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
        // The page is landscape A4 or A3 with 10 mm margins on every side.
        writer.setPageLayout(QPageLayout(QPageSize(page == PdfPageSize::A3 ? QPageSize::A3 : QPageSize::A4),
                                         QPageLayout::Landscape, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(file, path, paintFailure(), error);
        // The area inside the margins, in pixels at the same dpi the writer uses.
        const QRect printable = writer.pageLayout().paintRectPixels(dpi);
        const QSize area = printable.size();
        // The map is scaled to fit the area in both directions: a 2000 x 1000 map on a 1000 x 700
        // area gives min(0.5, 0.7) = 0.5, so it is drawn at 1000 x 500. An empty map keeps scale
        // 1.
        const double scale =
            mapSize.isEmpty() ? 1.0
                              : qMin(double(area.width()) / mapSize.width(), double(area.height()) / mapSize.height());
        const QSizeF scaled = QSizeF(mapSize) * scale;
        // The leftover space is split evenly, which offsets that example by 100 pixels vertically;
        // the translation comes before the scale, so it is in page pixels.
        painter.translate((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2);
        painter.scale(scale, scale);
        // The clip is in map coordinates, so anything painted outside the map's rectangle is cut
        // off.
        painter.setClipRect(QRect(QPoint(0, 0), mapSize));
        // Pictures go in as they are, not as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        paint(painter);
        if (!painter.end())
            return fail(file, path, paintFailure(), error);
    }
    // Once the writer and painter are gone, a write error left on the file still aborts before
    // committing.
    if (file.error() != QFileDevice::NoError)
        return fail(file, path, QString(), error);
    return commit(file, path, error);
}

bool writeExportBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // A short write fails the same way as a failed open; the reason then comes from the file's
    // error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return fail(file, path, QString(), error);
    return commit(file, path, error);
}

} // namespace velmora
