/*
 * Builds the windows that run commands on devices over SSH and hangs them on the element context
 * menu, the Search and Tools menus and the element dialogs' CDP request. Each window is created
 * once with the shared tables, prompts and credential source. Every entry point returns early
 * while its window is visible; otherwise it runs prepare to refresh the runner configuration, sets
 * the target and shows the window. The context menu entries read m_contextElementName, which the
 * canvas's context-menu handler stores before the menu pops up.
 */
#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "app/UserPrompts.h"
#include "automation/DeviceWalk.h"
#include "automation/runner/RemoteCommandRunner.h"
#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "automation/windows/MacSearchWindow.h"
#include "automation/windows/SwitchStatusWindow.h"
#include "canvas/MapView.h"
#include "dialogs/ElementDialog.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"

#include <QAction>
#include <QMenu>

namespace velmora {

namespace {

// Turns a kind constant into its decimal text so it can be compared with the string that
// elementKindByName returns.
QString kindText(int kind)
{
    return QString::number(kind);
}

} // namespace

// The four device windows over SSH: CDP, switch status, HW report, MAC and HUB search. They are made once and
// kept, so their boxes hold what the user typed until the program ends.
void MainWindow::setupDevices()
{
    // Password files that a run which died left behind go before anything else runs.
    tidyPasswordFolders();
    // Read once here and handed to all the windows, so they share one credential source for the
    // life of the program.
    const CredentialSource credentials = credentialSource();
    auto *cdp = new CdpWindow(m_tables, m_journal, m_prompts, credentials, this);
    auto *switchStatus = new SwitchStatusWindow(m_prompts, credentials, this);
    auto *hwReport = new HwReportWindow(m_tables, m_prompts, credentials, this);
    auto *macSearch = new MacSearchWindow(m_tables, credentials, this);

    // Budgets and the number of sessions are read from settings.ini each time a window opens.
    const auto prepare = [this](auto *window) {
        window->setRunnerConfig(runnerConfigFromSettings(*m_settings, m_programDir));
        // The requires-expression compiles the session branch only for window types that have
        // setSessions(int); for the others prepare sets only the runner configuration.
        if constexpr (requires { window->setSessions(1); }) {
            const int sessions = m_settings->readInt(SettingKeys::SshSessions);
            // A setting of 0 or below falls back to DeviceWalk::DefaultSessions; for example, 4
            // stays 4 and 0 becomes the default.
            window->setSessions(sessions > 0 ? sessions : DeviceWalk::DefaultSessions);
        }
    };
    // Shared by the context menu and every ElementDialog's cdpRequested. An empty address opens
    // nothing, and a request while the window is visible is dropped rather than retargeting the
    // run on screen.
    const auto openCdp = [cdp, prepare](const QString &address, const QString &name) {
        if (address.isEmpty() || cdp->isVisible())
            return;
        prepare(cdp);
        cdp->setTarget(address, name);
        cdp->show();
    };
    // A CDP run that changed the map marks the document modified, so the change is offered for
    // saving, and repaints it from the tables.
    connect(cdp, &CdpWindow::mapChanged, this, [this] {
        m_document->markModified();
        m_mapView->redrawMap();
    });
    // Both windows repaint the map when they close, whatever their result.
    connect(cdp, &QDialog::finished, this, [this] { m_mapView->redrawMap(); });
    connect(switchStatus, &QDialog::finished, this, [this] { m_mapView->redrawMap(); });

    // The address and host name are looked up when the item is triggered, from the element the
    // context menu was opened on.
    QAction *cdpItem = m_elementMenu->addAction(tr("CDP"), this, [this, openCdp] {
        openCdp(m_tables->elementIpByName(m_contextElementName), m_tables->elementHostnameByName(m_contextElementName));
    });
    cdpItem->setObjectName(QStringLiteral("MenuItem29"));
    QAction *statusItem = m_elementMenu->addAction(tr("Switch status"), this, [this, switchStatus, prepare] {
        const QString address = m_tables->elementIpByName(m_contextElementName);
        if (address.isEmpty() || switchStatus->isVisible())
            return;
        // The command is offered on every device, so one that is not a switch says why nothing opens.
        if (m_tables->elementKindByName(m_contextElementName) != kindText(KindSwitch)) {
            m_prompts->message(this, tr("Stav portů umí ukázat jen prvek typu Switch. Typ prvku změníte v jeho "
                                        "vlastnostech."));
            return;
        }
        prepare(switchStatus);
        switchStatus->setTarget(address, m_tables->elementHostnameByName(m_contextElementName));
        switchStatus->show();
    });
    statusItem->setObjectName(QStringLiteral("MenuItem31"));

    // oneDevice and hub select the search mode; the Search menu entries pass an empty address and
    // name because they are not tied to one element.
    const auto openMacSearch = [macSearch, prepare](bool oneDevice, bool hub, const QString &address,
                                                    const QString &name) {
        if (macSearch->isVisible())
            return;
        prepare(macSearch);
        macSearch->setMode(oneDevice, hub, address, name);
        macSearch->show();
    };
    // The context-menu search always uses one-device, non-hub mode and opens only when the element
    // has an address.
    QAction *macItem = m_elementMenu->addAction(tr("MAC adresy"), this, [this, openMacSearch] {
        const QString address = m_tables->elementIpByName(m_contextElementName);
        if (!address.isEmpty())
            openMacSearch(true, false, address, m_tables->elementHostnameByName(m_contextElementName));
    });
    macItem->setObjectName(QStringLiteral("MenuItem37"));

    QMenu *search = menu(Menu::Search);
    QAction *mac = search->addAction(tr("MAC"), this, [openMacSearch] { openMacSearch(false, false, {}, {}); });
    mac->setObjectName(QStringLiteral("MenuItem34"));
    mac->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QAction *hub = search->addAction(tr("HUB"), this, [openMacSearch] { openMacSearch(false, true, {}, {}); });
    hub->setObjectName(QStringLiteral("MenuItem38"));
    hub->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));

    // The HW report has no target element, so opening it only refreshes its configuration and
    // shows it.
    QAction *report = menu(Menu::Tools)->addAction(tr("HW report"), this, [hwReport, prepare] {
        if (hwReport->isVisible())
            return;
        prepare(hwReport);
        hwReport->show();
    });
    report->setObjectName(QStringLiteral("MenuItem33"));

    // findChildren sees only the ElementDialog children that exist at this moment. The element
    // dialog made in setupEditing therefore gets its CDP request wired only if setupEditing ran
    // before this.
    for (ElementDialog *dialog : findChildren<ElementDialog *>())
        connect(dialog, &ElementDialog::cdpRequested, this, openCdp);
}

} // namespace velmora
