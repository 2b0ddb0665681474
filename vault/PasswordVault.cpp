#include "vault/PasswordVault.h"

#include "shell/Settings.h"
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

} // namespace

PasswordVault::PasswordVault(const Settings &settings) : m_settings(settings)
{
    m_state = m_settings.readText(SettingKeys::MasterPassword) == QStringLiteral("x") ? State::NoMaster : State::Locked;
}

bool PasswordVault::create(const QString &masterPassword, QString *error)
{
    const QString salt = newVaultSalt();
    std::optional<VaultKey> key = VaultKey::derive(masterPassword, salt);
    const QString hash = hashMasterPassword(masterPassword);
    if (!key || hash.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("PasswordVault",
                                                 "Hlavní heslo nelze zpracovat (chybí paměť nebo knihovna libsodium).");
        return false;
    }
    return openWithKey(*key, hash, salt, std::nullopt, error);
}

bool PasswordVault::unlock(const QString &masterPassword, QString *error)
{
    if (error)
        error->clear();
    const QString stored = m_settings.readText(SettingKeys::MasterPassword);
    if (isMasterPasswordHash(stored)) {
        if (!verifyMasterPassword(stored, masterPassword))
            return false;
        QString salt = m_settings.readText(SettingKeys::VaultSalt);
        std::optional<VaultKey> key = VaultKey::derive(masterPassword, salt);
        if (!key) {
            // The salt is missing or damaged: passwords sealed under it cannot be read any more, but the store
            // must stay usable.
            salt = newVaultSalt();
            key = VaultKey::derive(masterPassword, salt);
        }
        if (!key) {
            if (error)
                *error = QCoreApplication::translate(
                    "PasswordVault", "Hlavní heslo nelze zpracovat (chybí paměť nebo knihovna libsodium).");
            return false;
        }
        return openWithKey(*key, stored, salt, key, error);
    }
    // The old check value: exact comparison, as it was written. A match moves the store to the new form.
    if (stored != legacyMasterVerifier(masterPassword))
        return false;
    return create(masterPassword, error);
}

bool PasswordVault::change(const QString &masterPassword, QString *error)
{
    if (!m_key)
        return false;
    const QString salt = newVaultSalt();
    std::optional<VaultKey> key = VaultKey::derive(masterPassword, salt);
    const QString hash = hashMasterPassword(masterPassword);
    if (!key || hash.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("PasswordVault",
                                                 "Hlavní heslo nelze zpracovat (chybí paměť nebo knihovna libsodium).");
        return false;
    }
    return openWithKey(*key, hash, salt, m_key, error);
}

// Stores the check value and salt, and seals every readable password (old form, or sealed under oldKey) with key,
// all in one write. Damaged values are left as they are.
bool PasswordVault::openWithKey(VaultKey key, const QString &hash, const QString &salt,
                                const std::optional<VaultKey> &oldKey, QString *error)
{
    Settings::Writer writer(m_settings);
    IniFile &ini = writer.ini();
    const bool sameKey = oldKey && std::equal(oldKey->data(), oldKey->data() + VaultKey::Size, key.data());
    for (const QString &section : ini.sections()) {
        const QString stored = ini.value(section, PasswordKey);
        if (stored.isEmpty() || (sameKey && isSealedAccountPassword(stored)))
            continue;
        const QString user = valueOr(ini, section, UserKey, QStringLiteral("X"));
        QString password;
        if (readPassword(ini, section, user, oldKey, &password))
            ini.setValue(section, PasswordKey, sealAccountPassword(key, section, user, password));
    }
    writer.setText(SettingKeys::MasterPassword, hash);
    writer.setText(SettingKeys::VaultSalt, salt);
    if (!writer.commit(error))
        return false;
    m_key = key;
    return true;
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
    if (!m_key)
        return result;
    result.damaged = !readPassword(ini, section, result.user, m_key, &result.password);
    return result;
}

bool PasswordVault::saveAccount(const QString &name, const QString &user, const QString &password, bool useForSsh,
                                QString *error)
{
    if (!m_key)
        return false;
    // settings.ini drops spaces around section names and values and ends a section name at "]": what is written
    // must read back the same, or the sealed password no longer matches its names.
    const QString trimmedName = name.trimmed();
    const QString trimmedUser = user.trimmed();
    static const QRegularExpression breaksSection(QStringLiteral("[\\[\\]\\r\\n]"));
    static const QRegularExpression breaksValue(QStringLiteral("[\\r\\n]"));
    if (trimmedName.isEmpty() || trimmedUser.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("PasswordVault", "Je třeba něco vyplnit");
        return false;
    }
    if (trimmedName.contains(breaksSection) || trimmedUser.contains(breaksValue)) {
        if (error)
            *error = QCoreApplication::translate(
                "PasswordVault",
                "Název účtu nesmí obsahovat znaky „[“ a „]“ a žádný údaj nesmí obsahovat konec řádku.");
        return false;
    }
    Settings::Writer writer(m_settings);
    IniFile &ini = writer.ini();
    const QString section = storedSectionName(ini, trimmedName);
    ini.setValue(section, UserKey, trimmedUser);
    ini.setValue(section, PasswordKey, sealAccountPassword(*m_key, section, trimmedUser, password));
    writer.setBool(SettingKeys::SshPw, useForSsh);
    return writer.commit(error);
}

} // namespace velmora
