#include "vault/PasswordVault.h"

#include "app/Settings.h"
#include "vault/LegacyVaultCipher.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace velmora {

namespace {

const QString MainSection = QStringLiteral("Main");
const QString UserKey = QStringLiteral("jmeno");
const QString PasswordKey = QStringLiteral("heslo");

// Section names in settings.ini compare without regard to ASCII case, as the ini reader does.
bool sameSection(const QString &a, const QString &b)
{
    return a.toUtf8().toLower() == b.toUtf8().toLower();
}

// The section's name as the file spells it: the sealed password is bound to that name.
QString storedSectionName(const IniFile &ini, const QString &name)
{
    for (const QString &section : ini.sections()) {
        if (sameSection(section, name))
            return section;
    }
    return name;
}

QString valueOr(const IniFile &ini, const QString &section, const QString &key, const QString &fallback)
{
    const QString value = ini.value(section, key);
    return value.isEmpty() ? fallback : value;
}

// Reads a stored password in either form; false when it is damaged.
bool readPassword(const IniFile &ini, const QString &section, const QString &user, const std::optional<VaultKey> &key,
                  QString *password)
{
    const QString stored = valueOr(ini, section, PasswordKey, QStringLiteral("X"));
    if (isSealedAccountPassword(stored))
        return key && openAccountPassword(*key, section, user, stored, password);
    const QString salt = valueOr(ini, MainSection, QLatin1String(SettingKeys::AccountSalt.name),
                                 QLatin1String(SettingKeys::AccountSalt.defaultValue));
    return legacyDecryptAccountPassword(user, stored, salt, password);
}

QString cannotProcess()
{
    return QCoreApplication::translate("PasswordVault",
                                       "Hlavní heslo nelze zpracovat (chybí paměť nebo knihovna libsodium).");
}

// True when some stored password is still in the old form (and so waits to be sealed anew).
bool hasOldFormPasswords(const IniFile &ini)
{
    for (const QString &section : ini.sections()) {
        const QString stored = ini.value(section, PasswordKey);
        if (!stored.isEmpty() && !isSealedAccountPassword(stored))
            return true;
    }
    return false;
}

// "x" is what the key reads as while no master password was ever set.
PasswordVault::State stateOf(bool hasHash, const QString &storedHash)
{
    return !hasHash || storedHash == QStringLiteral("x") ? PasswordVault::State::NoMaster
                                                         : PasswordVault::State::Locked;
}

} // namespace

PasswordVault::PasswordVault(const Settings &settings) : m_settings(settings)
{
    IniFile ini(m_settings.path());
    ini.load();
    m_seen = stampOf(ini);
    m_state = stateOf(m_seen.hasHash, m_seen.hash);
}

PasswordVault::Stamp PasswordVault::stampOf(const IniFile &ini)
{
    const QString key = QLatin1String(SettingKeys::MasterPassword.name);
    return Stamp{ini.contains(MainSection, key), ini.value(MainSection, key),
                 ini.value(MainSection, QLatin1String(SettingKeys::VaultSalt.name))};
}

std::optional<PasswordVault::Master> PasswordVault::newMaster(const QString &masterPassword, QString *error)
{
    const QString salt = newVaultSalt();
    std::optional<VaultKey> key = VaultKey::derive(masterPassword, salt);
    const QString hash = hashMasterPassword(masterPassword);
    if (!key || hash.isEmpty()) {
        if (error)
            *error = cannotProcess();
        return std::nullopt;
    }
    return Master{*key, hash, salt};
}

bool PasswordVault::create(const QString &masterPassword, QString *error)
{
    m_failure = Failure::None;
    const std::optional<Master> next = newMaster(masterPassword, error);
    if (!next) {
        m_failure = Failure::Write;
        return false;
    }
    return write(next, {}, error);
}

bool PasswordVault::unlock(const QString &masterPassword, QString *error)
{
    if (error)
        error->clear();
    m_failure = Failure::None;
    IniFile ini(m_settings.path());
    ini.load();
    const Stamp stamp = stampOf(ini);
    const QString stored = stamp.hasHash ? stamp.hash : QStringLiteral("x");
    std::optional<Master> master;
    bool migrate = false;
    if (isMasterPasswordHash(stored)) {
        if (!verifyMasterPassword(stored, masterPassword))
            return false;
        if (std::optional<VaultKey> key = VaultKey::derive(masterPassword, stamp.salt)) {
            master = Master{*key, stored, stamp.salt};
        } else {
            // The salt is missing or damaged: passwords sealed under it cannot be read any more, but the store
            // must stay usable.
            const QString salt = newVaultSalt();
            if (std::optional<VaultKey> fresh = VaultKey::derive(masterPassword, salt))
                master = Master{*fresh, stored, salt};
            migrate = true;
        }
        if (!master && error)
            *error = cannotProcess();
    } else {
        // The old check value: exact comparison, as it was written. A match moves the store to the new form.
        if (stored != legacyMasterVerifier(masterPassword))
            return false;
        master = newMaster(masterPassword, error);
        migrate = true;
    }
    if (!master) {
        m_failure = Failure::Write;
        return false;
    }
    m_master = master;
    m_seen = stamp;
    m_migrationPending = migrate || hasOldFormPasswords(ini);
    if (!m_migrationPending)
        return true;
    // Unlocked either way: the accounts read as they are, and the new form is stored once the file can be written.
    QString ignored;
    write(std::nullopt, {}, &ignored);
    m_failure = Failure::None;
    return true;
}

