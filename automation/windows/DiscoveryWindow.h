#pragma once

#include "automation/discovery/MapMatch.h"
#include "automation/runner/RemoteCommandRunner.h"
#include "automation/windows/CredentialBoxes.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace velmora {
class MapTables;
class UndoJournal;
class UserPrompts;
} // namespace velmora

namespace velmora::discovery {

class NetworkDiscovery;

// "Zmapovat síť…": walks the network from the seed addresses and offers what it found for the map. Not modal:
// the walk runs while the user works on; closing the window stops it.
class DiscoveryWindow : public QDialog
{
    Q_OBJECT
public:
    DiscoveryWindow(MapTables *tables, UndoJournal *journal, UserPrompts *prompts, CredentialSource credentials,
                    QWidget *parent = nullptr);
    ~DiscoveryWindow() override;

    void setRunnerConfig(const RunnerConfig &config);
    void setSessions(int sessions);
    // The IP addresses of the elements selected on the map, for "Přidat vybrané".
    void setSelectionSource(std::function<QStringList()> source) { m_selection = std::move(source); }

    NetworkDiscovery *discovery() const { return m_discovery; }
    const MapMatch &match() const { return m_match; }

Q_SIGNALS:
    // "Přidat do mapy" changed the map.
    void mapChanged();
    // The walk ended and the result table is filled.
    void walkFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void addSelected();
    void addChosenCredentials();
    void moveCredential(int step);
    void startWalk(bool compare);
    void showDevice(int index);
    void showCounters();
    void walkEnded(bool stopped);
    void fillResultTable();
    void addToMapClicked();
    void saveLog();
    void setNotice(const QString &text);

    MapTables *m_tables;
    UndoJournal *m_journal;
    UserPrompts *m_prompts;
    CredentialSource m_credentials;
    std::function<QStringList()> m_selection;
    RunnerConfig m_config;
    int m_sessions = 16;
    NetworkDiscovery *m_discovery = nullptr;
    MapMatch m_match;
    bool m_comparing = false; // the walk runs over the map's own devices

    QLabel *m_seedsLabel;
    QPlainTextEdit *m_seeds;
    QPushButton *m_addSelected;
    QLabel *m_credentialsLabel;
    QListWidget *m_credentialList;
    QPushButton *m_up;
    QPushButton *m_down;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLabel *m_limitsLabel;
    QSpinBox *m_hops;
    QSpinBox *m_maxDevices;
    QSpinBox *m_sessionsBox;
    QLabel *m_scopeLabel;
    QPlainTextEdit *m_scope;
    QLabel *m_excludeLabel;
    QPlainTextEdit *m_exclude;
    QComboBox *m_protocols;
    QPushButton *m_start;
    QPushButton *m_stop;
    QPushButton *m_compare;
    QProgressBar *m_progress;
    QLabel *m_counters;
    QLabel *m_notice;
    QTableWidget *m_devices;
    QTableWidget *m_results;
    QPushButton *m_addToMap;
    QPushButton *m_saveLog;
    QLabel *m_hopsLabel;
    QLabel *m_maxLabel;
    QLabel *m_sessionsLabel;
    QLabel *m_protocolsLabel;
    QLabel *m_userLabel;
    QLabel *m_passwordLabel;
    QLabel *m_devicesLabel;
    QLabel *m_resultsLabel;
};

} // namespace velmora::discovery
