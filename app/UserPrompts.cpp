/*
 * Shows the main window's questions as modal QMessageBox boxes and its file choices as QFileDialog
 * dialogs, each built on the stack and run with exec(). Every question adds its own translated
 * buttons with roles and maps the clicked one back to a bool or enum, with Escape tied to the "Ne"
 * or "Zrušit" button. The two file dialogs share chosenFile, which opens in the last folder used
 * and remembers the folder of the chosen file.
 */
#include "app/UserPrompts.h"

#include "app/DialogFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace velmora {

void UserPrompts::message(QWidget *parent, const QString &text)
{
    // A single Ok button, titled with the application's name; nothing is returned.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    // Messages may quote file names and map texts; they are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool UserPrompts::confirm(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Buttons are added with roles instead of standard buttons, so their labels go through
    // translate() in the "UserPrompts" context.
    QPushButton *yes = box.addButton(QApplication::translate("UserPrompts", "Ano"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QApplication::translate("UserPrompts", "Ne"), QMessageBox::NoRole);
    // Enter picks "Ne" and Escape maps to "Ne" too, so a stray keypress never confirms.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // After Escape or closing the window, clickedButton() is the escape button, so only a click on
    // "Ano" gives true.
    return box.clickedButton() == yes;
}

bool UserPrompts::confirmDefaultYes(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QApplication::translate("UserPrompts", "Ano"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QApplication::translate("UserPrompts", "Ne"), QMessageBox::NoRole);
    // Only Enter changes sides here; Escape still answers "Ne".
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

UserPrompts::ReplaceChoice UserPrompts::askReplaceChangedFile(QWidget *parent, const QString &fileName)
{
    // The file name is put in with arg() and, with plain text set below, is shown literally even
    // if it contains markup characters.
    QMessageBox box(QMessageBox::Warning, QApplication::translate("UserPrompts", "Uložit"),
                    QApplication::translate("UserPrompts", "Soubor „%1“ byl mezitím změněn jiným programem. Přepsat?")
                        .arg(fileName),
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QApplication::translate("UserPrompts", "Ano"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QApplication::translate("UserPrompts", "Ne"), QMessageBox::NoRole);
    QPushButton *saveAs = box.addButton(QApplication::translate("UserPrompts", "Uložit jako"), QMessageBox::ActionRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // Anything but "Ano" or "Uložit jako", including "Ne" and Escape, ends as Cancel.
    if (box.clickedButton() == yes)
        return ReplaceChoice::Replace;
    if (box.clickedButton() == saveAs)
        return ReplaceChoice::SaveAs;
    return ReplaceChoice::Cancel;
}

bool UserPrompts::offerSaveAs(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QApplication::translate("UserPrompts", "Uložit"), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *saveAs = box.addButton(QApplication::translate("UserPrompts", "Uložit jako"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QApplication::translate("UserPrompts", "Zrušit"), QMessageBox::RejectRole);
    // Enter chooses "Uložit jako"; Escape maps to "Zrušit" and gives false.
    box.setDefaultButton(saveAs);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == saveAs;
}

UserPrompts::SaveChoice UserPrompts::askSaveChanges(QWidget *parent)
{
    // The text is fixed, so unlike the other boxes no plain-text format is set.
    QMessageBox box(QMessageBox::Question, QApplication::translate("UserPrompts", "Uložit"),
                    QApplication::translate("UserPrompts", "Chcete uložit změny?"), QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QApplication::translate("UserPrompts", "Ano"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QApplication::translate("UserPrompts", "Ne"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QApplication::translate("UserPrompts", "Zrušit"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape cancels the whole action rather than discarding the changes; only "Ne" gives Discard.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return SaveChoice::Save;
    if (box.clickedButton() == no)
        return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

namespace {

// Shows a file dialog that starts in the folder last used; the chosen file, or empty when it was cancelled.
QString chosenFile(QFileDialog &dialog)
{
    // With no folder remembered yet, the dialog keeps its own starting directory.
    if (const QString folder = lastDialogFolder(); !folder.isEmpty())
        dialog.setDirectory(folder);
    // A cancelled dialog returns empty and leaves the remembered folder as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().constFirst();
    // The folder is remembered only after a file was accepted, so the next open or save dialog
    // starts there.
    rememberDialogFolder(file);
    return file;
}

} // namespace

QString UserPrompts::openFileName(QWidget *parent, const QString &filter)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosenFile(dialog);
}

QString UserPrompts::saveFileName(QWidget *parent, const QString &filter)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setObjectName(QStringLiteral("saveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the one of the chosen file type, before the dialog asks whether to
    // replace an existing file of that name.
    dialog.setDefaultSuffix(nameFilterSuffix(dialog.selectedNameFilter()));
    // The suffix follows each change of file type. The dialog is the connection's context, so the
    // lambda's reference to it never outlives it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &nameFilter) { dialog.setDefaultSuffix(nameFilterSuffix(nameFilter)); });
    return chosenFile(dialog);
}

} // namespace velmora
