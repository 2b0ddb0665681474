/*
 * Reads one switch's port list with "sh int status" and shows each port as a small clickable tile.
 * setTarget stores the address and name, and showEvent puts them in the heading. The connect
 * request runs readPorts, which starts a RemoteCommandRunner, and its finished signal reaches
 * showAnswer. showAnswer parses the lines into tiles laid out in two rows on a scrolling panel and
 * widens the window to fit. Clicking a tile opens a PortLineDialog with that port's line from the
 * answer. done cancels any run and clears the tiles, the answer and the notice.
 */
#include "automation/windows/SwitchStatusWindow.h"

#include "app/UserPrompts.h"
#include "automation/runner/RemoteAnswerNotice.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/PortLineDialog.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Used for the tile's fixed size, its frame and the layout arithmetic in showAnswer.
constexpr int TileSize = 20;
} // namespace

// The tooltip and accessible name both carry the port name and its status.
PortTile::PortTile(int index, const PortEntry &entry, QWidget *parent)
    : QAbstractButton(parent), m_index(index), m_entry(entry)
{
    setObjectName(QStringLiteral("port%1").arg(index));
    setFixedSize(TileSize, TileSize);
    setToolTip(entry.name + u'\n' + entry.status);
    setAccessibleName(entry.name + u' ' + entry.status);
    setFocusPolicy(Qt::StrongFocus);
}

// The status must match one of these strings exactly. Any other status, including an empty one,
// gets the last colour.
QColor PortTile::frameColour(const QString &status)
{
    if (status == QLatin1String("connected"))
        return QColor(0x00, 0xFF, 0x00);
    if (status == QLatin1String("notconnect"))
        return QColor(0x00, 0x00, 0x00);
    if (status == QLatin1String("disabled"))
        return QColor(0xA0, 0xA0, 0xA4);
    if (status == QLatin1String("err-disabled"))
        return QColor(0xFF, 0x00, 0x00);
    return QColor(0x00, 0x00, 0xFF);
}

void PortTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The 5-pixel pen is centred on the widget's edge, so only its inner part shows inside the
    // tile.
    painter.setPen(QPen(frameColour(m_entry.status), 5));
    painter.drawRect(0, 0, TileSize, TileSize);
    // Trunk ports carry a "T" inside the frame.
    if (m_entry.mode == QLatin1String("trunk")) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(6, 3, TileSize - 6, TileSize - 3), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
    }
    // paintEvent draws everything itself, so keyboard focus is shown by this dotted inner
    // rectangle.
    if (hasFocus()) {
        painter.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        painter.drawRect(2, 2, TileSize - 5, TileSize - 5);
    }
}

SwitchStatusWindow::SwitchStatusWindow(UserPrompts *prompts, const CredentialSource &credentials, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_heading(new QLabel(this)), m_boxes(new CredentialBoxes(credentials, this)),
      m_notice(new QLabel(this)), m_scroll(new QScrollArea(this)), m_panel(new QWidget)
{
    setObjectName(QStringLiteral("TForm12"));
    setModal(true);
    setMinimumWidth(MinimumWidth);
    setMaximumWidth(MaximumWidth);
    resize(MaximumWidth, 278);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setMinimumHeight(136);
    m_scroll->setWidget(m_panel);
    // The panel starts at 0x0, so the scroll area is empty until there are tiles.
    m_panel->resize(0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_boxes);
    layout->addWidget(m_notice);
    layout->addWidget(m_scroll, 1);
    retranslateUi();

    connect(m_boxes, &CredentialBoxes::connectRequested, this, &SwitchStatusWindow::readPorts);
}

void SwitchStatusWindow::retranslateUi()
{
    setWindowTitle(tr("Stav switche", "Sform12title"));
    // Once a target has been shown, a language change does not overwrite the heading with this
    // placeholder.
    if (!m_targetShown)
        m_heading->setText(tr("Prvek"));
}

void SwitchStatusWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// The heading changes only at the next program-requested show, and readPorts reads m_address when
// it is called.
void SwitchStatusWindow::setTarget(const QString &address, const QString &name)
{
    m_address = address;
    m_name = name;
}

bool SwitchStatusWindow::isReading() const
{
    // Reading lasts until the answer is on screen, not only while the client runs: the runner reports its end
    // through the event loop, a moment after it stopped running.
    return m_reading;
}

void SwitchStatusWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_targetShown = true;
    m_heading->setText(m_name.isEmpty() ? m_address : m_name + QStringLiteral(" - ") + m_address);
}

