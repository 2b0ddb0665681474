/*
 * Shows a message box without blocking: open() returns at once, the box deletes itself when
 * closed, and it is window-modal with a parent and application-modal without one.
 */
#include "canvas/ElementDialogMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

QMessageBox *showDialogMessage(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
    return box;
}

} // namespace velmora
