#pragma once

#include "vault/VaultCipher.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

class IniFile;
class Settings;

// The password store in settings.ini: the master password's check value in [Main] "masterpassword", the vault
// key's salt in [Main] "vaultsalt", and one section per account with "jmeno" (user name, plain) and "heslo"
// (sealed password). Accounts can be read and saved only once the store is unlocked. Files of the old form stay
// readable; unlocking them seals every old value anew, or, while the file cannot be written, at the first write
// that succeeds. Unlocking itself needs only to read the file.
//
// Several running programs may share settings.ini: before each write the store checks that the check value and
// the salt are still the ones it unlocked with, and refuses (and locks again) when another program changed them.
class PasswordVault
{
public:
    enum class State { NoMaster, Locked, Unlocked };
    enum class Failure { None, Write, ChangedElsewhere };

    struct Account
    {
        QString user;     // "X" when the account has no "jmeno"
        QString password; // empty when missing or damaged
        bool damaged = false;
    };

    explicit PasswordVault(const Settings &settings);

    State state() const { return m_master ? State::Unlocked : m_state; }

    // "Založit": the given text becomes the master password.
    bool create(const QString &masterPassword, QString *error = nullptr);
    // "Odemknout": false with an empty error for a wrong password.
    bool unlock(const QString &masterPassword, QString *error = nullptr);
    // "Změnit": a new master password; every account is sealed again so that all stay readable.
    bool change(const QString &masterPassword, QString *error = nullptr);

    // Why the last create, unlock, change or save failed.
    Failure lastFailure() const { return m_failure; }
    // True after an unlock that could not store the new form yet (settings.ini read-only); reading works.
    bool migrationPending() const { return m_migrationPending; }

    // Every section but "Main", in file order.
    QStringList accountNames() const;
    Account account(const QString &name) const;
    // Writes the account (an existing one of that name is overwritten) and [Main] "SSHpw" in one go.
    bool saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                     QString *error = nullptr);

private:
    struct Master
    {
        VaultKey key;
        QString hash;
        QString salt;
    };
    // The check value and salt as the file holds them, empty when missing.
    struct Stamp
    {
        QString hash;
        QString salt;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const IniFile &ini);
    static std::optional<Master> newMaster(const QString &masterPassword, QString *error);
    // One write of settings.ini: refused when the stamp moved since it was read; when next is set or a migration
    // is pending, every readable password is sealed under the next key and its check value and salt are stored;
    // then change adds its own values.
    bool write(const std::optional<Master> &next, const std::function<void(IniFile &, const VaultKey &)> &change,
               QString *error);

    const Settings &m_settings;
    State m_state;
    std::optional<Master> m_master;
    Stamp m_seen;
    bool m_migrationPending = false;
    Failure m_failure = Failure::None;
};

} // namespace velmora
