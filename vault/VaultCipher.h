#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace velmora {

// The password store's cryptography (libsodium): an Argon2id hash as the master password's check value, a vault
// key derived from the master password with Argon2id and a random salt, and each account password sealed with
// XChaCha20-Poly1305, bound to its account name and user name.

// False when libsodium cannot be initialised; nothing below works then.
bool vaultCipherReady();

// "$argon2id$..." for the master password; empty only when memory for the hash is lacking.
QString hashMasterPassword(const QString &masterPassword);
// True for a check value made by hashMasterPassword (anything else is the old form or damaged).
bool isMasterPasswordHash(const QString &stored);
bool verifyMasterPassword(const QString &storedHash, const QString &masterPassword);

// A fresh random salt for the vault key, as the Base64 text kept in settings.ini.
QString newVaultSalt();

// The key that seals the account passwords; cleared when it goes.
class VaultKey
{
public:
    static constexpr size_t Size = 32;
    // Empty when the salt text is not a salt of ours or memory is lacking.
    static std::optional<VaultKey> derive(const QString &masterPassword, const QString &saltText);

    VaultKey(const VaultKey &other) = default;
    VaultKey &operator=(const VaultKey &other) = default;
    ~VaultKey();
    const unsigned char *data() const { return m_bytes.data(); }

private:
    VaultKey() = default;
    std::array<unsigned char, Size> m_bytes{};
};

// "v2:" + Base64 of the random nonce followed by the ciphertext of the password.
inline constexpr char SealedPrefix[] = "v2:";
QString sealAccountPassword(const VaultKey &key, const QString &account, const QString &user, const QString &password);
bool isSealedAccountPassword(const QString &stored);
// False when the text does not decode or does not authenticate under this key, account name and user name.
bool openAccountPassword(const VaultKey &key, const QString &account, const QString &user, const QString &stored,
                         QString *password);

} // namespace velmora
