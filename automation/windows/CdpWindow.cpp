#include "automation/windows/CdpWindow.h"

#include "app/UserPrompts.h"
#include "automation/CdpAnswerNotice.h"
#include "automation/windows/CredentialBoxes.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmora {

CdpWindow::CdpWindow(MapTables *tables, UndoJournal *journal, UserPrompts *prompts, const CredentialSource &credentials,
                     QWidget *parent)
    : QDialog(parent), m_tables(tables), m_journal(journal), m_prompts(prompts), m_heading(new QLabel(this)),
      m_boxes(new CredentialBoxes(credentials, this)), m_links(new QPlainTextEdit(this)),
      m_proposals(new QListWidget(this)), m_accept(new QPushButton(this)), m_notice(new QLabel(this)),
      m_linksLabel(new QLabel(this)), m_proposalsLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TForm9"));
    setModal(true);
    resize(941, 641);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_links->setObjectName(QStringLiteral("Memo1"));
    m_proposals->setObjectName(QStringLiteral("CheckListBox1"));
    m_accept->setObjectName(QStringLiteral("Button3"));
    m_accept->setAutoDefault(false);
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);

    m_links->setReadOnly(true);
    m_links->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Consolas"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    if (!QFontDatabase::isFixedPitch(fixed.family()))
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_links->setFont(fixed);

    m_linksLabel->setObjectName(QStringLiteral("Label2"));
    m_linksLabel->setBuddy(m_links);
    m_proposalsLabel->setObjectName(QStringLiteral("Label3"));
    m_proposalsLabel->setBuddy(m_proposals);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_boxes);
    layout->addWidget(m_notice);
    layout->addWidget(m_linksLabel);
    layout->addWidget(m_links, 1);
    layout->addWidget(m_proposalsLabel);
    layout->addWidget(m_proposals, 1);
    layout->addWidget(m_accept, 0, Qt::AlignRight);
    retranslateUi();

    connect(m_boxes, &CredentialBoxes::connectRequested, this, &CdpWindow::readNeighbours);
    connect(m_accept, &QPushButton::clicked, this, &CdpWindow::acceptTicked);
}

void CdpWindow::retranslateUi()
{
    setWindowTitle(tr("CDP", "Sform9title"));
    if (!m_targetShown)
        m_heading->setText(tr("Prvek"));
    m_linksLabel->setText(tr("Propoje"));
    m_proposalsLabel->setText(tr("Návrhy"));
    m_accept->setText(tr("Označené návrhy akceptovat"));
}

void CdpWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void CdpWindow::setTarget(const QString &address, const QString &name)
{
    m_target = {address, name};
}

bool CdpWindow::isReading() const
{
    // Reading lasts until the answer is on screen, not only while the client runs: the runner reports its end
    // through the event loop, a moment after it stopped running.
    return m_reading;
}

void CdpWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_targetShown = true;
    m_heading->setText(m_target.name.isEmpty() ? m_target.address
                                               : m_target.name + QStringLiteral(" - ") + m_target.address);
    // Each opening starts empty; nothing read for an earlier opening carries over to this one.
    stopReading();
    clearLists();
    // Typing starts in the name box, wherever the focus was when the window last closed.
    m_boxes->userBox()->setFocus(Qt::OtherFocusReason);
}

void CdpWindow::done(int result)
{
    // Closing ends the reading: its answer belongs to this opening and must never turn up in a later one, which
    // may be for another device.
    stopReading();
    clearLists();
    QDialog::done(result);
}

void CdpWindow::stopReading()
{
    if (m_runner) {
        m_runner->disconnect(this);
        m_runner->cancel();
        m_runner->deleteLater();
        m_runner = nullptr;
    }
    m_reading = false;
    m_boxes->connectButton()->setEnabled(true);
}

void CdpWindow::clearLists()
{
    m_neighbours.clear();
    m_proposals->clear();
    m_proposalData.clear();
    m_links->clear();
    m_notice->clear();
    m_runTarget = {};
}

void CdpWindow::readNeighbours()
{
    if (isReading())
        return;
    clearLists();
    m_runTarget = m_target;
    m_notice->setText(tr("Čtu sousedy z %1…").arg(m_runTarget.address));
    stopReading();
    m_runner = new RemoteCommandRunner(m_config, this);
    connect(m_runner, &RemoteCommandRunner::finished, this, &CdpWindow::showAnswer);
    m_boxes->connectButton()->setEnabled(false);
    m_reading = true;
    m_runner->start(m_runTarget.address, m_boxes->user(), m_boxes->password(), QStringLiteral("sh cdp neigh detail"));
}

void CdpWindow::showAnswer(const RemoteAnswer &answer)
{
    if (sender() != m_runner)
        return;
    const auto shown = qScopeGuard([this] { m_reading = false; });
    m_boxes->connectButton()->setEnabled(true);
    // Only a whole answer that the device gave after a login is read: what plink printed when it refused the
    // device, the login or got nothing (a server's banner among it) is no neighbour table, and an answer cut off
    // mid-line would propose wrong interface names.
    const QString notice = cdpAnswerNotice(answer, m_runTarget.address);
    m_notice->setText(notice);
    if (notice.isEmpty()) {
        const CdpReading reading = parseCdpNeighbours(answer.lines);
        m_neighbours = reading.neighbours;
        m_links->setPlainText(reading.linkLines.join(u'\n'));
    }
    if (m_neighbours.isEmpty()) {
        m_prompts->message(this, tr("Nic nenalezeno nebo se nedá na prvek připojit."));
        return;
    }
    m_proposalData = cdpProposals(*m_tables, m_neighbours, m_runTarget);
    for (const CdpProposal &proposal : std::as_const(m_proposalData)) {
        auto *item = new QListWidgetItem(proposal.text, m_proposals);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void CdpWindow::acceptTicked()
{
    QList<CdpProposal> ticked;
    for (int i = 0; i < m_proposals->count() && i < m_proposalData.size(); ++i) {
        if (m_proposals->item(i)->checkState() == Qt::Checked)
            ticked.append(m_proposalData.at(i));
    }
    const CdpAcceptance outcome = ticked.isEmpty()
                                      ? CdpAcceptance{}
                                      : acceptCdpProposals(*m_tables, *m_journal, m_neighbours, m_runTarget, ticked);
    if (outcome.changed)
        Q_EMIT mapChanged(outcome);
    accept();
}

} // namespace velmora
