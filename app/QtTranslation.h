#pragma once

#include <QString>

namespace velmora {

// Makes Qt's own dialogs (file dialogs, their questions and buttons) speak the interface language. One catalogue
// of Qt's is installed at a time, so a switch never leaves the other language behind: "cz" loads "qtbase_cs",
// "en" removes it and loads "qtbase_en" (Qt's source texts are English, so a missing one changes nothing).
// False when the Czech catalogue is missing; the dialogs then stay English.
bool installQtTranslation(const QString &languageCode);
// Leaves Qt's own texts as built in, whatever was installed.
void removeQtTranslation();

} // namespace velmora
