/*
 * Implements the vault cryptography on libsodium. Hashing, verifying, salting and key derivation
 * first call vaultCipherReady, which runs sodium_init once. Sealing and opening need a VaultKey,
 * and only derive creates one, after that check. The master password is stored as a
 * self-describing Argon2id string, and the vault key is derived with Argon2id from a Base64 salt.
 * Each account password is sealed with XChaCha20-Poly1305 under a random nonce, with its account
 * and user names as associated data.
 */
#include "vault/VaultCipher.h"

#include <QStringDecoder>

#include <sodium.h>

namespace velmora {

namespace {

// A byte buffer for a secret that is wiped when it goes.
struct SecretBytes
{
    QByteArray bytes;
    explicit SecretBytes(QByteArray b) : bytes(std::move(b)) {}
    ~SecretBytes()
    {
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
    // Copies are refused, so each secret has a single owner that wipes it.
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
};

// The account name and the user name, each ended by a zero byte, under a label of this form.
QByteArray associatedData(const QString &account, const QString &user)
{
    // The zero bytes keep the fields apart: account "ab" with user "c" and account "a" with user
    // "bc" give different data. Renaming either field makes the sealed password fail to open.
    return QByteArray("velmora-vault-v2") + '\0' + account.toUtf8() + '\0' + user.toUtf8() + '\0';
}

constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

bool vaultCipherReady()
{
    // The local static runs sodium_init once, and thread-safely. A result of 1 (already
    // initialised) still counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString hashMasterPassword(const QString &masterPassword)
{
    if (!vaultCipherReady())
        return {};
    const SecretBytes secret(masterPassword.toUtf8());
    char hash[crypto_pwhash_STRBYTES];
    // The string that is written carries the algorithm, the limits and its own random salt, so
    // verification needs nothing else.
    if (crypto_pwhash_str(hash, secret.bytes.constData(), size_t(secret.bytes.size()), OpsLimit, MemLimit) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool isMasterPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verifyMasterPassword(const QString &storedHash, const QString &masterPassword)
{
    if (!vaultCipherReady() || !isMasterPasswordHash(storedHash))
        return false;
    const QByteArray hash = storedHash.toLatin1();
    const SecretBytes secret(masterPassword.toUtf8());
    return crypto_pwhash_str_verify(hash.constData(), secret.bytes.constData(), size_t(secret.bytes.size())) == 0;
}

QString newVaultSalt()
{
    if (!vaultCipherReady())
        return {};
    // The salt is crypto_pwhash_SALTBYTES (16) random bytes, which Base64 turns into 24 characters
    // of plain text for the ini file.
    QByteArray salt(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    randombytes_buf(salt.data(), size_t(salt.size()));
    return QString::fromLatin1(salt.toBase64());
}

std::optional<VaultKey> VaultKey::derive(const QString &masterPassword, const QString &saltText)
{
    const auto decoded = QByteArray::fromBase64Encoding(saltText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &salt = decoded.decoded;
    // Text that does not decode strictly to exactly 16 bytes, the empty salt included, gives no
    // key. unlock relies on this to spot a missing or damaged salt.
    if (!vaultCipherReady() || !decoded || salt.size() != crypto_pwhash_SALTBYTES)
        return std::nullopt;
    const SecretBytes secret(masterPassword.toUtf8());
    VaultKey key;
    // The same password and salt always give the same 32 bytes, so the key can be rebuilt at every
    // unlock.
    if (crypto_pwhash(key.m_bytes.data(), key.m_bytes.size(), secret.bytes.constData(), size_t(secret.bytes.size()),
                      reinterpret_cast<const unsigned char *>(salt.constData()), OpsLimit, MemLimit,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return key;
}

VaultKey::~VaultKey()
{
    sodium_memzero(m_bytes.data(), m_bytes.size());
}

QString sealAccountPassword(const VaultKey &key, const QString &account, const QString &user, const QString &password)
{
    const SecretBytes plain(password.toUtf8());
    const QByteArray ad = associatedData(account, user);
    // The layout is a 24-byte nonce, then ciphertext as long as the plaintext, then a 16-byte tag.
    // A 5-byte password gives 45 bytes, which is 60 Base64 characters, or 63 with "v2:".
    QByteArray sealed(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.bytes.size() +
                          crypto_aead_xchacha20poly1305_ietf_ABYTES,
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long cipherLength = 0;
    // The ciphertext is written straight after the nonce in the same buffer.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &cipherLength,
        reinterpret_cast<const unsigned char *>(plain.bytes.constData()), size_t(plain.bytes.size()),
        reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()), nullptr, nonce, key.data());
    return QLatin1String(SealedPrefix) + QString::fromLatin1(sealed.toBase64());
}

bool isSealedAccountPassword(const QString &stored)
{
    return stored.startsWith(QLatin1String(SealedPrefix));
}

bool openAccountPassword(const VaultKey &key, const QString &account, const QString &user, const QString &stored,
                         QString *password)
{
    if (!isSealedAccountPassword(stored))
        return false;
    // sizeof counts the terminating zero, so subtracting one skips exactly the three prefix
    // characters.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(qsizetype(sizeof(SealedPrefix)) - 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &sealed = decoded.decoded;
    constexpr qsizetype Overhead =
        crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Fewer than 40 bytes cannot hold the nonce and the tag. An empty password seals to exactly
    // 40.
    if (!decoded || sealed.size() < Overhead)
        return false;
    const QByteArray ad = associatedData(account, user);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    SecretBytes plain(QByteArray(sealed.size() - Overhead, Qt::Uninitialized));
    unsigned long long plainLength = 0;
    // This fails on a wrong key, altered text or changed names, and *password is then left
    // untouched.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.bytes.data()), &plainLength,
                                                   nullptr, nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                                                   size_t(sealed.size()) - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
                                                   reinterpret_cast<const unsigned char *>(ad.constData()),
                                                   size_t(ad.size()), nonce, key.data()) != 0)
        return false;
    // Plaintext that is not valid UTF-8 is rejected rather than returned with replacement
    // characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(plain.bytes);
    if (utf8.hasError())
        return false;
    *password = result;
    return true;
}

} // namespace velmora
