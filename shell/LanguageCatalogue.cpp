/*
 * Swaps Qt translators when the language changes. Each apply call first removes whatever the
 * previous call installed, then installs at most one catalogue. The destructor removes them the
 * same way. The two flags record what is installed, so removeTranslator is called only for those.
 */
#include "shell/LanguageCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace velmora {

LanguageCatalogue::LanguageCatalogue(QString programDir) : m_programDir(std::move(programDir)) {}

LanguageCatalogue::~LanguageCatalogue()
{
    removeAll();
}

QString LanguageCatalogue::folder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("translations"));
}

void LanguageCatalogue::removeAll()
{
    if (m_programInstalled)
        QCoreApplication::removeTranslator(&m_program);
    if (m_qtInstalled)
        QCoreApplication::removeTranslator(&m_qt);
    m_programInstalled = m_qtInstalled = false;
}

bool LanguageCatalogue::apply(const QString &languageCode)
{
    removeAll();
    // Only "en" can fail: it returns false when its catalogue cannot be loaded or installed. Every
    // other code returns true even when Qt's Czech catalogue is missing.
    if (languageCode == QLatin1String("en")) {
        m_programInstalled = m_program.load(QStringLiteral("velmora_en"), folder(m_programDir)) &&
                             QCoreApplication::installTranslator(&m_program);
        return m_programInstalled;
    }
    // Qt's dialogs speak English unless given their Czech catalogue; without it they simply stay English.
    m_qtInstalled = m_qt.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                    QCoreApplication::installTranslator(&m_qt);
    return true;
}

} // namespace velmora
