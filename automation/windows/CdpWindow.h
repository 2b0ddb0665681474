#pragma once

#include "automation/CdpProposals.h"
#include "automation/runner/RemoteCommandRunner.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class CredentialBoxes;
struct CredentialSource;
class MapTables;
class UndoJournal;
class UserPrompts;

// TForm9: reads a device's CDP neighbours, lists the links and proposes additions and corrections to the map.
class CdpWindow : public QDialog
{
    Q_OBJECT
public:
    CdpWindow(MapTables *tables, UndoJournal *journal, UserPrompts *prompts, const CredentialSource &credentials,
              QWidget *parent = nullptr);

    void setRunnerConfig(const RunnerConfig &config) { m_config = config; }
    // The device the next "Připojit" asks; set by the opener before the window is shown.
    void setTarget(const QString &address, const QString &name);
    bool isReading() const;

    CredentialBoxes *credentialBoxes() const { return m_boxes; }
    QListWidget *proposalList() const { return m_proposals; }
    QPlainTextEdit *linkList() const { return m_links; }
    QLabel *noticeLabel() const { return m_notice; }
    QPushButton *acceptButton() const { return m_accept; }

Q_SIGNALS:
    // Accepting changed the map; the main window marks it modified and redraws.
    void mapChanged(const velmora::CdpAcceptance &acceptance);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void readNeighbours();
    void showAnswer(const RemoteAnswer &answer);
    void acceptTicked();
    void stopReading();
    void clearLists();

    MapTables *m_tables;
    UndoJournal *m_journal;
    UserPrompts *m_prompts;
    RunnerConfig m_config;
    RemoteCommandRunner *m_runner = nullptr;
    bool m_reading = false; // from "Připojit" until its answer is shown
    CdpTarget m_target;
    CdpTarget m_runTarget; // the device the shown neighbours came from; proposals are accepted for it alone
    QList<CdpNeighbour> m_neighbours;
    QList<CdpProposal> m_proposalData;

    QLabel *m_heading;
    CredentialBoxes *m_boxes;
    QPlainTextEdit *m_links;
    QListWidget *m_proposals;
    QPushButton *m_accept;
    QLabel *m_notice;
    QLabel *m_linksLabel;
    QLabel *m_proposalsLabel;
    bool m_targetShown = false; // the heading names the target instead of "Prvek"
};

} // namespace velmora
