/*
 * Runs the search window. search fills the list with checkable items built from findElements,
 * itemClicked and itemChanged keep at most one item checked, and pick reports the checked element
 * through elementPicked and then closes. m_checking marks the check changes the dialog makes
 * itself, so that itemChanged ignores them.
 */
#include "dialogs/SearchDialog.h"

#include "dialogs/SearchDialogMatch.h"
#include "model/MapTables.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The element behind a result item; the item text is only for reading, since host names may hold " - ".
constexpr int JmenoRole = Qt::UserRole;

} // namespace

SearchDialog::SearchDialog(MapTables *tables, QWidget *parent) : QDialog(parent), m_tables(tables)
{
    setObjectName(QStringLiteral("SearchDialog"));
    resize(356, 305);

    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    // Enter in the search field runs the search, and the pick button is kept from taking Enter
    // over.
    m_searchButton->setDefault(true);
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("results"));
    m_pickButton = new QPushButton(this);
    m_pickButton->setObjectName(QStringLiteral("pickButton"));
    m_pickButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    // The field takes the spare width and the result list takes the spare height.
    top->addWidget(m_searchEdit, 1);
    top->addWidget(m_searchButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_heading);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_pickButton);
    retranslateUi();

    connect(m_searchButton, &QPushButton::clicked, this, &SearchDialog::search);
    connect(m_results, &QListWidget::itemClicked, this, &SearchDialog::itemClicked);
    connect(m_results, &QListWidget::itemChanged, this, &SearchDialog::itemChanged);
    connect(m_pickButton, &QPushButton::clicked, this, &SearchDialog::pick);
}

void SearchDialog::retranslateUi()
{
    // The second argument tells the window title apart from the button text "Hledat" for the
    // translators.
    setWindowTitle(tr("Hledat", "Sform7title"));
    m_searchButton->setText(tr("Hledat"));
    m_heading->setText(tr("Nalezeno"));
    m_pickButton->setText(tr("Vybraný označit"));
}

void SearchDialog::changeEvent(QEvent *event)
{
    // The base class handles the event first; only a language change rebuilds the texts.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void SearchDialog::start()
{
    // Cleared so that foundName stays empty unless this showing ends in a pick.
    m_foundName.clear();
    m_results->clear();
    // open() returns at once; the result reaches the caller through elementPicked.
    open();
    m_searchEdit->setFocus();
    m_searchEdit->selectAll();
}

void SearchDialog::search()
{
    m_results->clear();
    // Setting the check state or data of an item already in the list emits itemChanged, and the
    // flag makes itemChanged ignore these calls.
    m_checking = true;
    for (const Element &element : findElements(*m_tables, m_searchEdit->text())) {
        auto *item = new QListWidgetItem(searchResultText(element), m_results);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The name is kept in the item's data rather than read back from its text.
        item->setData(JmenoRole, element.jmeno);
    }
    m_checking = false;
}

void SearchDialog::itemClicked(QListWidgetItem *item)
{
    // A click anywhere on the row checks it. A click on a row that is already checked runs
    // itemChanged directly, so a click never unchecks an item.
    if (item->checkState() != Qt::Checked)
        item->setCheckState(Qt::Checked); // itemChanged unchecks the others
    else
        itemChanged(item);
}

void SearchDialog::itemChanged(QListWidgetItem *item)
{
    // Unchecking does nothing, so only a newly checked item clears the others.
    if (m_checking || item->checkState() != Qt::Checked)
        return;
    // At most one item is checked: the one checked last.
    m_checking = true;
    // The flag is needed because unchecking the other items emits itemChanged for each of them.
    for (int i = 0; i < m_results->count(); ++i) {
        if (m_results->item(i) != item)
            m_results->item(i)->setCheckState(Qt::Unchecked);
    }
    m_checking = false;
}

void SearchDialog::pick()
{
    for (int i = 0; i < m_results->count(); ++i) {
        // If more than one item were checked, the last one would win.
        if (m_results->item(i)->checkState() == Qt::Checked)
            m_foundName = m_results->item(i)->data(JmenoRole).toString();
    }
    // The element may have gone while the list was open.
    if (!m_foundName.isEmpty() && !m_tables->elementByName(m_foundName))
        m_foundName.clear();
    // The signal is emitted only for an element that still exists, and before the window is
    // accepted.
    if (!m_foundName.isEmpty())
        Q_EMIT elementPicked(m_foundName);
    // The window closes whether or not anything was picked.
    accept();
}

} // namespace velmora
