/*
 * Collects a hardware inventory from the map's elements and lists it in a table that can be saved
 * as CSV. Pressing connect in the credential boxes runs startReport, which takes its own copy of
 * the elements and queues "sh inv" for each one inventoryAsks accepts. Each device's answer passes
 * through deviceAnswered into m_answers, keyed by element id, while refusal notices collect below
 * the table. When the walk finishes, walkEnded builds the rows in element order, shows them,
 * re-enables the buttons and emits reportReady. A program-requested show while idle empties the
 * table, and closing the dialog stops a running walk.
 */
#include "automation/windows/HwReportWindow.h"

#include "app/UserPrompts.h"
#include "automation/DeviceWalk.h"
#include "automation/runner/RemoteAnswerNotice.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/DeviceWindowParts.h"
#include "model/MapTables.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {

// The table gets five fixed-width columns, and the fifth has an empty title until retranslateUi
// fills it. The walk starts with a default RunnerConfig until setRunnerConfig replaces it. Every
// child is parented to the dialog.
HwReportWindow::HwReportWindow(MapTables *tables, UserPrompts *prompts, const CredentialSource &credentials,
                               QWidget *parent)
    : QDialog(parent), m_tables(tables), m_prompts(prompts), m_walk(new DeviceWalk(RunnerConfig{}, this)),
      m_boxes(new CredentialBoxes(credentials, this)), m_progress(new QProgressBar(this)),
      m_table(makeTextTable(
          this,
          {QStringLiteral("hostname"), QStringLiteral("model"), QStringLiteral("IP"), QStringLiteral("SN"), QString()},
          {241, 195, 192, 220, 264})),
      m_save(new QPushButton(this)), m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm13"));
    setModal(true);
    resize(1170, 649);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    m_table->setObjectName(QStringLiteral("StringGrid1"));
    m_save->setObjectName(QStringLiteral("Button3"));
    // Without this, the button would become the dialog's default whenever it has focus, and Enter
    // would start a save.
    m_save->setAutoDefault(false);
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_boxes);
    layout->addWidget(m_progress);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_notice);
    layout->addWidget(m_save, 0, Qt::AlignRight);
    // This must run after m_table is built, because it writes header item 4.
    retranslateUi();

    connect(m_boxes, &CredentialBoxes::connectRequested, this, &HwReportWindow::startReport);
    connect(m_save, &QPushButton::clicked, this, &HwReportWindow::save);
    connect(m_walk, &DeviceWalk::deviceFinished, this, &HwReportWindow::deviceAnswered);
    connect(m_walk, &DeviceWalk::finished, this, &HwReportWindow::walkEnded);
}

void HwReportWindow::setRunnerConfig(const RunnerConfig &config)
{
    m_walk->setRunnerConfig(config);
}

void HwReportWindow::setSessions(int sessions)
{
    m_walk->setSessions(sessions);
}

bool HwReportWindow::isWalking() const
{
    return m_walk->isRunning();
}

void HwReportWindow::retranslateUi()
{
    setWindowTitle(tr("HW report", "Sform13title"));
    // Item 4 is the column created with an empty title; the other headers keep their fixed names
    // in every language.
    m_table->horizontalHeaderItem(4)->setText(tr("Popis"));
    m_save->setText(tr("Uložit"));
}

void HwReportWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void HwReportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimized window is
    // restored, so they keep the table. A running walk also keeps its state.
    if (event->spontaneous() || isWalking())
        return;
    m_rows.clear();
    m_notice->clear();
    showRows();
}

void HwReportWindow::done(int result)
{
    // The report has no stop button; closing the window is the way out of a long walk.
    if (isWalking())
        m_walk->stop();
    QDialog::done(result);
}

void HwReportWindow::startReport()
{
    if (isWalking())
        return;
    // deviceAnswered and walkEnded read this copy, so the rows follow the elements as they were
    // when the report started.
    m_elements = m_tables->elements();
    m_answers.clear();
    m_notices.clear();
    m_rows.clear();
    m_notice->clear();
    showRows();
    // The job key is the element id, and it comes back as the id argument of deviceAnswered.
    QList<DeviceJob> jobs;
    for (const Element &e : std::as_const(m_elements)) {
        if (inventoryAsks(e))
            jobs.append({e.id, e.ip});
    }
    // qMax keeps the range from being 0..0, which QProgressBar draws as a busy indicator. With no
    // jobs the range is 0..1 and the value stays 0 until walkEnded sets it to the maximum.
    m_progress->setRange(0, qMax(1, int(jobs.size())));
    m_progress->setValue(0);
    // Both buttons stay disabled until walkEnded, so a new report or a save cannot start in the
    // middle of a walk.
    m_boxes->connectButton()->setEnabled(false);
    m_save->setEnabled(false);
    m_walk->start(jobs, {QStringLiteral("sh inv")}, m_boxes->user(), m_boxes->password());
}

void HwReportWindow::deviceAnswered(int id, const QList<RemoteAnswer> &answers)
{
    // Only one command is sent, so only the first answer counts. An empty list gives a default
    // RemoteAnswer.
    const RemoteAnswer answer = answers.value(0);
    // An answer that plink refused holds no device lines: the switch gets its placeholder row.
    m_answers.insert(id, answer.refusal == RemoteRefusal::None ? answer.lines : QStringList());
    // The IP goes only into the notice text. An id with no element gives an empty IP.
    const auto element =
        std::find_if(m_elements.cbegin(), m_elements.cend(), [id](const Element &e) { return e.id == id; });
    const QString notice = remoteAnswerNotice(answer, element != m_elements.cend() ? element->ip : QString());
    // Notices add up in the order the devices answered and are shown together.
    if (!notice.isEmpty()) {
        m_notices.append(notice);
        m_notice->setText(joinNotices(m_notices));
    }
    // The bar shows the walk's own finished count, which does not depend on how many answers
    // reached this slot.
    m_progress->setValue(m_walk->finishedCount());
}

void HwReportWindow::walkEnded()
{
    // The answers are read in table order, whatever order the devices answered in.
    m_rows = buildInventoryReport(m_elements, m_answers);
    // The rows now hold everything that was needed from the answers.
    m_answers.clear();
    // The bar is set to full when the walk ends, even if fewer devices reported.
    m_progress->setValue(m_progress->maximum());
    m_boxes->connectButton()->setEnabled(true);
    m_save->setEnabled(true);
    showRows();
    Q_EMIT reportReady();
}

void HwReportWindow::showRows()
{
    // With zero rows this empties the table.
    m_table->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const InventoryRow &row = m_rows.at(r);
        setTextRow(m_table, r, {row.hostname, row.model, row.ip, row.serial, row.description});
    }
}

void HwReportWindow::save()
{
    const QString path = m_prompts->saveFileName(this, tr("CSV soubory (*.csv)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    QString error;
    // writeInventoryCsv fills error when it fails, and the message shows that error together with
    // the path.
    if (!writeInventoryCsv(path, m_rows, &error))
        m_prompts->message(this, tr("Soubor %1 nelze uložit: %2").arg(path, error));
}

} // namespace velmora
