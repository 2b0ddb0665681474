/*
 * Flushes the bytes and checks the device error before committing the QSaveFile.
 */
#include "app/SaveFileCommit.h"

#include <QSaveFile>

namespace velmora {

bool commitWhole(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return false;
    return file.commit();
}

} // namespace velmora
