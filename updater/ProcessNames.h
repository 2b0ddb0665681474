#pragma once

#include <QString>

namespace velmora {

// True when a live process (not a zombie) has the executable name name, letter case ignored. Reads the process
// table under procRoot ("/proc" on Linux); the kernel keeps the first 15 characters of a name.
bool isProcessRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));

} // namespace velmora
