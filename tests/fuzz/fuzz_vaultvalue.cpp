// The decoding of stored account passwords in both forms. The input is user name, a zero byte, salt or account
// name, a zero byte and the stored value; the pieces also go through a seal-and-open round trip.
#include "FuzzSupport.h"

#include "vault/LegacyVaultCipher.h"
#include "vault/VaultCipher.h"

using namespace velmora;

namespace {

const VaultKey &fuzzKey()
{
    // One derivation for the whole run: it is deliberately slow.
    static const std::optional<VaultKey> key =
        VaultKey::derive(QStringLiteral("fuzz"), QStringLiteral("AAECAwQFBgcICQoLDA0ODw=="));
    FUZZ_CHECK(key.has_value());
    return *key;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FUZZ_CHECK(vaultCipherReady());
    fuzzKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [userBytes, rest] = fuzz::splitAtZero(fuzz::bytes(data, size));
    const auto [saltBytes, storedBytes] = fuzz::splitAtZero(rest);
    const QString user = QString::fromUtf8(userBytes);
    const QString salt = QString::fromUtf8(saltBytes);
    const QString stored = QString::fromUtf8(storedBytes);

    QString password;
    legacyDecryptAccountPassword(user, stored, salt, &password);
    QString opened;
    const bool sealed = openAccountPassword(fuzzKey(), salt, user, stored, &opened);
    FUZZ_CHECK(!sealed || isSealedAccountPassword(stored));

    // What was written reads back, in the old form and the new one.
    QString back;
    FUZZ_CHECK(legacyDecryptAccountPassword(user, legacyEncryptAccountPassword(user, stored, salt), salt, &back));
    FUZZ_CHECK(back == stored);
    FUZZ_CHECK(openAccountPassword(fuzzKey(), salt, user, sealAccountPassword(fuzzKey(), salt, user, stored), &back));
    FUZZ_CHECK(back == stored);
    return 0;
}
