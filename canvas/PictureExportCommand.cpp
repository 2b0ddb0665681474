/*
 * Runs the picture export in three steps. start() opens a save dialog that does not block, and the
 * name and filter chosen there go to exportTo(). exportTo() resolves the path and format, and asks
 * separately before replacing a file whose name got an added extension. write() then takes the map
 * and web address at that moment, saves the picture and emits exported(). Every failure is shown
 * as a message over m_window, and the dialog and question box delete themselves when closed.
 */
#include "canvas/PictureExportCommand.h"

#include "canvas/ElementDialogMessage.h"
#include "canvas/PictureExportImage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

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
    // The save dialog already confirmed the name exactly as typed, so only a path changed by an
    // added extension needs a second question. For example, typing "plan" with the PNG filter
    // gives "plan.png", and if that file exists the user is asked.
    if (target->path == typedName || !QFileInfo::exists(target->path))
        return write(*target);

    auto *question = new QMessageBox(QMessageBox::Question, QApplication::applicationName(),
                                     tr("Soubor %1 již existuje. Chcete ho nahradit?").arg(target->path),
                                     QMessageBox::NoButton, m_window);
    question->setObjectName(QStringLiteral("pictureOverwriteQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent window the question blocks the whole application instead.
    question->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton *yes = question->addButton(tr("Ano"), QMessageBox::YesRole);
    QPushButton *no = question->addButton(tr("Ne"), QMessageBox::NoRole);
    // "Ne" is both the default and the escape button, so Enter or Esc keeps the existing file.
    question->setDefaultButton(no);
    question->setEscapeButton(no);
    // The target is captured by value because the optional local is gone once exportTo() returns,
    // long before the user answers.
    connect(question, &QMessageBox::finished, this, [this, question, yes, target = *target] {
        if (question->clickedButton() == yes)
            write(target);
    });
    question->open();
    // Nothing is written yet; a later write is reported only through the exported() signal.
    return false;
}

bool PictureExportCommand::write(const PictureExportTarget &target)
{
    // The map is grabbed at every export, and a missing web address source yields an empty caption
    // line.
    const QImage picture = composeExportPicture(m_grabVisibleMap(), m_webAddress ? m_webAddress() : QString());
    QString error;
    if (picture.isNull()) {
        showDialogMessage(m_window, tr("Obrázek nelze uložit do souboru %1: mapa není zobrazena.").arg(target.path));
        return false;
    }
    if (!writeExportPicture(picture, target, &error)) {
        showDialogMessage(m_window, error);
        return false;
    }
    Q_EMIT exported(target.path);
    return true;
}

} // namespace velmora
