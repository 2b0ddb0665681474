#include "shell/MainWindow.h"

namespace velmora {

// Selection, dragging, the element dialog, linking, search and picture export.
void MainWindow::setupEditing()
{
}

} // namespace velmora
