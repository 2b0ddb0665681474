/*
 * Swaps the program's own catalogue on each language change and records what it installed, so the
 * destructor removes only that catalogue, and Qt's only once apply has run.
 */
#include "app/LanguageCatalogue.h"

#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>

namespace velmora {

LanguageCatalogue::LanguageCatalogue(QString programDir) : m_programDir(std::move(programDir)) {}

LanguageCatalogue::~LanguageCatalogue()
{
    removeProgramCatalogue();
    if (m_qtApplied)
        removeQtTranslation();
}

QString LanguageCatalogue::folder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("translations"));
}

void LanguageCatalogue::removeProgramCatalogue()
{
    if (m_programInstalled)
        QCoreApplication::removeTranslator(&m_program);
    m_programInstalled = false;
}

bool LanguageCatalogue::apply(const QString &languageCode)
{
    // The previous program catalogue goes first, so a switch back to Czech leaves only the
    // built-in texts.
    removeProgramCatalogue();
    // Qt's dialogs follow too: without their Czech catalogue they speak English.
    installQtTranslation(languageCode);
    m_qtApplied = true;
    if (languageCode != QLatin1String("en"))
        return true;
    // This counts as installed only when both load and install succeed; a failed load leaves
    // nothing to remove later.
    m_programInstalled = m_program.load(QStringLiteral("velmora_en"), folder(m_programDir)) &&
                         QCoreApplication::installTranslator(&m_program);
    return m_programInstalled;
}

} // namespace velmora
