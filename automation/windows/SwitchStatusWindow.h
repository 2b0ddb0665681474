#pragma once

#include "automation/parsers/PortStatus.h"
#include "automation/runner/RemoteCommandRunner.h"

#include <QAbstractButton>
#include <QDialog>

class QLabel;
class QScrollArea;

namespace velmora {

class CredentialBoxes;
struct CredentialSource;
class UserPrompts;

// One port drawn as a 20 × 20 square: white inside, a frame in the state's colour, "T" on trunks.
class PortTile : public QAbstractButton
{
    Q_OBJECT
public:
    PortTile(int index, const PortEntry &entry, QWidget *parent);
    int index() const { return m_index; }
    const PortEntry &entry() const { return m_entry; }
    static QColor frameColour(const QString &status);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    PortEntry m_entry;
};

// TForm12: the ports of one switch's "sh int status" as tiles in two rows, like the switch's front panel.
class SwitchStatusWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MinimumWidth = 580;
    static constexpr int MaximumWidth = 900;

    SwitchStatusWindow(UserPrompts *prompts, const CredentialSource &credentials, QWidget *parent = nullptr);

    void setRunnerConfig(const RunnerConfig &config) { m_config = config; }
    void setTarget(const QString &address, const QString &name);

    CredentialBoxes *credentialBoxes() const { return m_boxes; }
    QList<PortTile *> tiles() const { return m_tiles; }
    QLabel *noticeLabel() const { return m_notice; }
    bool isReading() const;

Q_SIGNALS:
    // A run has drawn its tiles (or found none).
    void portsShown(int count);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void readPorts();
    void showAnswer(const RemoteAnswer &answer);
    void removeTiles();
    void showPortInfo(PortTile *tile);

    UserPrompts *m_prompts;
    RunnerConfig m_config;
    RemoteCommandRunner *m_runner = nullptr;
    bool m_reading = false; // from "Připojit" until its answer is shown
    QString m_address;
    QString m_name;
    QString m_runAddress;
    QStringList m_answer;
    QList<PortTile *> m_tiles;

    QLabel *m_heading;
    bool m_targetShown = false; // the heading names the target instead of "Prvek"
    CredentialBoxes *m_boxes;
    QLabel *m_notice;
    QScrollArea *m_scroll;
    QWidget *m_panel;
};

} // namespace velmora
