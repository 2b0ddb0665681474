#pragma once

#include "export/DrawIoWriter.h"
#include "export/VectorMapExport.h"
#include "model/MapRecords.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

struct PictureExportTarget;

// "Soubor" -> "Export": asks for a file name and saves the visible map with its two caption lines as JPEG,
// BMP or PNG, the whole map as SVG or PDF, or its records as a draw.io diagram or a GraphML graph. The map is
// provided by the canvas and the tables, the web address by the settings, each read at export time. Nothing of the
// map changes.
class PictureExportCommand : public QObject
{
    Q_OBJECT
public:
    using MapGrabber = std::function<QImage()>;
    using WebAddressSource = std::function<QString()>;

    PictureExportCommand(QWidget *window, MapGrabber grabVisibleMap, WebAddressSource webAddress,
                         QObject *parent = nullptr);

    // The whole map for SVG and PDF: its size in pixels and its painting onto a painter of that size.
    struct WholeMap
    {
        std::function<QSize()> size;
        MapPaint paint;
    };
    void setWholeMap(WholeMap wholeMap) { m_wholeMap = std::move(wholeMap); }
    // Both tables for draw.io and GraphML, false with the reason when they cannot be read; and the pictures.
    using RecordsSource = std::function<bool(QList<Element> &elements, QList<Link> &links, QString *error)>;
    void setMapRecords(RecordsSource records, ElementPng pictures)
    {
        m_records = std::move(records);
        m_pictures = std::move(pictures);
    }

    // Opens the save dialog without blocking; a chosen name goes on to exportTo().
    void start();
    // Saves the map under the typed name with the file type chosen in the dialog (one of
    // pictureExportFilters(), or empty). Problems are shown as messages. True when a file was written.
    // When the type's extension had to be added and a file of that name exists, nothing is written yet: a question
    // asks first (the dialog asked only about the name as typed), and "Ano" writes it. A PDF asks for the page
    // size first ("A4" or "A3", landscape) and is written once it is chosen.
    bool exportTo(const QString &typedName, const QString &chosenFilter);

Q_SIGNALS:
    // A picture file was written to path.
    void exported(const QString &path);

private:
    bool proceed(const PictureExportTarget &target);
    void askPageSize(const PictureExportTarget &target);
    bool write(const PictureExportTarget &target, PdfPageSize page = PdfPageSize::A4);
    bool writeWholeMap(const PictureExportTarget &target, PdfPageSize page, QString *error);
    bool writeRecords(const PictureExportTarget &target, QString *error);

    QWidget *m_window;
    MapGrabber m_grabVisibleMap;
    WebAddressSource m_webAddress;
    WholeMap m_wholeMap;
    RecordsSource m_records;
    ElementPng m_pictures;
};

} // namespace velmora
