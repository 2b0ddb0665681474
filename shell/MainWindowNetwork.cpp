#include "shell/MainWindow.h"

namespace velmora {

// Ping sweeps, the range sweep, traceroute and the SSH terminal.
void MainWindow::setupNetworkTools()
{
}

} // namespace velmora
