#pragma once

#include <QString>

namespace velmora {

// Kind names written into diagram and graph files. They stay Czech whatever the user interface language, so
// scripts that read the files see the same words on every machine.
QString diagramElementKindName(int prvek);
QString diagramLinkKindName(int typ);

} // namespace velmora
