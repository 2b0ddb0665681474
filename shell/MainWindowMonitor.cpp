// Nonstop ping beyond the pictures: the history and outage log beside the working tables, the desktop
// notifications, the element's tooltip and the "Události" and "Historie pingu" windows.
#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "nettools/NetworkToolSet.h"
#include "nettools/PingController.h"
#include "nettools/PingHistory.h"
#include "nettools/PingMonitor.h"
#include "nettools/PingPictures.h"
#include "nettools/ReachNotifier.h"
#include "nettools/ReachTexts.h"
#include "nettools/windows/PingEventsWindow.h"
#include "nettools/windows/PingHistoryWindow.h"
#include "shell/MapFileCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>

namespace velmora {

namespace {

// Adds the ping lines to the tooltip of an element's picture; every other tooltip stays the canvas's own.
class PingToolTipFilter : public QObject
{
public:
    // Parented to the canvas, so the filter is deleted with it.
    PingToolTipFilter(MapCanvas *canvas, std::function<QString(const QString &)> pingLines)
        : QObject(canvas), m_canvas(canvas), m_pingLines(std::move(pingLines))
    {
    }

    // Only tooltip events on the canvas are handled; returning false leaves every other event to
    // its normal handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_canvas || event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        // An empty name means the cursor is not over an element, and no ping lines are asked for.
        const QString name = m_canvas->itemAt(help->pos());
        const QString ping = name.isEmpty() ? QString() : m_pingLines(name);
        // Without ping lines the canvas shows its own tooltip.
        if (ping.isEmpty())
            return false;
        const QString links = m_canvas->itemToolTip(name);
        // The canvas's own item text comes first, then the ping lines on a new line, or only the
        // ping lines when the item has no text.
        const QString tip = links.isEmpty() ? ping : links + u'\n' + ping;
        // Host names are the map's own texts: plain text, never markup.
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap), m_canvas,
                           m_canvas->itemRect(name));
        // The event is consumed so the canvas does not replace this tooltip with its own.
        return true;
    }

private:
    MapCanvas *m_canvas;
    std::function<QString(const QString &)> m_pingLines;
};

// One hour in milliseconds, 3,600,000: the span of history the tooltip summarizes.
constexpr qint64 HourMs = 3600LL * 1000;

