#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace velmora {

// Shows a message box with an OK button, modal to parent's window, without blocking the caller: the box
// deletes itself when closed. Returns it so callers and tests can follow it.
QMessageBox *showDialogMessage(QWidget *parent, const QString &text);

} // namespace velmora
