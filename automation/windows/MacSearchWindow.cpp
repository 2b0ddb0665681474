#include "automation/windows/MacSearchWindow.h"

#include "automation/DeviceWalk.h"
#include "automation/runner/RemoteAnswerNotice.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/DeviceWindowParts.h"
#include "model/MapTables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

QStringList macRowCells(const MacRow &row)
{
    return {row.hostname, row.ip, row.vlan, row.port, row.mac};
}

} // namespace

MacSearchWindow::MacSearchWindow(MapTables *tables, const CredentialSource &credentials, QWidget *parent)
    : QDialog(parent), m_tables(tables), m_walk(new DeviceWalk(RunnerConfig{}, this)),
      m_boxes(new CredentialBoxes(credentials, this)), m_heading(new QLabel(this)), m_filter(new QLineEdit(this)),
      m_find(new QPushButton(this)), m_progress(new QProgressBar(this)),
      m_table(makeTextTable(this,
                            {QStringLiteral("hostname"), QStringLiteral("IP"), QStringLiteral("vlan"),
                             QStringLiteral("port"), QStringLiteral("MAC")},
                            {236, 213, 139, 198, 299})),
      m_status(new QLabel(this)), m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm14"));
    setModal(true);
    resize(1173, 527);
    m_heading->setObjectName(QStringLiteral("Label1"));
    QFont big = m_heading->font();
    big.setBold(true);
    big.setPointSize(16);
    m_heading->setFont(big);
    m_filter->setObjectName(QStringLiteral("Edit3"));
    // "MAC" names the box without being a filter of its own: Najít on an untouched box shows every row.
    m_filter->setPlaceholderText(QStringLiteral("MAC"));
    m_find->setObjectName(QStringLiteral("Button3"));
    m_find->setAutoDefault(false);
    // Enter in the filter box filters; it must not also press "Připojit".
    m_boxes->connectButton()->setAutoDefault(false);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_table->setObjectName(QStringLiteral("StringGrid2"));
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filter);
    filterRow->addWidget(m_find);
    filterRow->addStretch();
    auto *statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_status, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_boxes);
    layout->addWidget(m_heading);
    layout->addLayout(filterRow);
    layout->addWidget(m_progress);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_notice);
    layout->addWidget(statusBar);
    retranslateUi();

    connect(m_boxes, &CredentialBoxes::connectRequested, this, &MacSearchWindow::connectOrStop);
    connect(m_find, &QPushButton::clicked, this, &MacSearchWindow::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, &MacSearchWindow::applyFilter);
    connect(m_walk, &DeviceWalk::deviceFinished, this, &MacSearchWindow::deviceAnswered);
    connect(m_walk, &DeviceWalk::finished, this, &MacSearchWindow::walkEnded);
}

void MacSearchWindow::setRunnerConfig(const RunnerConfig &config)
{
    m_walk->setRunnerConfig(config);
}

void MacSearchWindow::setSessions(int sessions)
{
    m_walk->setSessions(sessions);
}

void MacSearchWindow::setMode(bool oneDevice, bool hubMode, const QString &address, const QString &name)
{
    // A running search keeps the mode it started with.
    if (isSearching())
        return;
    m_oneDevice = oneDevice;
    m_hubMode = hubMode;
    m_address = address;
    m_name = name;
}

bool MacSearchWindow::isSearching() const
{
    return m_walk->isRunning();
}

void MacSearchWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Coming back to the window while a search runs neither clears nor stops it.
    if (event->spontaneous() || isSearching())
        return;
    m_found.clear();
    clearRows();
    m_progress->setValue(0);
    m_notice->clear();
    m_status->clear();
    m_heading->setVisible(m_oneDevice);
    m_heading->setEnabled(m_oneDevice);
    m_heading->setText(m_oneDevice ? m_name : QString());
    setWindowTitle(m_hubMode ? tr("Hledat HUB", "Sform14title2") : tr("Hledat MAC", "Sform14title"));
}