void SwitchStatusWindow::done(int result)
{
    // Closing forgets the run: the next opening starts with an empty panel.
    if (m_runner) {
        // The runner is disconnected first, so the cancelled run's finished signal cannot reach
        // showAnswer. It is then deleted from the event loop rather than at once.
        m_runner->disconnect(this);
        m_runner->cancel();
        m_runner->deleteLater();
        m_runner = nullptr;
    }
    m_reading = false;
    m_boxes->connectButton()->setEnabled(true);
    removeTiles();
    m_answer.clear();
    m_notice->clear();
    QDialog::done(result);
}

void SwitchStatusWindow::removeTiles()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
    m_panel->resize(0, 0);
}

void SwitchStatusWindow::readPorts()
{
    if (isReading())
        return;
    // The previous runner has already finished here, because isReading blocks a new run until
    // showAnswer. Deleting a null pointer does nothing.
    delete m_runner;
    m_runner = new RemoteCommandRunner(m_config, this);
    connect(m_runner, &RemoteCommandRunner::finished, this, &SwitchStatusWindow::showAnswer);
    // The address is fixed for this run, so a setTarget call during the run does not change the
    // notices or what is parsed.
    m_runAddress = m_address;
    m_notice->setText(tr("Čtu porty z %1…").arg(m_runAddress));
    m_boxes->connectButton()->setEnabled(false);
    m_reading = true;
    m_runner->start(m_runAddress, m_boxes->user(), m_boxes->password(), QStringLiteral("sh int status"));
}

void SwitchStatusWindow::showAnswer(const RemoteAnswer &answer)
{
    // The guard clears m_reading at every exit, after portsShown has been emitted, so a slot
    // connected to portsShown still sees isReading() as true.
    const auto shown = qScopeGuard([this] { m_reading = false; });
    m_boxes->connectButton()->setEnabled(true);
    QString notice = remoteAnswerNotice(answer, m_runAddress);
    removeTiles();
    // An answer that plink refused holds no device lines to parse.
    m_answer = answer.refusal == RemoteRefusal::None ? answer.lines : QStringList();
    const QList<PortEntry> ports = parsePortStatus(m_answer);
    // The "no port" notice appears only when no other notice was given, and only if the answer has
    // at most one line or no port could be parsed.
    if (notice.isEmpty() && (m_answer.size() <= 1 || ports.isEmpty()))
        notice = tr("Zařízení %1 nevrátilo žádný port.").arg(m_runAddress);
    m_notice->setText(notice);
    // Tiles are built only when the answer has more than one line, and even then ports may be
    // empty.
    if (m_answer.size() > 1) {
        for (int i = 0; i < ports.size(); ++i) {
            auto *tile = new PortTile(i, ports.at(i), m_panel);
            // Even-numbered ports go in the top row and odd-numbered ones in the bottom row, 35
            // pixels apart: i=0 is at (20,10), i=1 at (20,45), i=2 at (55,10) and i=5 at (90,45).
            tile->move(20 + 35 * (i / 2), i % 2 == 0 ? 10 : 45);
            tile->show();
            connect(tile, &QAbstractButton::clicked, this, [this, tile] { showPortInfo(tile); });
            m_tiles.append(tile);
        }
        // The panel ends as far after the last column as it starts before the first, and the window is made wide
        // enough to show all of it where the width limits allow, so that no column hides behind a scroll bar.
        const int columns = (int(ports.size()) + 1) / 2;
        // Example: 5 ports give 3 columns, so the panel is 20 + 70 + 20 + 20 = 130 wide and 75
        // high. With no ports its width is 0.
        m_panel->resize(ports.isEmpty() ? 0 : 20 + 35 * (columns - 1) + TileSize + 20, 75);
        // chrome is the part of the window width that the scroll area's contents cannot use,
        // including the scroll area's frame on both sides.
        const int chrome = width() - m_scroll->width() + 2 * m_scroll->frameWidth();
        const int wanted = qMax(portStatusWindowWidth(int(ports.size())), m_panel->width() + chrome);
        // The width is the larger of the width portStatusWindowWidth gives for this port count and
        // the panel plus chrome, held between MinimumWidth and MaximumWidth.
        resize(qBound(MinimumWidth, wanted, MaximumWidth), height());
    }
    // The count is 0 when no tiles were built.
    Q_EMIT portsShown(int(m_tiles.size()));
}

void SwitchStatusWindow::showPortInfo(PortTile *tile)
{
    const QString noInfo = tr("Žádné info o portu.");
    const QString line = portInfoLine(m_answer, tile->entry().name, noInfo);
    // portInfoLine returns the noInfo text it was given when it finds no line, so it is compared
    // with that same translated string.
    if (line == noInfo) {
        m_prompts->message(this, noInfo);
        return;
    }
    // The device's own line keeps its columns; it is shown without blocking the window's answer handling.
    auto *dialog = new PortLineDialog(line, this);
    // The dialog frees itself when closed. open() returns at once, so this window keeps handling
    // events while the dialog is up.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace velmora