// The history's troubles arrive during sweeps: told without blocking them.
void showHistoryNotice(QWidget *parent, const QString &text)
{
    // open() shows the box without waiting, and WA_DeleteOnClose frees it once the user closes it.
    auto *box = new QMessageBox(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("pingHistoryNotice"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void MainWindow::setupMonitor()
{
    // The nonstop status names the time of the last sweep and how many answered.
    m_statusPanels[2]->setFixedWidth(320);
    // Parented to the main window; its enabled state comes from settings in applyMonitorSettings.
    m_reachNotifier = new ReachNotifier(this);

    // The events window is made on first use and brought to the front each time the item is
    // chosen.
    QAction *events = menu(Menu::Tools)->addAction(tr("Události"), this, [this] {
        PingEventsWindow *window = pingEventsWindow();
        window->show();
        window->raise();
        window->activateWindow();
    });
    events->setObjectName(QStringLiteral("pingEventsItem"));

    // An element missing from the tables opens nothing; otherwise the window is shown for its name
    // with a label built from host name and address.
    QAction *history = m_elementMenu->addAction(tr("Historie pingu"), this, [this] {
        const std::optional<Element> element = m_tables->elementByName(m_contextElementName);
        if (element)
            pingHistoryWindow()->showFor(element->jmeno, reachElementLabel(element->hostname, element->ip));
    });
    history->setObjectName(QStringLiteral("pingHistoryItem"));

    m_mapView->canvas()->installEventFilter(
        new PingToolTipFilter(m_mapView->canvas(), [this](const QString &jmeno) { return pingToolTip(jmeno); }));
}

// Uses m_networkTools directly, so the network tools must exist before this is called.
void MainWindow::connectMonitor()
{
    PingMonitor *monitor = m_networkTools->pingController()->monitor();
    // A replaced map makes the monitor forget every element state it judged on the old map.
    connect(m_fileCommands, &MapFileCommands::mapReplaced, monitor, &PingMonitor::forgetAll);
    // After each sweep the pictures are updated first, then the history is written, then the
    // notifier gets the changes, and open windows are refreshed last.
    connect(monitor, &PingMonitor::sweepCompleted, this, [this](const SweepReport &report) {
        showMonitorStates();
        PingHistory *history = pingHistory();
        QString error;
        // Writing is skipped while the history is not open. Only the first failure shows a notice,
        // because the flag is never reset; an earlier open failure also keeps write failures
        // silent.
        if (history->isOpen() && !history->record(report, &error) && !m_pingHistoryFailed) {
            m_pingHistoryFailed = true;
            showHistoryNotice(
                this,
                tr("Historii pingu nelze zapsat do „%1“: %2").arg(QDir::toNativeSeparators(history->path()), error));
        }
        m_reachNotifier->add(report.changes);
        // The events window reloads only when visible and the sweep changed a state. The history
        // window refreshes after every sweep while visible.
        if (m_pingEventsWindow && m_pingEventsWindow->isVisible() && !report.changes.isEmpty())
            m_pingEventsWindow->reload();
        if (m_pingHistoryWindow && m_pingHistoryWindow->isVisible())
            m_pingHistoryWindow->refresh();
    });
}

void MainWindow::applyMonitorSettings()
{
    PingMonitor *monitor = networkTools()->pingController()->monitor();
    // Raw settings go through the monitor's own conversion helpers before they are applied.
    monitor->setIntervalMs(PingMonitor::intervalMsFromSetting(m_settings->readInt(SettingKeys::NonstopIntervalS)));
    monitor->setDownAfterMisses(PingMonitor::missesFromSetting(m_settings->readInt(SettingKeys::DownAfterMisses)));
    m_reachNotifier->setEnabled(m_settings->readBool(SettingKeys::PingNotifications));
}

// One pass over the judged elements after each sweep: the map is repainted once, not once per answer.
void MainWindow::showMonitorStates()
{
    MapCanvas *canvas = m_mapView->canvas();
    const QHash<QString, ReachState> states = m_networkTools->pingController()->monitor()->states();
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // The element may have changed its kind or lost its address since the sweep took its snapshot.
        const std::optional<Element> now = canvas->itemElement(it.key());
        // Such elements are skipped, so any picture override they had stays as it was.
        if (!now || now->ip.trimmed().isEmpty())
            continue;
        // The picture depends on the element's kind and on whether it is Up. Any other state
        // counts as not Up here.
        const QString picture = pingPicture(now->prvek, *it == ReachState::Up);
        const QString before = canvas->pictureOverride(it.key());
        // An unchanged picture is not set again, so an element whose state holds triggers no
        // repaint.
        if (picture == before)
            continue;
        canvas->setPictureOverride(it.key(), picture);
        // Records names that went from no override to an override, so m_pingPictureNames collects
        // each element whose picture ping has replaced.
        if (before.isEmpty() && !picture.isEmpty())
            m_pingPictureNames.insert(it.key());
    }
}

// The history is opened lazily on first use. If opening fails, the object is still returned and
// the failure flag is set, so later writes see isOpen false and are skipped.
PingHistory *MainWindow::pingHistory()
{
    if (m_pingHistory)
        return m_pingHistory;
    m_pingHistory = new PingHistory(this);
    QString error;
    if (!m_pingHistory->open(runFolder(), &error)) {
        m_pingHistoryFailed = true;
        showHistoryNotice(
            this, tr("Historii pingu nelze otevřít v „%1“: %2").arg(QDir::toNativeSeparators(runFolder()), error));
    }
    return m_pingHistory;
}

PingEventsWindow *MainWindow::pingEventsWindow()
{
    if (!m_pingEventsWindow)
        m_pingEventsWindow = new PingEventsWindow([this] { return pingHistory()->events(); }, m_prompts, this);
    return m_pingEventsWindow;
}

PingHistoryWindow *MainWindow::pingHistoryWindow()
{
    if (!m_pingHistoryWindow) {
        // The window gets callbacks for one element's points since a given time and for its
        // events; both go through the lazily opened history.
        m_pingHistoryWindow = new PingHistoryWindow(
            [this](const QString &jmeno, const QDateTime &from) { return pingHistory()->points(jmeno, from); },
            [this](const QString &jmeno) { return pingHistory()->events(jmeno); }, this);
    }
    return m_pingHistoryWindow;
}

QString MainWindow::pingToolTip(const QString &jmeno)
{
    // Before the first ping of this run the tooltip still shows the history that earlier runs left.
    const PingMonitor *monitor = m_networkTools ? m_networkTools->pingController()->monitor() : nullptr;
    const QList<HistoryPoint> lastHour = pingHistory()->points(jmeno, QDateTime::currentDateTime().addMSecs(-HourMs));
    // The last round-trip time comes from the latest history point of the past hour. Otherwise it
    // comes from the monitor when its value is 0 or more, and a negative value leaves it empty.
    std::optional<int> last;
    if (!lastHour.isEmpty())
        last = lastHour.constLast().rttMs;
    else if (monitor && monitor->lastRttMs(jmeno) >= 0)
        last = monitor->lastRttMs(jmeno);
    return pingToolTipText(monitor ? monitor->state(jmeno) : ReachState::Unknown,
                           monitor ? monitor->stateSince(jmeno) : QDateTime(), last, summarizeHistory(lastHour));
}

} // namespace velmora
