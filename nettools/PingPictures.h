#pragma once

#include <QString>

namespace velmora {

// The picture that shows an element's reachability after a ping, relative to the program folder; empty for
// kinds whose look a ping does not change (free texts, unknown codes).
QString pingPicture(int kind, bool answered);

} // namespace velmora
