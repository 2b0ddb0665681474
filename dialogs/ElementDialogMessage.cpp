#include "dialogs/ElementDialogMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

QMessageBox *showDialogMessage(QWidget *parent, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Messages quote the element's own texts, which are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->open();
    return box;
}

} // namespace velmora
