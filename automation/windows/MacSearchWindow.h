#pragma once

#include "automation/parsers/MacTable.h"
#include "automation/runner/RemoteCommandRunner.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velmora {

class CredentialBoxes;
struct CredentialSource;
class DeviceWalk;
class MapTables;

// TForm14: walks the switches (or one) for the MAC addresses learned on access ports; in hub mode lists the ports
// that several addresses share. "Najít" filters the found rows by a piece of a MAC address.
class MacSearchWindow : public QDialog
{
    Q_OBJECT
public:
    MacSearchWindow(MapTables *tables, const CredentialSource &credentials, QWidget *parent = nullptr);

    void setRunnerConfig(const RunnerConfig &config);
    void setSessions(int sessions);
    // Set by the opener before the window is shown; hub mode lists shared ports only. One-device mode walks the
    // elements whose IP is address.
    void setMode(bool oneDevice, bool hubMode, const QString &address, const QString &name);

    bool isSearching() const;
    CredentialBoxes *credentialBoxes() const { return m_boxes; }
    QTableWidget *table() const { return m_table; }
    QLineEdit *filterBox() const { return m_filter; }
    QPushButton *findButton() const { return m_find; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *statusPanel() const { return m_status; }
    QLabel *noticeLabel() const { return m_notice; }
    QLabel *heading() const { return m_heading; }
    const QList<MacRow> &foundRows() const { return m_found; }

Q_SIGNALS:
    void searchEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void connectOrStop();
    void deviceAnswered(int index, const QList<RemoteAnswer> &answers);
    void walkEnded();
    void applyFilter();
    void showRows(const QList<MacRow> &rows);
    void clearRows();

    MapTables *m_tables;
    DeviceWalk *m_walk;
    bool m_oneDevice = false;
    bool m_hubMode = false;
    QString m_address;
    QString m_name;
    QList<Element> m_walked; // the elements of the running search, in table order
    QHash<int, QList<MacRow>> m_rowsByIndex;
    QStringList m_notices;
    QList<MacRow> m_found; // every row of the last search (StringGrid1)

    CredentialBoxes *m_boxes;
    QLabel *m_heading;
    QLineEdit *m_filter;
    QPushButton *m_find;
    QProgressBar *m_progress;
    QTableWidget *m_table;
    QLabel *m_status;
    QLabel *m_notice;
};

} // namespace velmora
