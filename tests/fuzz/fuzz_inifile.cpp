// settings.ini as the program reads it: any file loads or is refused, and a file that it loaded and saved again
// loads with the same sections and values, so rewriting the settings loses nothing.
#include "FuzzSupport.h"

#include "app/IniFile.h"

using namespace velmora;

namespace {

// Keys the program looks up: the password store's and some of the main settings'.
const char *const Keys[] = {"jmeno", "heslo", "masterpassword", "vaultsalt", "SSHpw", "language", "zoom"};

QStringList knownValues(const IniFile &ini, const QStringList &sections)
{
    QStringList values;
    for (const QString &section : sections) {
        for (const char *key : Keys)
            values << ini.value(section, QLatin1String(key));
    }
    return values;
}

QStringList named(QStringList sections)
{
    sections.removeAll(QString());
    return sections;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchDir() + QStringLiteral("/settings.ini");
    FUZZ_CHECK(fuzz::writeFile(path, fuzz::bytes(data, size)));

    IniFile ini(path);
    if (!ini.load())
        return 0;
    const QStringList sections = ini.sections();
    const QStringList values = knownValues(ini, sections);
    FUZZ_CHECK(ini.save());

    IniFile again(path);
    FUZZ_CHECK(again.load());
    // Keys outside any section are always written first; every named section keeps its place.
    FUZZ_CHECK(named(again.sections()) == named(sections));
    FUZZ_CHECK(knownValues(again, sections) == values);
    return 0;
}
