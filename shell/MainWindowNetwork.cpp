#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "dialogs/ElementDialog.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "nettools/IcmpProber.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "nettools/PingMonitor.h"
#include "nettools/PingPictures.h"
#include "nettools/PingSweep.h"
#include "nettools/RangeSweep.h"
#include "nettools/SshLaunch.h"
#include "nettools/TraceRoute.h"
#include "nettools/windows/RangePingDialog.h"
#include "shell/DocumentState.h"
#include "shell/MapFileCommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStatusBar>

#include <memory>

namespace velmora {

namespace {

// Messages of the network tools never block: sweeps, traces and the map go on while one is shown.
QMessageBox *showNotice(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setObjectName(objectName);
    // Reports quote the map's own texts, which are shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

const QString UnavailableNotice = QStringLiteral("icmpUnavailableNotice");

} // namespace

// Ping sweeps, the range sweep, traceroute and the SSH terminal.
void MainWindow::setupNetworkTools()
{
    m_useCredentialsForSsh = m_settings->readBool(SettingKeys::SshPw);

    QMenu *tools = menu(Menu::Tools);
    QAction *pingOnce = tools->addAction(tr("Ping 1x"), this, [this] {
        const QScopedValueRollback<bool> fromMenu(m_networkCommandRunning, true);
        networkTools()->pingController()->pingOnce();
    });
    pingOnce->setObjectName(QStringLiteral("MenuItem8"));
    m_pingNonstopAction = tools->addAction(tr("Ping nonstop"));
    m_pingNonstopAction->setObjectName(QStringLiteral("MenuItem13"));
    m_pingNonstopAction->setCheckable(true);
    // The check mark follows the controller, so a click only asks it to switch.
    connect(m_pingNonstopAction, &QAction::triggered, this, [this] {
        const QScopedValueRollback<bool> fromMenu(m_networkCommandRunning, true);
        PingController *controller = networkTools()->pingController();
        if (!controller->isNonstop())
            applyMonitorSettings();
        controller->toggleNonstop();
        m_pingNonstopAction->setChecked(controller->isNonstop());
    });
    tools->addSeparator();
    QAction *rangePing = tools->addAction(tr("Ping rozsahu"), this, [this] {
        RangePingDialog *dialog = rangePingDialog();
        if (!dialog->isVisible())
            dialog->open();
    });
    rangePing->setObjectName(QStringLiteral("MenuItem25"));

    QAction *ssh = m_elementMenu->addAction(tr("SSH"), this, [this] {
        const QString ip = m_tables->elementIpByName(m_contextElementName);
        if (ip.isEmpty())
            return;
        SshCredentials credentials{m_sshUser, m_sshPassword, m_useCredentialsForSsh};
        QString error;
        if (!networkTools()->sshLauncher()->launch(ip, credentials, &error))
            showNotice(this, error, QStringLiteral("sshNotice"));
    });
    ssh->setObjectName(QStringLiteral("MenuItem23"));
    QAction *trace = m_elementMenu->addAction(tr("TraceRoute"), this, [this] {
        const QString ip = m_tables->elementIpByName(m_contextElementName);
        const QScopedValueRollback<bool> fromMenu(m_networkCommandRunning, true);
        if (!ip.isEmpty() && networkTools()->traceRoute()->trace(m_contextElementName, ip)) {
            m_tracedHosts.insert(m_contextElementName, ip);
            showTraceRunning();
        }
    });
    trace->setObjectName(QStringLiteral("MenuItem24"));

    // A new or opened map shows its plain pictures until the next sweep.
    connect(m_fileCommands, &MapFileCommands::mapReplaced, this, [this] {
        for (const QString &name : std::as_const(m_pingPictureNames))
            m_mapView->canvas()->setPictureOverride(name, QString());
        m_pingPictureNames.clear();
    });

    setupMonitor();

    // The editing wiring runs first, so its element dialog exists by now.
    for (ElementDialog *dialog : findChildren<ElementDialog *>())
        attachElementDialog(dialog);
}

NetworkToolSet *MainWindow::networkTools()
{
    if (m_networkTools)
        return m_networkTools;
    m_networkTools = new NetworkToolSet(
        m_givenProber, m_programDir, [this] { return m_tables->elements(); }, this);
    PingSweep *sweep = m_networkTools->pingSweep();
    PingController *controller = m_networkTools->pingController();

    // Results of a sweep that began before the map was replaced belong to the old map.
    auto staleSweep = std::make_shared<bool>(false);
    connect(m_fileCommands, &MapFileCommands::mapReplaced, m_networkTools,
            [sweep, staleSweep] { *staleSweep = sweep->isRunning(); });
    connect(sweep, &PingSweep::finished, m_networkTools, [staleSweep] { *staleSweep = false; });
    connect(sweep, &PingSweep::elementProbed, m_networkTools,
            [this, staleSweep, controller](const QString &jmeno, bool ok, const QString &) {
                // Nonstop sweeps show the monitor's judgement, drawn once the sweep has ended.
                if (*staleSweep || controller->monitor()->ownsRunningSweep())
                    return;
                // The element may have changed its kind or lost its address since the sweep took its snapshot.
                MapCanvas *canvas = m_mapView->canvas();
                const std::optional<Element> now = canvas->itemElement(jmeno);
                const QString picture = now && !now->ip.trimmed().isEmpty() ? pingPicture(now->prvek, ok) : QString();
                canvas->setPictureOverride(jmeno, picture);
                // A set: a sweep over a big map asks once per element.
                if (!picture.isEmpty())
                    m_pingPictureNames.insert(jmeno);
            });

    // The engine's reason is the same for every request: one box at a time, for the user's own commands only,
    // not one per sweep of Timer1.
    const auto unavailable = [this](const QString &message) {
        if (m_networkCommandRunning && !findChild<QMessageBox *>(UnavailableNotice))
            showNotice(this, message, UnavailableNotice);
    };
    connect(sweep, &PingSweep::unavailable, this, unavailable);
    connect(m_networkTools->traceRoute(), &TraceRoute::unavailable, this, unavailable);

    connectMonitor();
    connect(controller, &PingController::sweepFinished, this, [this] { m_mapView->redrawMap(); });
    connect(controller, &PingController::nonstopChanged, this, [this](bool on) {
        m_pingNonstopAction->setChecked(on);
        m_mapView->redrawMap();
    });
    connect(controller, &PingController::pingStatusTextChanged, this, [this](const QString &text) {
        setPingStatusText(text);
        updateStatusBar();
    });
    connect(m_networkTools->traceRoute(), &TraceRoute::reportReady, this,
            [this](const QString &jmeno, const QString &report) {
                m_tracedHosts.remove(jmeno);
                showTraceRunning();
                showNotice(this, report, QStringLiteral("traceRouteReport"));
            });
    return m_networkTools;
}

void MainWindow::showTraceRunning()
{
    auto *status = findChild<QLabel *>(QStringLiteral("traceRunningStatus"));
    if (!status) {
        if (m_tracedHosts.isEmpty())
            return;
        status = new QLabel(this);
        status->setObjectName(QStringLiteral("traceRunningStatus"));
        statusBar()->addPermanentWidget(status);
    }
    QStringList hosts = m_tracedHosts.values();
    hosts.removeDuplicates();
    status->setText(m_tracedHosts.isEmpty() ? QString() : tr("Trasování k %1 běží…").arg(hosts.join(u", ")));
    status->setVisible(!m_tracedHosts.isEmpty());
}

RangePingDialog *MainWindow::rangePingDialog()
{
    if (m_rangePingDialog)
        return m_rangePingDialog;
    m_rangePingDialog = new RangePingDialog(networkTools()->prober(), m_tables, this);
    m_rangePingDialog->setObjectName(QStringLiteral("TForm6"));
    const int rate = m_settings->readInt(SettingKeys::RangePingRate);
    m_rangePingDialog->sweep()->setRate(rate > 0 ? rate : RangeSweep::DefaultRate);
    connect(m_rangePingDialog, &RangePingDialog::elementsAdded, this, [this](const QList<int> &ids) {
        m_journal->recordElementsAdded(ids);
        m_document->markModified();
        m_mapView->redrawMap();
    });
    connect(m_rangePingDialog, &QDialog::finished, this, [this] { m_mapView->redrawMap(); });
    return m_rangePingDialog;
}

void MainWindow::attachElementDialog(ElementDialog *dialog)
{
    connect(dialog, &ElementDialog::sshRequested, this, [this](const QString &ipBoxText) {
        QString error;
        if (!networkTools()->sshLauncher()->launchFromDialog(ipBoxText, &error))
            showNotice(this, error, QStringLiteral("sshNotice"));
    });
}

void MainWindow::setSshCredentials(const QString &user, const QString &password)
{
    m_sshUser = user;
    m_sshPassword = password;
}

} // namespace velmora
