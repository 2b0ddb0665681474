#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// Releases (the updater program and the installation archive) carry a detached Ed25519 signature: the 64 raw
// bytes of the signature in a file of their own. The publisher's public key is configured as 32 bytes in base64.

// The 32 key bytes, or empty when the text is not a base64 Ed25519 public key.
QByteArray decodeReleaseKey(const QString &base64Key);

// True only when signature is a valid signature of data by the key (both as decodeReleaseKey returns them).
bool verifyReleaseSignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);

} // namespace velmora
