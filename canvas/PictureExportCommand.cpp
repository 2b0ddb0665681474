#include "canvas/PictureExportCommand.h"

#include "canvas/ElementDialogMessage.h"
#include "canvas/PictureExportImage.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velmora {

PictureExportCommand::PictureExportCommand(QWidget *window, MapGrabber grabVisibleMap, WebAddressSource webAddress,
                                           QObject *parent)
    : QObject(parent), m_window(window), m_grabVisibleMap(std::move(grabVisibleMap)),
      m_webAddress(std::move(webAddress))
{
}

void PictureExportCommand::start()
{
    auto *dialog = new QFileDialog(m_window);
    dialog->setObjectName(QStringLiteral("pictureExportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(pictureExportFilters());
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, dialog](const QString &file) { exportTo(file, dialog->selectedNameFilter()); });
    dialog->open();
}

bool PictureExportCommand::exportTo(const QString &typedName, const QString &chosenFilter)
{
    if (typedName.isEmpty())
        return false;
    const std::optional<PictureExportTarget> target =
        resolvePictureExportTarget(typedName, pictureFormatOfFilter(chosenFilter));
    if (!target) {
        showDialogMessage(m_window, unknownPictureTypeMessage(QFileInfo(typedName).fileName()));
        return false;
    }
    const QImage picture = composeExportPicture(m_grabVisibleMap(), m_webAddress ? m_webAddress() : QString());
    QString error;
    if (picture.isNull()) {
        showDialogMessage(m_window, tr("Obrázek nelze uložit do souboru %1: mapa není zobrazena.").arg(target->path));
        return false;
    }
    if (!writeExportPicture(picture, *target, &error)) {
        showDialogMessage(m_window, error);
        return false;
    }
    Q_EMIT exported(target->path);
    return true;
}

} // namespace velmora
