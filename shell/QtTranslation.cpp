/*
 * Installs Qt's qtbase_cs catalogue for every code except "en". The translator lives under the
 * application object; a failed load deletes it and returns false.
 */
#include "shell/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

bool installQtTranslation(const QString &languageCode)
{
    if (languageCode == QLatin1String("en"))
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace velmora
