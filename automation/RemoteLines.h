#pragma once

#include <QByteArray>
#include <QStringList>

namespace velmora {

// Splits a device's answer into lines: CR LF, LF and a lone CR each end one line. A final line without an end is
// kept, an empty answer gives no lines, and nothing is trimmed. Cisco devices answer with CR LF, so this must not
// turn each of their line ends into an extra empty line.
QStringList splitRemoteLines(const QByteArray &answer);

// True when plink refused the device because its host key differs from the one in PuTTY's cache.
bool showsChangedHostKey(const QStringList &lines);

} // namespace velmora
