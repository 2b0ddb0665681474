#pragma once

#include "dialogs/LinkEditorRows.h"

#include <QDialog>
#include <QList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace velmora {

class MapTables;

// The link editor: every link of one element in a row of its own (own interface, kind, other interface, other
// host name), read from the link table when opened and written back by "Uložit".
class LinkEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LinkEditorDialog(MapTables *tables, QWidget *parent = nullptr);

    // Builds the rows for the element's links and shows the editor modally without blocking. False, and
    // nothing shown, when there is no such element.
    bool openFor(const QString &jmeno);
    // The rows as edited so far.
    const QList<LinkRow> &rows() const { return m_rows; }

Q_SIGNALS:
    // "Uložit" wrote the links; the caller marks the document modified.
    void modified();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void clearRows();
    void addRowControls(int index, const LinkRow &row, const QString &otherHostname);
    void interfaceEdited(QLineEdit *edit, int index, bool own, const QString &text);
    void save();

    MapTables *m_tables;
    QString m_editedName;
    QList<LinkRow> m_rows;
    QString m_editedHostname;
    QLabel *m_heading = nullptr;
    QPushButton *m_saveButton = nullptr;
    QList<QLabel *> m_columnHeadings;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsWidget = nullptr;
    QGridLayout *m_rowsLayout = nullptr;
};

} // namespace velmora
