#pragma once

#include <QString>
#include <QTranslator>

namespace velmora {

// The translation catalogues of the chosen language, from "translations" beside the program. Czech is built in;
// "en" loads the program's English catalogue, and Qt's own catalogue for its standard dialogs follows the
// language (installQtTranslation). Installing or removing a catalogue makes Qt send every widget a
// LanguageChange event.
class LanguageCatalogue
{
public:
    explicit LanguageCatalogue(QString programDir);
    ~LanguageCatalogue();

    // False when the catalogue that "en" needs is missing: the built-in Czech texts stay.
    bool apply(const QString &languageCode);

    static QString folder(const QString &programDir);

private:
    void removeProgramCatalogue();

    QString m_programDir;
    QTranslator m_program;
    bool m_programInstalled = false;
    bool m_qtApplied = false; // Qt's catalogue is this one's to remove when it goes
};

} // namespace velmora
