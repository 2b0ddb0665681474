#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

struct PictureExportTarget;

// "Soubor" -> "Export": asks for a file name and saves the visible map with its two caption lines as JPEG,
// BMP or PNG. The map is provided by the canvas, the web address by the settings, each read at export time.
class PictureExportCommand : public QObject
{
    Q_OBJECT
public:
    using MapGrabber = std::function<QImage()>;
    using WebAddressSource = std::function<QString()>;

    PictureExportCommand(QWidget *window, MapGrabber grabVisibleMap, WebAddressSource webAddress,
                         QObject *parent = nullptr);

    // Opens the save dialog without blocking; a chosen name goes on to exportTo().
    void start();
    // Saves the picture under the typed name with the file type chosen in the dialog (one of
    // pictureExportFilters(), or empty). Problems are shown as messages. True when a file was written.
    // When the type's extension had to be added and a file of that name exists, nothing is written yet: a question
    // asks first (the dialog asked only about the name as typed), and "Ano" writes it.
    bool exportTo(const QString &typedName, const QString &chosenFilter);

Q_SIGNALS:
    // A picture file was written to path.
    void exported(const QString &path);

private:
    bool write(const PictureExportTarget &target);

    QWidget *m_window;
    MapGrabber m_grabVisibleMap;
    WebAddressSource m_webAddress;
};

} // namespace velmora
