#pragma once

#include "vault/VaultCipher.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class Settings;

// The password store in settings.ini: the master password's check value in [Main] "masterpassword", the vault
// key's salt in [Main] "vaultsalt", and one section per account with "jmeno" (user name, plain) and "heslo"
// (sealed password). Accounts can be read and saved only once the store is unlocked. Files of the old form stay
// readable; unlocking them seals every old value anew.
class PasswordVault
{
public:
    enum class State { NoMaster, Locked, Unlocked };

    struct Account
    {
        QString user;     // "X" when the account has no "jmeno"
        QString password; // empty when missing or damaged
        bool damaged = false;
    };

    explicit PasswordVault(const Settings &settings);

    State state() const { return m_key ? State::Unlocked : m_state; }

    // "Založit": the given text becomes the master password.
    bool create(const QString &masterPassword, QString *error = nullptr);
    // "Odemknout": false with an empty error for a wrong password.
    bool unlock(const QString &masterPassword, QString *error = nullptr);
    // "Změnit": a new master password; every account is sealed again so that all stay readable.
    bool change(const QString &masterPassword, QString *error = nullptr);

    // Every section but "Main", in file order.
    QStringList accountNames() const;
    Account account(const QString &name) const;
    // Writes the account (an existing one of that name is overwritten) and [Main] "SSHpw" in one go.
    bool saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                     QString *error = nullptr);

private:
    bool openWithKey(VaultKey key, const QString &hash, const QString &salt, const std::optional<VaultKey> &oldKey,
                     QString *error);

    const Settings &m_settings;
    State m_state;
    std::optional<VaultKey> m_key;
};

} // namespace velmora
