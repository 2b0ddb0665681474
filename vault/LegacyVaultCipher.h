#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The first form of the password store, kept only to read files written by it: RC4 keyed with a SHA-512 digest,
// Base64 text. It does not protect the passwords (their key needs no master password); values read in this form
// are sealed anew by VaultCipher as soon as the store is unlocked.

QByteArray rc4(const QByteArray &key, const QByteArray &data);

// The old check value of the master password: Base64 of RC4 keyed with SHA-512 of the password, over the password.
QString legacyMasterVerifier(const QString &masterPassword);

// The old "heslo": Base64 of RC4 keyed with SHA-512 of the user name followed by the salt, over the password.
QString legacyEncryptAccountPassword(const QString &user, const QString &password, const QString &salt);

// Reads an old "heslo". Only whole groups of four characters count; a shorter rest decodes to nothing, so the
// missing-value text "X" gives an empty password. False when the text is not Base64 or the result is not UTF-8
// text (a value edited by hand, or a user name or salt that differs from the ones it was written with).
bool legacyDecryptAccountPassword(const QString &user, const QString &stored, const QString &salt, QString *password);

} // namespace velmora
