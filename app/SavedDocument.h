#pragma once

#include "app/FileIdentity.h"

#include <QByteArray>
#include <QString>

namespace velmora {

// The file a map was last opened from or saved to, as file and map were at that moment.
struct SavedDocument
{
    QString path;         // empty: the map has no file
    FileFingerprint file; // the file then (FileFingerprint::of)
    QByteArray mapDigest; // the map then (mapDigest()); empty when not known

    bool operator==(const SavedDocument &) const = default;
};

} // namespace velmora
