/*
 * Implements the RC4 stream cipher of the old password store and the three legacy operations on
 * top of it: the master-password check value, and encrypting and decrypting account passwords with
 * a key from SHA-512 of user name plus salt. Results are Base64 text, and each operation
 * overwrites its key and plaintext buffers with sodium_memzero before returning.
 */
#include "vault/LegacyVaultCipher.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <sodium.h>

#include <array>
#include <utility>

namespace velmora {

QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    std::array<unsigned char, 256> state;
    for (int i = 0; i < 256; ++i)
        state[size_t(i)] = static_cast<unsigned char>(i);
    QByteArray out(data.size(), Qt::Uninitialized);
    // With an empty key the key schedule is skipped, which also keeps i % key.size() from dividing
    // by zero; the state then stays the identity permutation.
    if (!key.isEmpty()) {
        unsigned char j = 0;
        for (int i = 0; i < 256; ++i) {
            // The key byte is taken as unsigned, and j, being unsigned char, wraps modulo 256.
            j = static_cast<unsigned char>(j + state[size_t(i)] + static_cast<unsigned char>(key[i % key.size()]));
            std::swap(state[size_t(i)], state[j]);
        }
    }
    unsigned char i = 0;
    unsigned char j = 0;
    // Each output byte is the input XORed with the next keystream byte, so the same call both
    // encrypts and decrypts.
    for (qsizetype n = 0; n < data.size(); ++n) {
        ++i;
        j = static_cast<unsigned char>(j + state[i]);
        std::swap(state[i], state[j]);
        const unsigned char k = state[static_cast<unsigned char>(state[i] + state[j])];
        out[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ k);
    }
    // The permutation depends on the key, so it is wiped before the stack array is left.
    sodium_memzero(state.data(), state.size());
    return out;
}

namespace {

QByteArray sha512(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha512);
}

} // namespace

QString legacyMasterVerifier(const QString &masterPassword)
{
    QByteArray bytes = masterPassword.toUtf8();
    QByteArray key = sha512(bytes);
    const QString verifier = QString::fromLatin1(rc4(key, bytes).toBase64());
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    return verifier;
}

QString legacyEncryptAccountPassword(const QString &user, const QString &password, const QString &salt)
{
    QByteArray key = sha512(user.toUtf8() + salt.toUtf8());
    QByteArray bytes = password.toUtf8();
    const QString stored = QString::fromLatin1(rc4(key, bytes).toBase64());
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    return stored;
}

bool legacyDecryptAccountPassword(const QString &user, const QString &stored, const QString &salt, QString *password)
{
    // Only ASCII text passes, which makes the Latin-1 conversion below byte-exact.
    for (const QChar c : stored) {
        if (c.unicode() > 127)
            return false;
    }
    // Only whole groups of four count: "X" (size 1) keeps 0 characters and decodes to an empty
    // password; "abcdEF" keeps "abcd".
    const QByteArray text = stored.toLatin1().left(stored.size() / 4 * 4);
    // A character outside the Base64 alphabet makes the result test false instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QByteArray key = sha512(user.toUtf8() + salt.toUtf8());
    QByteArray plain = rc4(key, decoded.decoded);
    sodium_memzero(key.data(), size_t(key.size()));
    // The decoder is stateless, so hasError() after one decode() reports any invalid UTF-8 in this
    // value alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    // On failure the caller's password is left unchanged.
    if (utf8.hasError())
        return false;
    *password = result;
    return true;
}

} // namespace velmora
