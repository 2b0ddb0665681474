#include "shell/MainWindow.h"

namespace velmora {

MainWindow::MainWindow(const QString &programDir, QWidget *parent)
    : QMainWindow(parent)
{
    Q_UNUSED(programDir);
    setWindowTitle(QStringLiteral("Velmora2"));
}

} // namespace velmora
