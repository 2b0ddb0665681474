#pragma once

#include <QFileDevice>
#include <QString>

namespace velmora {

// A short Czech reason for a failed file operation ("na disku není místo"), to follow a sentence that names the
// file. Qt reports the system's own English text; the usual causes are recognised in it, the rest are described
// by the kind of failure, so the user never gets the English text alone.
QString fileErrorReason(QFileDevice::FileError error, const QString &systemText);
// The same for a write to path: a folder on a disk mounted read-only is named as such, since Qt reports that
// case only as a file that is not writable.
QString fileErrorReason(QFileDevice::FileError error, const QString &systemText, const QString &path);

} // namespace velmora
