/*
 * Keeps one process-wide folder, set from each chosen file's absolute directory and cleared on
 * demand, and pulls an extension out of a dialog name filter.
 */
#include "app/DialogFolder.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velmora {

namespace {

QString &folder()
{
    static QString lastFolder;
    return lastFolder;
}

} // namespace

QString lastDialogFolder()
{
    return folder();
}

void rememberDialogFolder(const QString &chosenFile)
{
    if (!chosenFile.isEmpty())
        folder() = QFileInfo(chosenFile).absolutePath();
}

void forgetDialogFolder()
{
    folder().clear();
}

QString nameFilterSuffix(const QString &nameFilter)
{
    // Takes the first "*." with text up to a blank, ";", "*", "?" or ")": "*.tar.gz" gives
    // "tar.gz", "*.*" gives nothing.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([^\s;*?)]+))"));
    return pattern.match(nameFilter).captured(1);
}

} // namespace velmora
