#pragma once

#include "vault/VaultCipher.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace velmora {

class IniFile;
class Settings;

// The password store in settings.ini: the master password's check value in [Main] "masterpassword", the vault
// key's salt in [Main] "vaultsalt", and one section per account with "jmeno" (user name, plain) and "heslo"
// (sealed password), and "ssh" = 1 when the account is one to try on network devices (missing: not marked). Accounts can be read and saved only once the store is unlocked. Files of the old form stay
// readable; unlocking them seals every old value anew, or, while the file cannot be written, at the first write
// that succeeds. Unlocking itself needs only to read the file.
//
// Several running programs may share settings.ini: before each write the store checks that the check value and
// the salt are still the ones it unlocked with, and refuses (and locks again) when another program changed them.
class PasswordVault
{
public:
    enum class State { NoMaster, Locked, Unlocked };
    enum class Failure { None, Write, ChangedElsewhere, InvalidAccount };

    struct Account
    {
        QString user;     // "X" when the account has no "jmeno"
        QString password; // empty when missing or damaged
        bool damaged = false;
        bool forSsh = false; // marked as a login to try on network devices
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

    // What is wrong with an account's name or user name as settings.ini would store it; empty when nothing is.
    static QString accountProblem(const QString &name, const QString &user);

    // Every section but "Main", in file order.
    QStringList accountNames() const;
    Account account(const QString &name) const;
    // Writes the account (an existing one of that name is overwritten) and [Main] "SSHpw" in one go.
    // The account's SSH mark stays as it was.
    bool saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                     QString *error = nullptr);
    // The same, and the account's SSH mark set to forSsh.
    bool saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh, bool forSsh,
                     QString *error = nullptr);
    // The accounts marked for SSH whose password reads, in file order; empty while locked.
    QList<std::pair<QString, Account>> sshAccounts() const;

private:
    struct Master
    {
        VaultKey key;
        QString hash;
        QString salt;
    };
    // The check value and salt as the file holds them, empty when missing. An old file may hold an empty check
    // value: that is the check value of the empty master password, not a missing one.
    struct Stamp
    {
        bool hasHash = false;
        QString hash;
        QString salt;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const IniFile &ini);
    bool storeAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                      std::optional<bool> forSsh, QString *error);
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
