// The "Nápověda" menu: online help, the update check and the about box.
#include "shell/MainWindow.h"

#include "app/MessageBoxTitles.h"
#include "app/ProgramPaths.h"
#include "app/Settings.h"
#include "app/UserPrompts.h"
#include "shell/UpdateCheck.h"
#include "updater/UpdateServer.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace velmora {

void MainWindow::setupHelp()
{
    // The about box and every other message of the program show the program's name whole in their title.
    keepMessageBoxTitlesWhole();
    m_updateCheck = new UpdateCheck(this, m_prompts, m_settings.get(), m_programDir);
    QMenu *help = menu(Menu::Help);
    help->addAction(tr("Online nápověda"), this, &MainWindow::openOnlineHelp)
        ->setObjectName(QStringLiteral("MenuItem10"));
    // An installed package is updated by the package manager; the updater never writes into its folder.
    help->addAction(tr("Zkontrolovat aktualizace"), this,
                    [this] {
                        if (isInstalledPackage(m_programDir))
                            m_prompts->message(this, tr("Aktualizace tohoto programu instaluje správce balíčků "
                                                        "systému (například apt)."));
                        else
                            m_updateCheck->start();
                    })
        ->setObjectName(QStringLiteral("MenuItem18"));
    help->addSeparator();
    help->addAction(tr("O Velmora"), this, &MainWindow::showAbout)->setObjectName(QStringLiteral("MenuItem11"));
}

void MainWindow::openOnlineHelp()
{
    QString base = m_settings->readText(SettingKeys::HelpAddress).trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (!isPlaceholderAddress(base)) {
        // A page that cannot be opened shows nothing: the desktop reports it in its own way, if at all.
        QDesktopServices::openUrl(QUrl(base + QStringLiteral("/help.html")));
        return;
    }
    // No help server set: the page that ships in the program folder, in the language shown.
    const QString page =
        QDir(m_programDir).filePath(QStringLiteral("help/help_%1.html").arg(m_view.language));
    if (!QFileInfo::exists(page)) {
        m_prompts->message(this, tr("Nápověda %1 chybí.").arg(QDir::toNativeSeparators(page)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void MainWindow::showAbout()
{
    m_prompts->message(this, tr("Velmora %1 · autor: tým Velmora, podpora@velmora.example").arg(programVersion()));
}

} // namespace velmora
