/*
 * Holds at most one Qt translator in a process-wide guarded pointer, and replaces it only when a
 * different catalogue name is asked for.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace velmora {

namespace {

// The Qt catalogue installed now, whoever asked for it: main() before the main window exists and every
// language switch after it.
QPointer<QTranslator> &installedQtCatalogue()
{
    static QPointer<QTranslator> installed;
    return installed;
}

} // namespace

void removeQtTranslation()
{
    QPointer<QTranslator> &installed = installedQtCatalogue();
    if (!installed)
        return;
    QCoreApplication::removeTranslator(installed);
    // Deleting the translator also nulls the guarded pointer, so the next install starts from
    // nothing.
    delete installed;
}

bool installQtTranslation(const QString &languageCode)
{
    const bool english = languageCode == QLatin1String("en");
    const QString wanted = english ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_cs");
    QPointer<QTranslator> &installed = installedQtCatalogue();
    // The object name records which catalogue is loaded, so asking for the same language again
    // reinstalls nothing and sends no change events.
    if (installed && installed->objectName() == wanted)
        return true;
    removeQtTranslation();
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(wanted);
    if (!translator->load(wanted, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        // A missing English catalogue counts as success, since the built-in texts are already
        // English.
        return english;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace velmora
