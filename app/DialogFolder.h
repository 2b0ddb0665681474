#pragma once

#include <QString>

namespace velmora {

// The folder that the file dialogs open in: the folder of the file last chosen in any of them during this run,
// or empty before the first choice (the dialog then starts in the working folder).
QString lastDialogFolder();
// Remembers the folder of a file the user chose in a file dialog; an empty name changes nothing.
void rememberDialogFolder(const QString &chosenFile);
// Forgets the folder, as at start.
void forgetDialogFolder();

// The extension of the first pattern of a name filter ("CSV files (*.csv)" gives "csv"); empty when it has none.
QString nameFilterSuffix(const QString &nameFilter);

} // namespace velmora
