#pragma once

#include <QString>

namespace velmora {

// True when a live process (not a zombie) has the executable name name, letter case ignored. Reads the process
// table under procRoot ("/proc" on Linux); the kernel keeps the first 15 characters of a name.
bool isProcessRunning(const QString &name, const QString &procRoot = QStringLiteral("/proc"));

// True when a live process runs the program file fileName (letter case ignored) of the folder dir, also when that
// file has been replaced since it started. Processes of other folders, and those of other users that this one may
// not inspect, do not count.
bool isProgramRunningFrom(const QString &dir, const QString &fileName,
                          const QString &procRoot = QStringLiteral("/proc"));

} // namespace velmora
