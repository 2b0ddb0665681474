/*
 * Creates the network walk window once and adds the Tools entry that opens it. The window gets a
 * callback that reports the selected element's address. Its mapChanged signal marks the document
 * modified and repaints the map.
 */
#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "automation/DeviceWalk.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/DiscoveryWindow.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"

#include <QAction>
#include <QMenu>

namespace velmora {

// "Nástroje" → "Zmapovat síť…": the network walk window, made once and kept like the other device windows.
void MainWindow::setupDiscovery()
{
    auto *window = new discovery::DiscoveryWindow(m_tables, m_journal, m_prompts, credentialSource(), this);
    // Gives the address of the element selected on the canvas as a one-item list. It gives an
    // empty list when nothing is selected or the element has no address.
    window->setSelectionSource([this] {
        const QString ip = m_tables->elementIpByName(m_mapView->canvas()->selectedName());
        return ip.isEmpty() ? QStringList() : QStringList{ip};
    });
    connect(window, &discovery::DiscoveryWindow::mapChanged, this, [this] {
        m_document->markModified();
        m_mapView->redrawMap();
    });
    QAction *item = menu(Menu::Tools)->addAction(tr("Zmapovat síť…"), this, [this, window] {
        // An open window is only brought to the front; the settings are not read again while it
        // runs.
        if (window->isVisible()) {
            window->raise();
            window->activateWindow();
            return;
        }
        // The runner configuration and session count, with the same fallback for 0 or below, are
        // read fresh at each opening.
        window->setRunnerConfig(runnerConfigFromSettings(*m_settings, m_programDir));
        const int sessions = m_settings->readInt(SettingKeys::SshSessions);
        window->setSessions(sessions > 0 ? sessions : DeviceWalk::DefaultSessions);
        window->show();
    });
    item->setObjectName(QStringLiteral("discoverNetwork"));
}

} // namespace velmora
