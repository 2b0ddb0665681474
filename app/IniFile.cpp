#include "app/IniFile.h"

#include "app/SaveFileCommit.h"

#include <QFile>
#include <QSaveFile>

// Debian's library is built with ICU conversion; the declarations must match it.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <algorithm>

namespace velmora {

namespace {

// Blanks as the library knows them at a line's start.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Puts right, before the library reads the file, what it would read differently from what it writes back:
// - it reads a section name up to the next "]" even across line ends, so a header that lost its "]" would swallow
//   the keys below it into the name; such a header ends at its own line end here, as it is meant to;
// - it skips a UTF-8 byte order mark only at the very start of the file, and saving drops it there; one in front
//   of a later line (files joined together) would be part of a key's name until a save renamed the key. Byte
//   order marks among a line's leading blanks are dropped.
QByteArray readableIni(const QByteArray &bytes)
{
    constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");
    QByteArray out;
    out.reserve(bytes.size() + 8);
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArrayView line(bytes.constData() + start, end - start);
        qsizetype at = 0;
        for (;;) {
            if (at < line.size() && isBlank(line[at]))
                out += line[at++];
            else if (line.sliced(at).startsWith(ByteOrderMark))
                at += ByteOrderMark.size();
            else
                break;
        }
        const QByteArrayView text = line.sliced(at);
        out += text;
        if (text.startsWith('[') && !text.contains(']'))
            out += ']';
        for (start = end; start < size && (bytes[start] == '\r' || bytes[start] == '\n'); ++start)
            out += bytes[start];
    }
    return out;
}

} // namespace

struct IniFile::Data
{
    CSimpleIniA ini{true /* UTF-8 */, false /* one value per key */, false /* no multi-line values */};

    Data() { ini.SetSpaces(false); } // "key=value", as other tools write the file
};

IniFile::IniFile(QString path) : m_path(std::move(path)), d(std::make_unique<Data>()) {}

IniFile::~IniFile() = default;

bool IniFile::load(QString *error)
{
    d->ini.Reset();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A read that fails part-way must not pass for a short file: saving it would drop the rest.
    const QByteArray bytes = readableIni(file.readAll());
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (d->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0) {
        if (error)
            *error = QStringLiteral("invalid ini data");
        return false;
    }
    return true;
}

bool IniFile::save(QString *error) const
{
    std::string text;
    if (d->ini.Save(text) < 0) {
        if (error)
            *error = QStringLiteral("cannot format ini data");
        return false;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !commitWhole(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const char *v = d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : QString();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
}

QStringList IniFile::sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto &entry : names)
        result << QString::fromUtf8(entry.pItem);
    return result;
}

void IniFile::removeSection(const QString &section)
{
    d->ini.Delete(section.toUtf8().constData(), nullptr);
}

} // namespace velmora
