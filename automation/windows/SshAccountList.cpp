/*
 * Lists the SSH accounts that the credential source offers as a checkable list that can be
 * reordered. Each item keeps the account name under AccountRole. refresh matches items to accounts
 * by that name, so the user's order and ticks survive a refresh. tickedCredentials walks the list
 * in its current order, asks the source again and takes the user and password of each ticked
 * account from that fresh answer. retranslateUi calls refresh, so a language change also rebuilds
 * the item texts and the note.
 */
#include "automation/windows/SshAccountList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora::discovery {

namespace {

// Items are matched by the name stored here, never by their display text.
constexpr int AccountRole = Qt::UserRole;

QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A source with no sshAccounts function is treated like a locked store and yields nullopt.
std::optional<QList<SshAccount>> offered(const CredentialSource &source)
{
    return source.sshAccounts ? source.sshAccounts() : std::nullopt;
}

} // namespace

SshAccountList::SshAccountList(CredentialSource source, QWidget *parent)
    : QWidget(parent), m_source(std::move(source)), m_list(new QListWidget(this)), m_up(button("credentialUp", this)),
      m_down(button("credentialDown", this)), m_manager(button("passwordManager", this)), m_note(new QLabel(this))
{
    m_list->setObjectName(QStringLiteral("credentialList"));
    // The order is the order of trying: rows are dragged or moved with the buttons.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_note->setObjectName(QStringLiteral("accountsNote"));
    m_note->setWordWrap(true);

    auto *moves = new QVBoxLayout;
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch();
    moves->addWidget(m_manager);
    auto *row = new QHBoxLayout;
    row->addWidget(m_list);
    row->addLayout(moves);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(m_note);

    // A step of -1 moves the current row up and a step of 1 moves it down.
    connect(m_up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { move(1); });
    connect(m_manager, &QPushButton::clicked, this, [this] {
        // refresh is passed as the callback, so the list is matched to the store again when the
        // manager calls back.
        if (m_source.showPasswordManager)
            m_source.showPasswordManager(this, [this] { refresh(); });
    });
    retranslateUi();
}

void SshAccountList::retranslateUi()
{
    m_up->setText(tr("Nahoru"));
    m_down->setText(tr("Dolů"));
    m_manager->setText(tr("Správce hesel"));
    refresh();
}

void SshAccountList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void SshAccountList::move(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    // Nothing happens when no row is current (-1) or when the move would leave the list. For
    // example, row 0 with step -1 gives to = -1.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    // The same item object is moved, so its tick and stored name go with it.
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

void SshAccountList::refresh()
{
    const std::optional<QList<SshAccount>> accounts = offered(m_source);
    if (!accounts) {
        // Nothing of a locked store is shown, not even the names.
        m_list->clear();
        m_note->setText(tr("Správce hesel je zamčený: po jeho odemčení se zde nabídnou účty označené jako "
                           "„SSH účet“."));
        return;
    }
    QStringList names;
    for (const SshAccount &a : *accounts)
        names.append(a.name);
    // Going backwards keeps the indices of the items not yet checked from shifting when one is
    // removed.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (!names.contains(m_list->item(i)->data(AccountRole).toString()))
            delete m_list->takeItem(i);
    }
    for (const SshAccount &a : *accounts) {
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < m_list->count() && !item; ++i) {
            if (m_list->item(i)->data(AccountRole).toString() == a.name)
                item = m_list->item(i);
        }
        if (!item) {
            // New accounts are added at the end and ticked. Dropping is turned off on the item
            // itself, so a drag places rows between other rows, not onto one.
            item = new QListWidgetItem(m_list);
            item->setData(AccountRole, a.name);
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsDropEnabled);
            item->setCheckState(Qt::Checked);
        }
        // Existing items get new text too, so a changed user name or a new language shows up.
        item->setText(tr("%1 (%2)").arg(a.name, a.user));
    }
    // The note is cleared whenever at least one account is offered.
    m_note->setText(accounts->isEmpty() ? tr("Ve správci hesel není žádný účet označený jako „SSH účet“.")
                                        : QString());
}

bool SshAccountList::tickedCredentials(QList<DiscoveryCredential> *credentials, QString *missing)
{
    // Passwords are read from this fresh query, not from anything the list keeps.
    const std::optional<QList<SshAccount>> accounts = offered(m_source);
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString name = item->data(AccountRole).toString();
        // The default iterator is never dereferenced, because the check below leaves first when
        // accounts is empty.
        const auto found = accounts ? std::find_if(accounts->cbegin(), accounts->cend(),
                                                   [&](const SshAccount &a) { return a.name == name; })
                                    : QList<SshAccount>::const_iterator();
        // Entries appended before the failing account stay in *credentials.
        if (!accounts || found == accounts->cend()) {
            // The store was locked, or the account lost its mark, since the list was filled.
            *missing = name;
            refresh();
            return false;
        }
        credentials->append({found->name, found->user, found->password});
    }
    // Unticked rows are skipped, so a list with nothing ticked returns true and appends nothing.
    return true;
}

} // namespace velmora::discovery