bool PasswordVault::change(const QString &masterPassword, QString *error)
{
    m_failure = Failure::None;
    if (!m_master)
        return false;
    const std::optional<Master> next = newMaster(masterPassword, error);
    if (!next) {
        m_failure = Failure::Write;
        return false;
    }
    return write(next, {}, error);
}

bool PasswordVault::write(const std::optional<Master> &next,
                          const std::function<void(IniFile &, const VaultKey &)> &change, QString *error)
{
    Settings::Writer writer(m_settings);
    IniFile &ini = writer.ini();
    const Stamp now = stampOf(ini);
    if (now != m_seen) {
        // Another program changed the master password (or made one) since this store read it: whatever is
        // sealed from here would be under a key nobody can derive any more.
        m_failure = Failure::ChangedElsewhere;
        m_master.reset();
        m_migrationPending = false;
        m_seen = now;
        m_state = stateOf(now.hasHash, now.hash);
        if (error)
            *error = QCoreApplication::translate("PasswordVault",
                                                 "Hlavní heslo mezitím změnil jiný spuštěný Velmora2; nic nebylo "
                                                 "uloženo. Odemkněte správce hesel znovu platným hlavním heslem.");
        return false;
    }
    const Master target = next ? *next : *m_master;
    if (next || m_migrationPending) {
        const std::optional<VaultKey> oldKey = m_master ? std::optional<VaultKey>(m_master->key) : std::nullopt;
        const bool sameKey = oldKey && std::equal(oldKey->data(), oldKey->data() + VaultKey::Size, target.key.data());
        for (const QString &section : ini.sections()) {
            const QString stored = ini.value(section, PasswordKey);
            if (stored.isEmpty() || (sameKey && isSealedAccountPassword(stored)))
                continue;
            const QString user = valueOr(ini, section, UserKey, QStringLiteral("X"));
            QString password;
            if (readPassword(ini, section, user, oldKey, &password))
                ini.setValue(section, PasswordKey, sealAccountPassword(target.key, section, user, password));
        }
        writer.setText(SettingKeys::MasterPassword, target.hash);
        writer.setText(SettingKeys::VaultSalt, target.salt);
    }
    if (change)
        change(ini, target.key);
    if (!writer.commit(error)) {
        m_failure = Failure::Write;
        return false;
    }
    m_master = target;
    m_seen = stampOf(ini);
    m_migrationPending = false;
    return true;
}

QString PasswordVault::accountProblem(const QString &name, const QString &user)
{
    // settings.ini drops spaces around section names and values and ends a section name at "]": what is written
    // must read back the same, or the sealed password no longer matches its names.
    const QString trimmedName = name.trimmed();
    static const QRegularExpression bracket(QStringLiteral("[\\[\\]]"));
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]"));
    if (trimmedName.isEmpty())
        return QCoreApplication::translate("PasswordVault", "Název účtu nesmí být prázdný.");
    if (trimmedName.contains(bracket))
        return QCoreApplication::translate("PasswordVault", "Název účtu nesmí obsahovat znaky „[“ a „]“.");
    if (trimmedName.contains(lineBreak))
        return QCoreApplication::translate("PasswordVault", "Název účtu nesmí obsahovat konec řádku.");
    const QString trimmedUser = user.trimmed();
    if (trimmedUser.isEmpty())
        return QCoreApplication::translate("PasswordVault", "Jméno nesmí být prázdné.");
    if (trimmedUser.contains(lineBreak))
        return QCoreApplication::translate("PasswordVault", "Jméno nesmí obsahovat konec řádku.");
    return {};
}

QStringList PasswordVault::accountNames() const
{
    IniFile ini(m_settings.path());
    ini.load();
    QStringList names;
    for (const QString &section : ini.sections()) {
        if (!sameSection(section, MainSection))
            names << section;
    }
    return names;
}

PasswordVault::Account PasswordVault::account(const QString &name) const
{
    Account result;
    IniFile ini(m_settings.path());
    ini.load();
    const QString section = storedSectionName(ini, name.trimmed());
    result.user = valueOr(ini, section, UserKey, QStringLiteral("X"));
    if (!m_master)
        return result;
    result.damaged = !readPassword(ini, section, result.user, m_master->key, &result.password);
    return result;
}

bool PasswordVault::saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                                QString *error)
{
    m_failure = Failure::None;
    if (!m_master)
        return false;
    // Stored trimmed, as settings.ini would read them back.
    const QString trimmedName = name.trimmed();
    const QString trimmedUser = user.trimmed();
    if (const QString problem = accountProblem(name, user); !problem.isEmpty()) {
        m_failure = Failure::InvalidAccount;
        if (error)
            *error = problem;
        return false;
    }
    return write(
        std::nullopt,
        [&](IniFile &ini, const VaultKey &key) {
            const QString section = storedSectionName(ini, trimmedName);
            ini.setValue(section, UserKey, trimmedUser);
            ini.setValue(section, PasswordKey, sealAccountPassword(key, section, trimmedUser, password));
            ini.setValue(MainSection, QLatin1String(SettingKeys::SshPw.name),
                         useForSsh ? QStringLiteral("1") : QStringLiteral("0"));
        },
        error);
}

} // namespace velmora
