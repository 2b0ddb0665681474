/*
 * Edits the links of one element as a grid with one row of controls per LinkRow from linkRowsOf.
 * Edits change only m_rows, checked as they are typed, and reach the tables only when save calls
 * saveLinkRows. Row controls are named by letter and 4 × row + column, which lets retranslateUi
 * find each row's kind list again. openFor clears the previous element's rows before building new
 * ones.
 */
#include "dialogs/LinkEditorDialog.h"

#include "dialogs/ElementDialogMessage.h"
#include "model/MapTables.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Grid column order; row 0 of the grid holds the headings.
enum Column { OwnInterfaceColumn, KindColumn, OtherInterfaceColumn, OtherElementColumn };

} // namespace

LinkEditorDialog::LinkEditorDialog(MapTables *tables, QWidget *parent) : QDialog(parent), m_tables(tables)
{
    setObjectName(QStringLiteral("LinkEditorDialog"));
    setMinimumSize(654, 100);
    resize(800, 449);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_saveButton = new QPushButton(this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setAutoDefault(false);
    connect(m_saveButton, &QPushButton::clicked, this, &LinkEditorDialog::save);

    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(m_saveButton);

    // Created without a parent; setWidget below hands it to the scroll area.
    m_rowsWidget = new QWidget;
    m_rowsLayout = new QGridLayout(m_rowsWidget);
    m_rowsLayout->setColumnStretch(OtherElementColumn, 1);
    for (int column = 0; column < 4; ++column) {
        m_columnHeadings << new QLabel(m_rowsWidget);
        m_rowsLayout->addWidget(m_columnHeadings.last(), 0, column);
    }
    // Keeps the headings at the top while no rows exist; openFor moves the stretch below the last
    // row.
    m_rowsLayout->setRowStretch(1, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rowsWidget);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_scroll, 1);
    retranslateUi();
}

void LinkEditorDialog::retranslateUi()
{
    setWindowTitle(tr("Propoje", "Sform5title"));
    m_heading->setText(m_editedHostname.isEmpty() ? tr("Prvek nemá hostname") : m_editedHostname);
    m_saveButton->setText(tr("Uložit"));
    const QString headings[] = {tr("Lokální interface"), tr("Typ propoje"), tr("Vzdálený interface"),
                                tr("Vzdálený prvek")};
    for (int column = 0; column < 4; ++column)
        m_columnHeadings[column]->setText(headings[column]);
    // The kind lists of the open rows hold names in the language they were built in.
    for (int i = 0; i < m_rows.size(); ++i) {
        // Finds the kind list by the name addRowControls gave it, "C" followed by 4 × i + 1.
        auto *kind = m_rowsWidget->findChild<QComboBox *>(u'C' + QString::number(4 * i + 1));
        if (!kind)
            continue;
        // Blocked so that clearing and refilling the list does not run the row's handler that
        // writes the kind into m_rows.
        const QSignalBlocker blocker(kind);
        kind->clear();
        for (const LinkKindName &name : linkKindNames())
            kind->addItem(name.name);
        // The text comes from m_rows, so a kind changed but not yet saved survives the language
        // change.
        kind->setEditText(linkKindNameOf(m_rows[i].typ));
    }
}

void LinkEditorDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

bool LinkEditorDialog::openFor(const QString &jmeno)
{
    const std::optional<Element> element = m_tables->elementByName(jmeno);
    if (!element)
        return false;
    m_editedName = jmeno;
    // Removes the previous element's rows and their stretch before new rows are added.
    clearRows();
    m_editedHostname = element->hostname;
    m_heading->setText(m_editedHostname.isEmpty() ? tr("Prvek nemá hostname") : m_editedHostname);
    // A working copy; the boxes edit it and only save writes it to the tables.
    m_rows = linkRowsOf(*m_tables, element->id);
    for (int i = 0; i < m_rows.size(); ++i) {
        const std::optional<Element> other = m_tables->elementById(m_rows[i].otherId);
        addRowControls(i, m_rows[i], other ? other->hostname : QString());
    }
    // The stretch row below the last link pushes the rows to the top of the scroll area.
    m_rowsLayout->setRowStretch(int(m_rows.size()) + 1, 1);
    open();
    return true;
}

void LinkEditorDialog::clearRows()
{
    // Row 0 holds the headings; everything below it belongs to the previous element.
    for (int r = m_rowsLayout->rowCount() - 1; r >= 1; --r) {
        m_rowsLayout->setRowStretch(r, 0);
        for (int c = 0; c < m_rowsLayout->columnCount(); ++c) {
            if (QLayoutItem *item = m_rowsLayout->itemAtPosition(r, c)) {
                m_rowsLayout->removeItem(item);
                delete item->widget();
                delete item;
            }
        }
    }
    m_rows.clear();
}

void LinkEditorDialog::addRowControls(int index, const LinkRow &row, const QString &otherHostname)
{
    // Row index 2 gives controls E8, C9, E10 and L11 in grid row 3.
    const int n = 4 * index;
    const int gridRow = index + 1;
    auto *own = new QLineEdit(row.ownInterface, m_rowsWidget);
    own->setObjectName(u'E' + QString::number(n));
    auto *kind = new QComboBox(m_rowsWidget);
    kind->setObjectName(u'C' + QString::number(n + 1));
    kind->setEditable(true);
    kind->setInsertPolicy(QComboBox::NoInsert);
    for (const LinkKindName &name : linkKindNames())
        kind->addItem(name.name);
    kind->setEditText(linkKindNameOf(row.typ));
    auto *other = new QLineEdit(row.otherInterface, m_rowsWidget);
    other->setObjectName(u'E' + QString::number(n + 2));
    auto *otherName = new QLabel(otherHostname, m_rowsWidget);
    otherName->setObjectName(u'L' + QString::number(n + 3));

    m_rowsLayout->addWidget(own, gridRow, OwnInterfaceColumn);
    m_rowsLayout->addWidget(kind, gridRow, KindColumn);
    m_rowsLayout->addWidget(other, gridRow, OtherInterfaceColumn);
    m_rowsLayout->addWidget(otherName, gridRow, OtherElementColumn);

    // textEdited fires only for user typing, so the setText in interfaceEdited does not call the
    // handler again.
    connect(own, &QLineEdit::textEdited, this,
            [this, own, index](const QString &text) { interfaceEdited(own, index, true, text); });
    connect(other, &QLineEdit::textEdited, this,
            [this, other, index](const QString &text) { interfaceEdited(other, index, false, text); });
    // Also fires for typed text; a text that names no link kind leaves the stored kind unchanged.
    connect(kind, &QComboBox::currentTextChanged, this, [this, index](const QString &text) {
        if (const std::optional<int> code = linkKindCodeOf(text))
            m_rows[index].typ = *code;
    });
}

void LinkEditorDialog::interfaceEdited(QLineEdit *edit, int index, bool own, const QString &text)
{
    QString &stored = own ? m_rows[index].ownInterface : m_rows[index].otherInterface;
    // A valid name is stored; an invalid one puts the last valid text back into the box and shows
    // the refusal.
    if (isValidInterfaceName(text)) {
        stored = text;
        return;
    }
    edit->setText(stored);
    showDialogMessage(this, forbiddenInterfaceMessage());
}

void LinkEditorDialog::save()
{
    // On failure the dialog stays open with the edited rows intact, so the save can be retried.
    if (!saveLinkRows(*m_tables, m_rows)) {
        showDialogMessage(this, tr("Propoje prvku nelze uložit."));
        return;
    }
    Q_EMIT modified();
    accept();
}

} // namespace velmora
