#pragma once

#include "app/IniFile.h"

#include <QString>

namespace velmora {

// Every key of "settings.ini" that the program reads or writes, with its section, type and default.
struct SettingKey
{
    enum Type { Bool, Int, Float, Text };
    const char *section;
    const char *name;
    Type type;
    const char *defaultValue;
};

namespace SettingKeys {
inline constexpr SettingKey Zoom{"Main", "zoom", SettingKey::Float, "1"};
inline constexpr SettingKey Width{"Main", "width", SettingKey::Int, "1247"};
inline constexpr SettingKey Height{"Main", "height", SettingKey::Int, "777"};
inline constexpr SettingKey Left{"Main", "left", SettingKey::Int, "351"};
inline constexpr SettingKey Top{"Main", "top", SettingKey::Int, "90"};
inline constexpr SettingKey Max{"Main", "max", SettingKey::Bool, "1"};
inline constexpr SettingKey Rastr{"Main", "rastr", SettingKey::Bool, "0"};
inline constexpr SettingKey Hostname{"Main", "hostname", SettingKey::Bool, "1"};
inline constexpr SettingKey ShowIp{"Main", "sIP", SettingKey::Bool, "1"};
inline constexpr SettingKey ListaPrvku{"Main", "listaPrvku", SettingKey::Bool, "1"};
inline constexpr SettingKey Rozhrani{"Main", "rozhrani", SettingKey::Bool, "0"};
inline constexpr SettingKey Language{"Main", "language", SettingKey::Text, "cz"};
inline constexpr SettingKey SshPw{"Main", "SSHpw", SettingKey::Bool, "0"};
inline constexpr SettingKey MasterPassword{"Main", "masterpassword", SettingKey::Text, "x"};
inline constexpr SettingKey RangePingRate{"Main", "rangePingRate", SettingKey::Int, "2000"};
// "Ping nonstop": seconds from one sweep to the next (2 at least), misses in a row before an element counts as
// down, and desktop notifications when elements go down or come back.
inline constexpr SettingKey NonstopIntervalS{"Main", "nonstopIntervalS", SettingKey::Int, "10"};
inline constexpr SettingKey DownAfterMisses{"Main", "downAfterMisses", SettingKey::Int, "3"};
inline constexpr SettingKey PingNotifications{"Main", "pingNotifications", SettingKey::Bool, "1"};
inline constexpr SettingKey ExportWebAddress{"Main", "exportWebAddress", SettingKey::Text, ""};
// Time budgets of a remote command: fingerprint.sh, then plink.
inline constexpr SettingKey FingerprintBudgetMs{"Main", "fingerprintBudgetMs", SettingKey::Int, "3000"};
inline constexpr SettingKey PlinkBudgetMs{"Main", "plinkBudgetMs", SettingKey::Int, "3000"};
// How many devices a device walk (HW report, MAC search) asks at the same time.
inline constexpr SettingKey SshSessions{"Main", "sshSessions", SettingKey::Int, "16"};
// The password store: the salt of the old account-password form, and the salt of the vault key.
inline constexpr SettingKey AccountSalt{"Main", "AccountSalt", SettingKey::Text, "quorbe"};
inline constexpr SettingKey VaultSalt{"Main", "vaultsalt", SettingKey::Text, ""};
// The product's web server: the update server over plain HTTP (releases are signed) and the help pages over https.
inline constexpr SettingKey UpdateAddress{"Main", "updateServer", SettingKey::Text, "http://velmora.example"};
inline constexpr SettingKey HelpAddress{"Main", "helpServer", SettingKey::Text, "https://velmora.example"};
// The release publisher's Ed25519 public key (base64) that downloaded updates must be signed with.
inline constexpr SettingKey UpdateKey{"Main", "updateKey", SettingKey::Text,
                                      "FeWwy1VxYbkG2f67z8/X1W2DWkfwNUU5Owu29QBsOCg="};
} // namespace SettingKeys

// Reading rules: a missing key or an empty value gives the default; a boolean is true when its first
// character is "1"; numbers use "." whatever the locale.
bool parseBoolSetting(const QString &value, bool defaultValue);
// The zoom is kept to one decimal place, rounded half to even, and written in its shortest form ("1", "1.2").
double roundZoomSetting(double zoom);
QString formatZoomSetting(double zoom);

// "settings.ini" of the program folder; each read or write opens the file anew.
class Settings
{
public:
    explicit Settings(QString iniPath);

    QString path() const { return m_path; }

    bool readBool(const SettingKey &key) const;
    int readInt(const SettingKey &key) const;
    double readFloat(const SettingKey &key) const;
    QString readText(const SettingKey &key) const;

    // A batch of writes: load the file, change values, save it in one go.
    class Writer
    {
    public:
        explicit Writer(const Settings &settings);
        void setBool(const SettingKey &key, bool value);
        void setInt(const SettingKey &key, int value);
        void setFloat(const SettingKey &key, double value);
        void setText(const SettingKey &key, const QString &value);
        IniFile &ini() { return m_ini; }
        bool commit(QString *error = nullptr);

    private:
        IniFile m_ini;
        bool m_loaded;
        QString m_loadError;
    };

private:
    QString raw(const SettingKey &key) const;
    QString m_path;
};

} // namespace velmora
