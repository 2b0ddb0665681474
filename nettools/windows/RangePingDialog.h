#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace velmora {

class IcmpProber;
class MapTables;
class RangeSweep;

// The "Ping rozsahu" window (TForm6): pings the addresses that follow the entered one, lists the hosts that
// answer and adds the ticked ones to the map as devices of the chosen kind. Open it with open() (it is modal
// without a nested event loop); on finished() the main window redraws the map and enables "Vrátit zpět".
class RangePingDialog : public QDialog
{
    Q_OBJECT
public:
    RangePingDialog(IcmpProber *prober, MapTables *tables, QWidget *parent = nullptr);

    RangeSweep *sweep() const { return m_sweep; }
    // Pieces the tests drive directly.
    QSpinBox *octetBox(int index) const { return m_octets[index]; }
    QComboBox *maskBox() const { return m_mask; }
    QPushButton *pingButton() const { return m_ping; }
    QProgressBar *progressBar() const { return m_progress; }
    QListWidget *hostList() const { return m_hosts; }
    QCheckBox *tickAllBox() const { return m_tickAll; }
    QPushButton *addButton() const { return m_add; }
    QComboBox *kindBox() const { return m_kind; }

Q_SIGNALS:
    // New elements were added: the caller records a "pridat prvek" undo entry per ID, raises ElementCount
    // and marks the map modified.
    void elementsAdded(const QList<int> &ids);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void pingOrStop();
    void showRunningState();
    void tickAllChanged();
    void addTicked();
    void showRefused(QStringList refused);
    void refillKinds();
    // Found hosts and progress reach the window in batches: a /16 where everything answers would otherwise
    // relayout the list once per host.
    void flushFound();

    IcmpProber *m_prober;
    MapTables *m_tables;
    RangeSweep *m_sweep;
    QSpinBox *m_octets[4] = {};
    QLabel *m_addressLabel = nullptr;
    QComboBox *m_mask = nullptr;
    QPushButton *m_ping = nullptr;
    QProgressBar *m_progress = nullptr;
    QListWidget *m_hosts = nullptr;
    QCheckBox *m_tickAll = nullptr;
    QPushButton *m_add = nullptr;
    QComboBox *m_kind = nullptr;
    QPushButton *m_close = nullptr;
    bool m_allTicked = false;
    QList<std::pair<QString, int>> m_pendingHosts; // address and list row, in the order found
    std::pair<qint64, qint64> m_pendingProgress{-1, 0};
    QTimer m_flushTimer;
};

} // namespace velmora
