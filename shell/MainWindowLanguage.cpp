// "Zobrazení" → "Jazyk": switching the interface between Czech and English while the program runs.
#include "shell/MainWindow.h"

#include "app/LanguageCatalogue.h"
#include "canvas/MapView.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "shell/DocumentState.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

namespace velmora {

namespace {

const char SourceProperty[] = "velmoraSourceText";
const char ShownProperty[] = "velmoraShownText";

// Every action of the menu bar and the picture menu, submenus included.
QList<QAction *> menuActions(QMenuBar *bar, QMenu *pictureMenu)
{
    QList<QAction *> pending = bar->actions() + pictureMenu->actions();
    QList<QAction *> all;
    while (!pending.isEmpty()) {
        QAction *action = pending.takeFirst();
        all << action;
        if (action->menu())
            pending += action->menu()->actions();
    }
    return all;
}

} // namespace

void MainWindow::setupLanguageMenu()
{
    m_catalogue = std::make_unique<LanguageCatalogue>(m_programDir);
    QMenu *languages = menu(Menu::View)->addMenu(tr("Jazyk"));
    auto *group = new QActionGroup(languages);
    // Each language is named in its own words, whichever language is shown.
    m_languageActions[0] =
        languages->addAction(QStringLiteral("Čeština"), this, [this] { switchLanguage(QStringLiteral("cz")); });
    m_languageActions[0]->setObjectName(QStringLiteral("MenuItem40"));
    m_languageActions[1] =
        languages->addAction(QStringLiteral("English"), this, [this] { switchLanguage(QStringLiteral("en")); });
    m_languageActions[1]->setObjectName(QStringLiteral("MenuItem41"));
    for (QAction *action : m_languageActions) {
        action->setCheckable(true);
        group->addAction(action);
    }
    m_languageActions[0]->setChecked(true);
}

void MainWindow::rememberMenuTexts()
{
    // The menus are built before any catalogue is installed, so what they show now is the Czech source text.
    for (QAction *action : menuActions(menuBar(), m_elementMenu)) {
        if (!action->text().isEmpty() && !action->property(SourceProperty).isValid()) {
            action->setProperty(SourceProperty, action->text());
            action->setProperty(ShownProperty, action->text());
        }
    }
}

void MainWindow::retranslateMenus()
{
    for (QAction *action : menuActions(menuBar(), m_elementMenu)) {
        const QVariant source = action->property(SourceProperty);
        // A text that the program has changed since is its own business.
        if (!source.isValid() || action->text() != action->property(ShownProperty).toString())
            continue;
        const QByteArray utf8 = source.toString().toUtf8();
        const QString text = QCoreApplication::translate("velmora::MainWindow", utf8.constData());
        action->setText(text);
        action->setProperty(ShownProperty, text);
    }
}

void MainWindow::switchLanguage(const QString &languageCode)
{
    m_view.language = languageCode == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("cz");
    m_languageActions[0]->setChecked(m_view.language == QLatin1String("cz"));
    m_languageActions[1]->setChecked(m_view.language == QLatin1String("en"));
    // Every window, shown or hidden, gets a LanguageChange event from Qt and retranslates itself.
    m_catalogue->apply(m_view.language);
    retranslateMenus();
    m_mapView->setLanguage(m_view.language);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateMenus();
        m_document->retranslate();
        retranslateStatusBar();
    }
}

void MainWindow::retranslateStatusBar()
{
    // The status texts were put together when their event happened; they are built again from their state.
    showLinkPending();
    showTraceRunning();
    if (m_networkTools) {
        setPingStatusText(m_networkTools->pingController()->pingStatusText());
        updateStatusBar();
    }
}

} // namespace velmora
