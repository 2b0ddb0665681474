/*
 * Reads and writes settings.ini values described by SettingKey. Every read loads the file anew
 * through IniFile. It falls back to the key's default text when the value is missing or empty, and
 * for numbers also when the value does not parse. Writer loads the file once, gathers its changes
 * in its own IniFile and saves them together in commit(), which refuses to save when that first
 * load failed.
 */
#include "app/Settings.h"

#include <QLocale>

#include <cmath>

namespace velmora {

bool parseBoolSetting(const QString &value, bool defaultValue)
{
    if (value.isEmpty())
        return defaultValue;
    // Only the first character counts: "10" is true, while "true" and " 1" are false.
    return value.front() == u'1';
}

// 1.25 gives 12.5, which rounds to the even 12, giving 1.2, while 1.75 gives 17.5, then 18, then
// 1.8.
double roundZoomSetting(double zoom)
{
    // nearbyint rounds half to even in the default rounding mode.
    return std::nearbyint(zoom * 10.0) / 10.0;
}

QString formatZoomSetting(double zoom)
{
    return QString::number(roundZoomSetting(zoom), 'g', QLocale::FloatingPointShortest);
}

Settings::Settings(QString iniPath)
    : m_path(std::move(iniPath))
{
}

QString Settings::raw(const SettingKey &key) const
{
    IniFile ini(m_path);
    // An unreadable file reads as empty, so every key then gets its default.
    if (!ini.load())
        return QString();
    return ini.value(QLatin1String(key.section), QLatin1String(key.name));
}

bool Settings::readBool(const SettingKey &key) const
{
    return parseBoolSetting(raw(key), QLatin1String(key.defaultValue) == QLatin1String("1"));
}

int Settings::readInt(const SettingKey &key) const
{
    bool ok = false;
    const int value = raw(key).trimmed().toInt(&ok);
    // Overflow also fails: "99999999999" gives the default, read from its text.
    return ok ? value : QByteArray(key.defaultValue).toInt();
}

double Settings::readFloat(const SettingKey &key) const
{
    bool ok = false;
    const double value = raw(key).trimmed().toDouble(&ok); // QString::toDouble always uses "."
    return ok && std::isfinite(value) ? value : QByteArray(key.defaultValue).toDouble();
}

QString Settings::readText(const SettingKey &key) const
{
    const QString value = raw(key);
    return value.isEmpty() ? QString::fromUtf8(key.defaultValue) : value;
}

Settings::Writer::Writer(const Settings &settings)
    : m_ini(settings.path())
{
    // Loaded here so commit() knows whether the file was read.
    m_loaded = m_ini.load(&m_loadError);
}

void Settings::Writer::setBool(const SettingKey &key, bool value)
{
    setText(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void Settings::Writer::setInt(const SettingKey &key, int value)
{
    setText(key, QString::number(value));
}

void Settings::Writer::setFloat(const SettingKey &key, double value)
{
    setText(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void Settings::Writer::setText(const SettingKey &key, const QString &value)
{
    m_ini.setValue(QLatin1String(key.section), QLatin1String(key.name), value);
}

bool Settings::Writer::commit(QString *error)
{
    // Never overwrite a file we could not read: the accounts of the password store live in it too.
    if (!m_loaded) {
        if (error)
            *error = m_loadError;
        return false;
    }
    return m_ini.save(error);
}

} // namespace velmora
