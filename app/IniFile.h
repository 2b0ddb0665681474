#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace velmora {

// "settings.ini" read and written as a whole: section order and key names stay as they are in the file,
// which the password store relies on when it lists its accounts.
class IniFile
{
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // A missing file reads as empty; false only when an existing file cannot be read.
    bool load(QString *error = nullptr);
    // Writes through a temporary file and an atomic replace.
    bool save(QString *error = nullptr) const;

    QString value(const QString &section, const QString &key) const; // "" when missing
    bool contains(const QString &section, const QString &key) const;  // also when present with an empty value
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const; // in file order
    void removeSection(const QString &section);

private:
    QString m_path;
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace velmora
