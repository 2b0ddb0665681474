/*
 * Adds "Správce hesel" to the Tools menu and creates the password manager dialog on first use. The
 * dialog's chosen credentials and its use-for-SSH switch are wired into the window's SSH fields.
 * showPasswordManager lets a caller run a callback when the dialog next finishes. credentialSource
 * hands the chosen pair and that opener to other code as callbacks.
 */
#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "automation/windows/CredentialBoxes.h"
#include "canvas/MapView.h"
#include "vault/PasswordManagerDialog.h"

#include <QAction>
#include <QMenu>

namespace velmora {

// "Nástroje" → "Správce hesel" and the chosen SSH credentials it hands out.
void MainWindow::setupVault()
{
    QMenu *tools = menu(Menu::Tools);
    tools->addSeparator();
    QAction *manager = tools->addAction(tr("Správce hesel"), this,
                                        [this] { showPasswordManager(this, [this] { m_mapView->redrawMap(); }); });
    manager->setObjectName(QStringLiteral("MenuItem30"));
}

PasswordManagerDialog *MainWindow::passwordManager()
{
    if (m_passwordManager)
        return m_passwordManager;
    m_passwordManager = new PasswordManagerDialog(*m_settings, m_prompts, this);
    connect(m_passwordManager, &PasswordManagerDialog::credentialsChosen, this, &MainWindow::setSshCredentials);
    connect(m_passwordManager, &PasswordManagerDialog::useForSshChanged, this, &MainWindow::setUseCredentialsForSsh);
    return m_passwordManager;
}

void MainWindow::showPasswordManager(QObject *context, std::function<void()> whenClosed)
{
    PasswordManagerDialog *dialog = passwordManager();
    // The connection is single-shot, so each callback runs on the next finish only, and it is
    // dropped if context is destroyed first.
    if (whenClosed)
        connect(
            dialog, &QDialog::finished, context, [whenClosed] { whenClosed(); }, Qt::SingleShotConnection);
    dialog->start();
}

CredentialSource MainWindow::credentialSource()
{
    CredentialSource source;
    // The members are read when the callback runs, so it returns the pair chosen last, not the
    // pair held when the source was built.
    source.chosen = [this] { return std::pair{m_sshUser, m_sshPassword}; };
    source.showPasswordManager = [this](QObject *context, std::function<void()> whenClosed) {
        showPasswordManager(context, std::move(whenClosed));
    };
    return source;
}

} // namespace velmora