void MacSearchWindow::retranslateUi()
{
    // The title follows the mode the window was last shown in.
    setWindowTitle(m_hubMode ? tr("Hledat HUB", "Sform14title2") : tr("Hledat MAC", "Sform14title"));
    m_find->setText(tr("Najít"));
    // Sent before the boxes retranslate themselves, which then keep a text set here.
    m_boxes->connectButton()->setText(isSearching() ? tr("Stop") : tr("Připojit"));
    // After a search the status line says it is done; during one it names a device.
    if (!isSearching() && !m_status->text().isEmpty())
        m_status->setText(tr("Dokončeno"));
}

void MacSearchWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void MacSearchWindow::done(int result)
{
    if (isSearching())
        m_walk->stop();
    QDialog::done(result);
}

void MacSearchWindow::connectOrStop()
{
    if (isSearching()) {
        m_walk->stop(); // walkEnded shows what was found so far
        return;
    }
    m_boxes->connectButton()->setText(tr("Stop"));
    m_found.clear();
    m_rowsByIndex.clear();
    m_notices.clear();
    m_notice->clear();
    clearRows();
    m_walked = macSearchElements(m_tables->elements(), m_oneDevice, m_address);
    QList<DeviceJob> jobs;
    for (int i = 0; i < m_walked.size(); ++i) {
        if (macSearchAsks(m_walked.at(i)))
            jobs.append({i, m_walked.at(i).ip});
    }
    m_progress->setRange(0, qMax(1, int(jobs.size())));
    m_progress->setValue(0);
    m_status->setText(jobs.isEmpty() ? QString() : m_walked.at(jobs.first().key).hostname);
    m_walk->start(jobs, {QStringLiteral("sh int status"), QStringLiteral("sh mac address-table")}, m_boxes->user(),
                  m_boxes->password());
}

void MacSearchWindow::deviceAnswered(int index, const QList<RemoteAnswer> &answers)
{
    const Element &sw = m_walked.at(index);
    for (const RemoteAnswer &answer : answers) {
        const QString notice = remoteAnswerNotice(answer, sw.ip);
        if (!notice.isEmpty() && !m_notices.contains(notice))
            m_notices.append(notice);
    }
    // Without the whole port list the trunks are unknown, and the addresses learned over them would pass for
    // devices on access ports: such a switch adds no rows.
    const RemoteAnswer portStatus = answers.value(0);
    const RemoteAnswer macTable = answers.value(1);
    const bool portsKnown = portStatus.complete && portStatus.refusal == RemoteRefusal::None &&
                            !portStatus.clientMissing && !portStatus.addressRejected;
    QList<MacRow> rows;
    if (portsKnown && macTable.refusal == RemoteRefusal::None)
        rows = macRowsFromAnswers(sw, portStatus.lines, macTable.lines, m_hubMode);
    else if (!portsKnown && portStatus.refusal == RemoteRefusal::None && !portStatus.clientMissing &&
             !portStatus.addressRejected)
        m_notices.append(
            tr("Adresy MAC ze zařízení %1 nejsou zobrazeny, protože seznam jeho portů není úplný.").arg(sw.ip));
    m_notice->setText(joinNotices(m_notices));
    m_rowsByIndex.insert(index, rows);
    // Rows appear as their switch answers; the final sort orders them.
    const int first = m_table->rowCount();
    m_table->setRowCount(first + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        setTextRow(m_table, first + r, macRowCells(rows.at(r)));
    m_status->setText(sw.hostname);
    m_progress->setValue(m_walk->finishedCount());
}

void MacSearchWindow::walkEnded()
{
    // Table order first, then the stable sort: the same rows a one-by-one walk gives.
    m_found.clear();
    for (int i = 0; i < m_walked.size(); ++i)
        m_found += m_rowsByIndex.value(i);
    m_rowsByIndex.clear();
    sortMacRows(m_found);
    showRows(m_found);
    m_boxes->connectButton()->setText(tr("Připojit"));
    m_status->setText(tr("Dokončeno"));
    Q_EMIT searchEnded();
}

void MacSearchWindow::applyFilter()
{
    showRows(filterMacRows(m_found, m_filter->text()));
}

void MacSearchWindow::clearRows()
{
    m_table->setRowCount(0);
}

void MacSearchWindow::showRows(const QList<MacRow> &rows)
{
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        setTextRow(m_table, r, macRowCells(rows.at(r)));
}

} // namespace velmora
