/*
 * Carries one export from the save dialog to the written file through non-blocking steps. start
 * opens the dialog, its chosen name goes to exportTo, which resolves the target and may ask about
 * overwriting; proceed then writes at once or, for PDF, asks the page size first, and write picks
 * the writer by format. Every dialog is opened with open() and deletes itself on close, so answers
 * arrive in lambdas and the asking steps return false. Raster pictures come from the grabber, SVG
 * and PDF from the WholeMap callbacks, draw.io and GraphML from the records source, each called at
 * write time; exported is emitted only after a successful write.
 */
#include "export/PictureExportCommand.h"

#include "app/DialogFolder.h"
#include "dialogs/ElementDialogMessage.h"
#include "export/GraphMlWriter.h"
#include "export/PictureExportImage.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace velmora {

// The window may be null; messages are then application-modal and the whole-map export falls back
// to 96 dpi.
PictureExportCommand::PictureExportCommand(QWidget *window, MapGrabber grabVisibleMap, WebAddressSource webAddress,
                                           QObject *parent)
    : QObject(parent), m_window(window), m_grabVisibleMap(std::move(grabVisibleMap)),
      m_webAddress(std::move(webAddress))
{
}

void PictureExportCommand::start()
{
    // Parented to the window and deleted on close, so nothing has to free it after the lambda
    // runs.
    auto *dialog = new QFileDialog(m_window);
    dialog->setObjectName(QStringLiteral("pictureExportDialog"));
    dialog->setWindowTitle(tr("Exportovat mapu"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(pictureExportFilters());
    if (const QString folder = lastDialogFolder(); !folder.isEmpty())
        dialog->setDirectory(folder);
    // The filter is read when the name is chosen, and the folder is remembered before the export
    // so it sticks even when the export fails.
    connect(dialog, &QFileDialog::fileSelected, this, [this, dialog](const QString &file) {
        rememberDialogFolder(file);
        exportTo(file, dialog->selectedNameFilter());
    });
    dialog->open();
}

bool PictureExportCommand::exportTo(const QString &typedName, const QString &chosenFilter)
{
    if (typedName.isEmpty())
        return false;
    // The dialog filter becomes a format or nothing: "net" with the PDF filter resolves to
    // "net.pdf"; "net.gif" resolves to nothing and shows the unknown-type message.
    const std::optional<PictureExportTarget> target =
        resolvePictureExportTarget(typedName, pictureFormatOfFilter(chosenFilter));
    if (!target) {
        showDialogMessage(m_window, unknownPictureTypeMessage(QFileInfo(typedName).fileName()));
        return false;
    }
    // The dialog already confirmed overwriting the name as typed, so a question is needed only
    // when an extension was appended and that new path exists, as when "net" becomes an existing
    // "net.pdf".
    if (target->path == typedName || !QFileInfo::exists(target->path))
        return proceed(*target);

    auto *question = new QMessageBox(QMessageBox::Question, QApplication::applicationName(),
                                     tr("Soubor %1 již existuje. Chcete ho nahradit?").arg(target->path),
                                     QMessageBox::NoButton, m_window);
    question->setObjectName(QStringLiteral("pictureOverwriteQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton *yes = question->addButton(tr("Ano"), QMessageBox::YesRole);
    QPushButton *no = question->addButton(tr("Ne"), QMessageBox::NoRole);
    // "Ne" is both the default and the escape button, so Enter or Esc keeps the existing file.
    question->setDefaultButton(no);
    question->setEscapeButton(no);
    // The target is copied into the lambda because it runs after exportTo has returned; proceed's
    // result is dropped here since write shows its own failures.
    connect(question, &QMessageBox::finished, this, [this, question, yes, target = *target] {
        if (question->clickedButton() == yes)
            proceed(target);
    });
    question->open();
    return false;
}

bool PictureExportCommand::proceed(const PictureExportTarget &target)
{
    // Only PDF needs a page size; every other format is written at once.
    if (target.format != PictureFormat::Pdf)
        return write(target);
    askPageSize(target);
    return false;
}

void PictureExportCommand::askPageSize(const PictureExportTarget &target)
{
    auto *question = new QMessageBox(QMessageBox::Question, QApplication::applicationName(),
                                     tr("Na jakou stránku uložit PDF %1? Mapa se vejde na jednu stránku na šířku.")
                                         .arg(QFileInfo(target.path).fileName()),
                                     QMessageBox::NoButton, m_window);
    question->setObjectName(QStringLiteral("pdfPageSizeQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton *a4 = question->addButton(QStringLiteral("A4"), QMessageBox::AcceptRole);
    QPushButton *a3 = question->addButton(QStringLiteral("A3"), QMessageBox::AcceptRole);
    QPushButton *cancel = question->addButton(tr("Zrušit"), QMessageBox::RejectRole);
    question->setDefaultButton(a4);
    question->setEscapeButton(cancel);
    // Any answer other than A4 or A3, including "Zrušit" and Esc, writes nothing.
    connect(question, &QMessageBox::finished, this, [this, question, a4, a3, target] {
        if (question->clickedButton() == a4)
            write(target, PdfPageSize::A4);
        else if (question->clickedButton() == a3)
            write(target, PdfPageSize::A3);
    });
    question->open();
}

// The page size matters only for PDF; other formats get the A4 default and ignore it.
bool PictureExportCommand::write(const PictureExportTarget &target, PdfPageSize page)
{
    QString error;
    bool written = false;
    if (isRasterPicture(target.format)) {
        // The map is grabbed at this moment, and the web address is empty when there is no source.
        // A null image means no map was shown and becomes the error message.
        const QImage picture = composeExportPicture(m_grabVisibleMap(), m_webAddress ? m_webAddress() : QString());
        if (picture.isNull())
            error = tr("Obrázek nelze uložit do souboru %1: mapa není zobrazena.").arg(target.path);
        else
            written = writeExportPicture(picture, target, &error);
    } else if (target.format == PictureFormat::Svg || target.format == PictureFormat::Pdf) {
        written = writeWholeMap(target, page, &error);
    } else {
        // The remaining formats, draw.io and GraphML, are built from the element and link tables.
        written = writeRecords(target, &error);
    }
    // Every failing branch above fills error, so the message shown is never left unset.
    if (!written) {
        showDialogMessage(m_window, error);
        return false;
    }
    Q_EMIT exported(target.path);
    return true;
}

bool PictureExportCommand::writeWholeMap(const PictureExportTarget &target, PdfPageSize page, QString *error)
{
    // Both the size and the painting callback are needed; either missing counts as no map shown.
    if (!m_wholeMap.paint || !m_wholeMap.size) {
        *error = tr("Mapu nelze exportovat do souboru %1: mapa není zobrazena.").arg(target.path);
        return false;
    }
    // Texts are measured on the window's screen; the file keeps that resolution so they fit their places.
    const int dpi = m_window ? m_window->logicalDpiY() : 96;
    const QSize size = m_wholeMap.size();
    if (target.format == PictureFormat::Svg)
        return writeSvgMap(target.path, size, dpi, m_wholeMap.paint, error);
    return writePdfMap(target.path, size, dpi, page, m_wholeMap.paint, error);
}

bool PictureExportCommand::writeRecords(const PictureExportTarget &target, QString *error)
{
    QList<Element> elements;
    QList<Link> links;
    QString reason;
    // The default reason applies only when no source is set; a source that fails may replace it
    // through the pointer.
    if (!m_records)
        reason = tr("mapa není zobrazena");
    if (!m_records || !m_records(elements, links, &reason)) {
        *error = tr("Mapu nelze exportovat do souboru %1: %2").arg(target.path, reason);
        return false;
    }
    // m_pictures may be an empty function, in which case the draw.io writer draws plain boxes.
    const QByteArray document = target.format == PictureFormat::DrawIo ? drawIoDocument(elements, links, m_pictures)
                                                                       : graphMlDocument(elements, links);
    return writeExportBytes(target.path, document, error);
}

} // namespace velmora
