#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora {

// Splits a device's answer into lines: CR LF, LF and a lone CR each end one line. A final line without an end is
// kept, an empty answer gives no lines, and nothing is trimmed. Cisco devices answer with CR LF, so this must not
// turn each of their line ends into an extra empty line.
QStringList splitRemoteLines(const QByteArray &answer);

// Why plink gave up on a device, read from what plink itself printed.
enum class RemoteRefusal {
    None,
    PasswordRefused,   // the device did not accept the user name or password
    LoginRefused,      // the device offers no login that works without questions (no password login)
    HostKeyUnknown,    // the device's host key is not cached, and it was not stored
    HostKeyChanged,    // the device's host key differs from the cached one
    ConnectionRefused, // nothing listens for SSH at the address
    Unreachable,       // no route, unknown host name, or the connection timed out
    ConnectionFailed,  // any other fatal error of plink; its words are in the message
};

// The refusal that plink's own lines (its standard error) tell of, and in *message plink's last fatal error text.
RemoteRefusal plinkRefusal(const QStringList &clientLines, QString *message = nullptr);

// True when plink refused the device because its host key differs from the one in PuTTY's cache.
bool showsChangedHostKey(const QStringList &lines);

} // namespace velmora
