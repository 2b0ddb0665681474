/*
 * Declares the inventory dialog. Its accessors expose the child widgets and the finished rows, and
 * setRunnerConfig and setSessions pass their values straight to the device walk. reportReady fires
 * only after walkEnded has put the new rows on screen.
 */
#pragma once

#include "automation/parsers/InventoryReport.h"
#include "automation/runner/RemoteCommandRunner.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velmora {

class CredentialBoxes;
struct CredentialSource;
class DeviceWalk;
class MapTables;
class UserPrompts;

// TForm13: walks the map's switches with "sh inv" and lists their modules, sorted by host name; saves a CSV.
class HwReportWindow : public QDialog
{
    Q_OBJECT
public:
    // tables and prompts are kept as plain pointers and used in startReport and save, so both must
    // outlive the dialog.
    HwReportWindow(MapTables *tables, UserPrompts *prompts, const CredentialSource &credentials,
                   QWidget *parent = nullptr);

    void setRunnerConfig(const RunnerConfig &config);
    void setSessions(int sessions);

    CredentialBoxes *credentialBoxes() const { return m_boxes; }
    QTableWidget *table() const { return m_table; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *saveButton() const { return m_save; }
    QLabel *noticeLabel() const { return m_notice; }
    // Empty until a walk ends. A program-requested show or a new report empties it again.
    const QList<InventoryRow> &rows() const { return m_rows; }
    bool isWalking() const;

Q_SIGNALS:
    void reportReady();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void startReport();
    void deviceAnswered(int id, const QList<RemoteAnswer> &answers);
    void walkEnded();
    void showRows();
    void save();

    MapTables *m_tables;
    UserPrompts *m_prompts;
    DeviceWalk *m_walk;
    // The elements as they were at the start of the report, in table order.
    QList<Element> m_elements;
    // Answer lines per element id; a refused device gets an empty list. Emptied once walkEnded has
    // built the rows.
    QHash<int, QStringList> m_answers;
    QStringList m_notices;
    QList<InventoryRow> m_rows;

    CredentialBoxes *m_boxes;
    QProgressBar *m_progress;
    QTableWidget *m_table;
    QPushButton *m_save;
    QLabel *m_notice;
};

} // namespace velmora
