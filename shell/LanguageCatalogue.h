#pragma once

#include <QString>
#include <QTranslator>

namespace velmora {

// The translation catalogues of the chosen language, from "translations" beside the program. Czech is built in;
// "en" loads the program's English catalogue, "cz" Qt's own Czech texts for its standard dialogs. Installing or
// removing a catalogue makes Qt send every widget a LanguageChange event.
class LanguageCatalogue
{
public:
    explicit LanguageCatalogue(QString programDir);
    ~LanguageCatalogue();

    // False when the catalogue that "en" needs is missing: the built-in Czech texts stay.
    bool apply(const QString &languageCode);

    static QString folder(const QString &programDir);

private:
    void removeAll();

    QString m_programDir;
    QTranslator m_program;
    QTranslator m_qt;
    bool m_programInstalled = false;
    bool m_qtInstalled = false;
};

} // namespace velmora
