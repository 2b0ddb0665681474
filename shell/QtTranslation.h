#pragma once

#include <QString>

namespace velmora {

// Makes Qt's own dialogs (file dialogs, their questions and buttons) speak the interface language: for the Czech
// interface ("cz") Qt's catalogue "qtbase_cs" is loaded from Qt's translations folder. English needs none.
// False when the catalogue is missing; the dialogs then stay English.
bool installQtTranslation(const QString &languageCode);

} // namespace velmora
