/*
 * Decodes the configured public key and checks detached Ed25519 signatures with libsodium.
 */
#include "updater/ReleaseSignature.h"

#include <sodium.h>

namespace velmora {

QByteArray decodeReleaseKey(const QString &base64Key)
{
    // Whitespace around the configured text is dropped, and any non-base64 character makes the
    // decoding fail.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64Key.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return {};
    return decoded.decoded;
}

bool verifyReleaseSignature(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // The sizes are checked first because the library reads exactly 64 signature bytes and 32 key
    // bytes from these pointers.
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    // sodium_init may be called repeatedly; only a negative result means failure.
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData())) == 0;
}

} // namespace velmora
