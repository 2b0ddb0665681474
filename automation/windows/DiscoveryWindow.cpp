/*
 * Collects walk settings from the left column, validates them in startWalk and hands them as
 * DiscoveryOptions to a fresh NetworkDiscovery, whose deviceChanged and finished signals drive the
 * device table, counters and progress bar. When the walk ends, walkEnded redraws every row and
 * fillResultTable matches the result against the map's elements and links in a checkable result
 * table. addToMapClicked reads the ticks back by row index, lays out the new devices and writes
 * them with the undo journal, then matches again. m_match.rows and the result table rows share one
 * index.
 */
#include "automation/windows/DiscoveryWindow.h"

#include "app/UserPrompts.h"
#include "automation/discovery/DiscoveryLayout.h"
#include "automation/discovery/DiscoveryLog.h"
#include "automation/discovery/NetworkDiscovery.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QHideEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::discovery {

namespace {

// Item data roles of the credential list; startWalk reads all three into each credential, and
// retranslateUi rebuilds each label from the user role.
constexpr int UserRole = Qt::UserRole;
constexpr int PasswordRole = Qt::UserRole + 1;
constexpr int AccountRole = Qt::UserRole + 2;

QStringList nonEmptyLines(const QPlainTextEdit *edit)
{
    QStringList lines;
    for (const QString &line : edit->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so none of these buttons becomes the default that Enter in a text box
    // presses.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Creates every widget with this window as parent, names it, lays settings on the left and the
// work area on the right at 1:2, and wires the buttons; all texts come from retranslateUi at the
// end.
DiscoveryWindow::DiscoveryWindow(MapTables *tables, UndoJournal *journal, UserPrompts *prompts,
                                 CredentialSource credentials, QWidget *parent)
    : QDialog(parent), m_tables(tables), m_journal(journal), m_prompts(prompts), m_credentials(std::move(credentials)),
      m_seedsLabel(new QLabel(this)), m_seeds(new QPlainTextEdit(this)), m_addSelected(button("addSelected", this)),
      m_credentialsLabel(new QLabel(this)), m_credentialList(new QListWidget(this)), m_up(button("credentialUp", this)),
      m_down(button("credentialDown", this)), m_user(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_limitsLabel(new QLabel(this)), m_hops(new QSpinBox(this)), m_maxDevices(new QSpinBox(this)),
      m_sessionsBox(new QSpinBox(this)), m_scopeLabel(new QLabel(this)), m_scope(new QPlainTextEdit(this)),
      m_excludeLabel(new QLabel(this)), m_exclude(new QPlainTextEdit(this)), m_protocols(new QComboBox(this)),
      m_start(button("startWalk", this)), m_stop(button("stopWalk", this)), m_compare(button("compareWithNetwork", this)), m_progress(new QProgressBar(this)),
      m_counters(new QLabel(this)), m_notice(new QLabel(this)), m_devices(new QTableWidget(0, 6, this)),
      m_results(new QTableWidget(0, 2, this)), m_addToMap(button("addToMap", this)), m_saveLog(button("saveLog", this)),
      m_hopsLabel(new QLabel(this)), m_maxLabel(new QLabel(this)), m_sessionsLabel(new QLabel(this)),
      m_protocolsLabel(new QLabel(this)), m_userLabel(new QLabel(this)), m_passwordLabel(new QLabel(this)),
      m_devicesLabel(new QLabel(this)), m_resultsLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("DiscoveryWindow"));
    m_seeds->setObjectName(QStringLiteral("seedsEdit"));
    m_credentialList->setObjectName(QStringLiteral("credentialList"));
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_hops->setObjectName(QStringLiteral("hopsBox"));
    // Hops from 0 to 32, starting at 3; a compare walk ignores this value and uses 0.
    m_hops->setRange(0, 32);
    m_hops->setValue(3);
    m_maxDevices->setObjectName(QStringLiteral("maxDevicesBox"));
    m_maxDevices->setRange(1, 10000);
    m_maxDevices->setValue(500);
    m_sessionsBox->setObjectName(QStringLiteral("sessionsBox"));
    m_sessionsBox->setRange(1, 256);
    // m_sessions already holds its default of 16 here, since members with default initialisers are
    // set before the body runs.
    m_sessionsBox->setValue(m_sessions);
    m_scope->setObjectName(QStringLiteral("scopeEdit"));
    m_exclude->setObjectName(QStringLiteral("excludeEdit"));
    m_protocols->setObjectName(QStringLiteral("protocolsBox"));
    // Three empty entries whose texts retranslateUi sets; startWalk reads only the index: 0 for
    // both protocols, 1 for CDP only, 2 for LLDP only.
    m_protocols->addItems({QString(), QString(), QString()});
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_counters->setObjectName(QStringLiteral("countersLabel"));
    m_notice->setObjectName(QStringLiteral("noticeLabel"));
    m_notice->setWordWrap(true);
    m_devices->setObjectName(QStringLiteral("deviceTable"));
    m_results->setObjectName(QStringLiteral("resultTable"));
    for (QTableWidget *t : {m_devices, m_results}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->verticalHeader()->hide();
        t->horizontalHeader()->setStretchLastSection(true);
    }
    // Stop, add and save stay off until a walk runs or has ended.
    m_stop->setEnabled(false);
    m_addToMap->setEnabled(false);
    m_saveLog->setEnabled(false);

    auto *settings = new QVBoxLayout;
    settings->addWidget(m_seedsLabel);
    settings->addWidget(m_seeds);
    settings->addWidget(m_addSelected);
    settings->addWidget(m_credentialsLabel);
    auto *credentialRow = new QHBoxLayout;
    credentialRow->addWidget(m_credentialList);
    auto *moves = new QVBoxLayout;
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    moves->addStretch();
    credentialRow->addLayout(moves);
    settings->addLayout(credentialRow);
    auto *form = new QFormLayout;
    form->addRow(m_userLabel, m_user);
    form->addRow(m_passwordLabel, m_password);
    form->addRow(m_hopsLabel, m_hops);
    form->addRow(m_maxLabel, m_maxDevices);
    form->addRow(m_sessionsLabel, m_sessionsBox);
    form->addRow(m_protocolsLabel, m_protocols);
    settings->addWidget(m_limitsLabel);
    settings->addLayout(form);
    settings->addWidget(m_scopeLabel);
    settings->addWidget(m_scope);
    settings->addWidget(m_excludeLabel);
    settings->addWidget(m_exclude);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_start);
    runRow->addWidget(m_stop);
    runRow->addWidget(m_compare);
    settings->addLayout(runRow);

    auto *work = new QVBoxLayout;
    work->addWidget(m_progress);
    work->addWidget(m_counters);
    work->addWidget(m_notice);
    work->addWidget(m_devicesLabel);
    work->addWidget(m_devices, 2);
    work->addWidget(m_resultsLabel);
    work->addWidget(m_results, 2);
    auto *resultRow = new QHBoxLayout;
    resultRow->addWidget(m_addToMap);
    resultRow->addWidget(m_saveLog);
    resultRow->addStretch();
    work->addLayout(resultRow);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(settings, 1);
    layout->addLayout(work, 2);
    resize(1100, 720);

    connect(m_addSelected, &QPushButton::clicked, this, &DiscoveryWindow::addSelected);
    connect(m_up, &QPushButton::clicked, this, [this] { moveCredential(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCredential(1); });
    connect(m_start, &QPushButton::clicked, this, [this] { startWalk(false); });
    connect(m_compare, &QPushButton::clicked, this, [this] { startWalk(true); });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_discovery)
            m_discovery->stop();
    });
    connect(m_addToMap, &QPushButton::clicked, this, &DiscoveryWindow::addToMapClicked);
    connect(m_saveLog, &QPushButton::clicked, this, &DiscoveryWindow::saveLog);
    retranslateUi();
}

DiscoveryWindow::~DiscoveryWindow() = default;

void DiscoveryWindow::retranslateUi()
{
    setWindowTitle(tr("Zmapovat síť"));
    m_seedsLabel->setText(tr("Výchozí adresy (jedna na řádek)"));
    m_addSelected->setText(tr("Přidat vybrané"));
    m_credentialsLabel->setText(tr("Přihlašovací údaje, zkoušené v tomto pořadí"));
    m_up->setText(tr("Nahoru"));
    m_down->setText(tr("Dolů"));
    m_userLabel->setText(tr("Jméno"));
    m_passwordLabel->setText(tr("Heslo"));
    m_limitsLabel->setText(tr("Meze"));
    m_hopsLabel->setText(tr("Nejvíce skoků"));
    m_maxLabel->setText(tr("Nejvíce zařízení"));
    m_sessionsLabel->setText(tr("Současných relací"));
    m_protocolsLabel->setText(tr("Protokoly"));
    m_protocols->setItemText(0, tr("CDP i LLDP"));
    m_protocols->setItemText(1, tr("CDP"));
    m_protocols->setItemText(2, tr("LLDP"));
    m_scopeLabel->setText(tr("Rozsahy adres (CIDR, jeden na řádek; prázdné = /16 kolem výchozích adres)"));
    m_excludeLabel->setText(tr("Vyloučit jména (vzory, např. *-phone*, SEP*)"));
    m_start->setText(tr("Zmapovat"));
    m_stop->setText(tr("Zastavit"));
    m_compare->setText(tr("Porovnat se sítí"));
    m_devicesLabel->setText(tr("Zařízení"));
    m_resultsLabel->setText(tr("Výsledek"));
    m_addToMap->setText(tr("Přidat do mapy"));
    m_saveLog->setText(tr("Uložit záznam"));
    m_devices->setHorizontalHeaderLabels(
        {tr("Adresa"), tr("Hostname"), tr("Platforma"), tr("Stav"), tr("Účet"), tr("Sousedé")});
    m_results->setHorizontalHeaderLabels({tr("Co"), tr("Popis")});
    // Credential rows are relabelled from their stored user, so a language change keeps them in
    // step with the other texts.
    for (int i = 0; i < m_credentialList->count(); ++i) {
        QListWidgetItem *item = m_credentialList->item(i);
        item->setText(tr("%1 (správce hesel)").arg(item->data(UserRole).toString()));
    }
}

void DiscoveryWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void DiscoveryWindow::setRunnerConfig(const RunnerConfig &config)
{
    m_config = config;
}

void DiscoveryWindow::setSessions(int sessions)
{
    // At least one session: 0 or a negative value becomes 1; the spin box then clamps the value to
    // its own 1 to 256 range.
    m_sessions = qMax(1, sessions);
    m_sessionsBox->setValue(m_sessions);
}

void DiscoveryWindow::showEvent(QShowEvent *event)
{
    // The chosen account is added before the base handler runs, on every show.
    addChosenCredentials();
    QDialog::showEvent(event);
}

// The account chosen in the password manager joins the list once.
void DiscoveryWindow::addChosenCredentials()
{
    // Nothing is added without a chooser or when either value is the "x" placeholder.
    if (!m_credentials.chosen)
        return;
    const auto [user, password] = m_credentials.chosen();
    if (!credentialsChosen(user, password))
        return;
    // A pair already listed (same user and same password, wherever it was moved to) is not added
    // twice; the same user with another password is.
    for (int i = 0; i < m_credentialList->count(); ++i) {
        const QListWidgetItem *item = m_credentialList->item(i);
        if (item->data(UserRole).toString() == user && item->data(PasswordRole).toString() == password)
            return;
    }
    auto *item = new QListWidgetItem(tr("%1 (správce hesel)").arg(user), m_credentialList);
    item->setData(UserRole, user);
    item->setData(PasswordRole, password);
    // The account name is the user itself; it fills the first field of the credential startWalk
    // builds from this row.
    item->setData(AccountRole, user);
}

void DiscoveryWindow::moveCredential(int step)
{
    // Moves the current row by step; e.g. row 0 with step -1 gives to = -1 and nothing moves, as
    // happens also with no current row (-1) or past the last row.
    const int row = m_credentialList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_credentialList->count())
        return;
    // The taken item is reinserted with its roles intact, and the moved row stays current so
    // repeated clicks keep moving it.
    QListWidgetItem *item = m_credentialList->takeItem(row);
    m_credentialList->insertItem(to, item);
    m_credentialList->setCurrentRow(to);
}

void DiscoveryWindow::addSelected()
{
    // Without a selection source the button does nothing.
    if (!m_selection)
        return;
    // Existing seeds come first, then each trimmed selected address not yet among them; blank
    // lines vanish as the box is rewritten.
    QStringList seeds = nonEmptyLines(m_seeds);
    for (const QString &address : m_selection()) {
        if (!address.trimmed().isEmpty() && !seeds.contains(address.trimmed()))
            seeds.append(address.trimmed());
    }
    m_seeds->setPlainText(seeds.join(u'\n'));
}

void DiscoveryWindow::setNotice(const QString &text)
{
    m_notice->setText(text);
}

void DiscoveryWindow::startWalk(bool compare)
{
    // A second start while a walk runs is ignored.
    if (m_discovery && m_discovery->isRunning())
        return;
    DiscoveryOptions o;
    // Comparing asks every device of the map that has an address, and no further: what its neighbours are
    // shows what the map lacks or holds no longer.
    QStringList seedLines = nonEmptyLines(m_seeds);
    // Comparing replaces the typed seeds with each distinct IPv4 address of the map's non-text
    // elements.
    if (compare) {
        seedLines.clear();
        for (const Element &e : m_tables ? m_tables->elements() : QList<Element>()) {
            if (!e.isText() && parseIpv4(e.ip) && !seedLines.contains(e.ip))
                seedLines.append(e.ip);
        }
        if (seedLines.isEmpty()) {
            setNotice(tr("Na mapě není žádné zařízení s adresou IPv4."));
            return;
        }
    }
    // Every check below returns before anything is reset, so an invalid input leaves the previous
    // walk and its tables on screen.
    for (const QString &seed : std::as_const(seedLines)) {
        if (!parseIpv4(seed)) {
            setNotice(tr("Výchozí adresa %1 není adresa IPv4.").arg(seed));
            return;
        }
        o.seeds.append(seed);
    }
    if (o.seeds.isEmpty()) {
        setNotice(tr("Zadejte alespoň jednu výchozí adresu."));
        return;
    }
    // Each scope line must parse as CIDR; an empty box leaves o.include empty.
    for (const QString &line : nonEmptyLines(m_scope)) {
        const std::optional<Ipv4Range> range = parseIpv4Range(line);
        if (!range) {
            setNotice(tr("Rozsah %1 není zápis CIDR (např. 10.1.0.0/16).").arg(line));
            return;
        }
        o.include.append(*range);
    }
    // Credentials are tried in list order, then the pair typed in the boxes last; the typed pair
    // counts when the name box is not empty, even with an empty password.
    for (int i = 0; i < m_credentialList->count(); ++i) {
        const QListWidgetItem *item = m_credentialList->item(i);
        o.credentials.append({item->data(AccountRole).toString(), item->data(UserRole).toString(),
                              item->data(PasswordRole).toString()});
    }
    if (!m_user->text().isEmpty())
        o.credentials.append({QString(), m_user->text(), m_password->text()});
    if (o.credentials.isEmpty()) {
        setNotice(tr("Zadejte jméno a heslo nebo vyberte účet ve správci hesel."));
        return;
    }
    o.excludePatterns = nonEmptyLines(m_exclude);
    // Comparing asks only the seeds, and its device limit is raised to the seed count if needed:
    // e.g. 620 map devices with a limit of 500 give 620.
    o.maxHops = compare ? 0 : m_hops->value();
    o.maxDevices = compare ? qMax(m_maxDevices->value(), int(o.seeds.size())) : m_maxDevices->value();
    o.sessions = m_sessionsBox->value();
    // Index 0 sets both flags, 1 only cdp, 2 only lldp.
    o.cdp = m_protocols->currentIndex() != 2;
    o.lldp = m_protocols->currentIndex() != 1;

    // The previous walk object is deleted only after validation has passed; the new one is
    // parented to this window.
    delete m_discovery;
    m_discovery = new NetworkDiscovery(m_config, this);
    connect(m_discovery, &NetworkDiscovery::deviceChanged, this, &DiscoveryWindow::showDevice);
    connect(m_discovery, &NetworkDiscovery::finished, this, &DiscoveryWindow::walkEnded);
    m_devices->setRowCount(0);
    m_results->setRowCount(0);
    m_match = MapMatch();
    setNotice(QString());
    m_addToMap->setEnabled(false);
    m_saveLog->setEnabled(false);
    // If start refuses, the tables are already cleared but Start and Compare stay enabled for
    // another try and m_comparing keeps its old value.
    if (!m_discovery->start(o))
        return;
    // Kept for fillResultTable, which passes it to matchWithMap.
    m_comparing = compare;
    m_start->setEnabled(false);
    m_compare->setEnabled(false);
    m_stop->setEnabled(true);
    showCounters();
}

void DiscoveryWindow::showDevice(int index)
{
    // Rows follow device indices; when a later device reports first the table grows to index + 1,
    // and the rows in between fill on later calls.
    const DiscoveredDevice &d = m_discovery->result().devices().at(index);
    if (m_devices->rowCount() <= index)
        m_devices->setRowCount(index + 1);
    // The address falls back to the first known address; the state column appends the detail after
    // a dash when there is one.
    const QStringList cells = {d.address.isEmpty() ? d.addresses.value(0) : d.address,
                               d.hostname,
                               platformTitle(d.platform),
                               d.detail.isEmpty() ? stateText(d.state) : stateText(d.state) + u" – " + d.detail,
                               d.account,
                               QString::number(d.neighboursFound)};
    // Existing items are reused so a device that reports several times updates in place.
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = m_devices->item(index, c);
        if (!item) {
            item = new QTableWidgetItem;
            m_devices->setItem(index, c, item);
        }
        item->setText(cells.at(c));
    }
    // A device merged into another is hidden but keeps its row, so row and device index stay
    // equal.
    m_devices->setRowHidden(index, d.mergedInto >= 0);
    showCounters();
}

// Only devices not merged into another are counted. The bar runs from 0 to asked + waiting, at
// least 1: e.g. 10 asked and 5 waiting give 0 to 15 with doneCount as the value; once the walk is
// no longer running the bar shows full.
void DiscoveryWindow::showCounters()
{
    if (!m_discovery)
        return;
    int found = 0;
    int answered = 0;
    int waiting = 0;
    for (const DiscoveredDevice &d : m_discovery->result().devices()) {
        if (d.mergedInto >= 0)
            continue;
        ++found;
        answered += d.state == DeviceState::Answered ? 1 : 0;
        waiting += d.state == DeviceState::Waiting ? 1 : 0;
    }
    const int asked = m_discovery->contactedCount();
    m_progress->setRange(0, qMax(1, asked + waiting));
    m_progress->setValue(m_discovery->isRunning() ? m_discovery->doneCount() : m_progress->maximum());
    m_counters->setText(tr("Nalezeno: %1, dotázáno: %2, odpovědělo: %3, čeká: %4").arg(found).arg(asked).arg(answered).arg(waiting));
}

void DiscoveryWindow::walkEnded(bool stopped)
{
    // Runs on finished: every row is redrawn so the table shows each device's final state, and the
    // result table is filled before walkFinished is emitted.
    m_start->setEnabled(true);
    m_compare->setEnabled(true);
    m_stop->setEnabled(false);
    for (int i = 0; i < m_discovery->result().devices().size(); ++i)
        showDevice(i);
    if (stopped)
        setNotice(tr("Mapování bylo zastaveno; výsledek obsahuje, co bylo nalezeno do té doby."));
    fillResultTable();
    m_saveLog->setEnabled(true);
    Q_EMIT walkFinished();
}

void DiscoveryWindow::fillResultTable()
{
    // The result is matched afresh against the map's current elements and links, also after adding
    // to it.
    const DiscoveryResult &r = m_discovery->result();
    m_match = matchWithMap(r, m_tables ? m_tables->elements() : QList<Element>(),
                           m_tables ? m_tables->links() : QList<Link>(), m_comparing);
    m_results->setRowCount(int(m_match.rows.size()));
    // Devices are named through resolve, so a merged device shows as the one it joined; its
    // hostname is used, or its address when the hostname is empty.
    const auto name = [&r](int device) {
        const DiscoveredDevice &d = r.devices().at(r.resolve(device));
        return d.hostname.isEmpty() ? d.address : d.hostname;
    };
    bool anyNew = false;
    for (int i = 0; i < m_match.rows.size(); ++i) {
        const ResultRow &row = m_match.rows.at(i);
        QString what;
        QString text;
        // Rows with device >= 0 describe a device, LinkGone rows a map link the walk no longer
        // reported, all others a discovered link.
        if (row.device >= 0) {
            const DiscoveredDevice &d = r.devices().at(row.device);
            what = row.kind == ResultRow::NewDevice ? tr("nové zařízení") : tr("už na mapě");
            text = QStringLiteral("%1 %2 %3").arg(name(row.device), d.address, platformTitle(d.platform)).simplified();
            // A device that did not answer is marked unverified.
            if (!wasContacted(d.state) || d.state != DeviceState::Answered)
                text += u' ' + unverifiedMark();
        } else if (row.kind == ResultRow::LinkGone) {
            const auto elementName = [this](int id) {
                // Map hostnames may hold '¬', shown here as a space.
                const std::optional<Element> e = m_tables->elementById(id);
                return e ? QString(e->hostname).replace(u'¬', u' ') : QString();
            };
            what = tr("propoj už síť nehlásí");
            text = QStringLiteral("%1 %2 – %3 %4")
                       .arg(elementName(row.mapLink.id), row.mapLink.intloc, elementName(row.mapLink.idCile),
                            row.mapLink.intrem);
        } else {
            const DiscoveredLink &l = r.links().at(row.link);
            what = row.kind == ResultRow::NewLink         ? tr("nový propoj")
                   : row.kind == ResultRow::LinkOnMap     ? tr("propoj už na mapě")
                                                          : tr("změněné názvy rozhraní");
            text = QStringLiteral("%1 %2 – %3 %4").arg(name(l.a), l.aInterface, name(l.b), l.bInterface);
            if (row.kind == ResultRow::InterfacesChanged)
                text += u' ' + tr("(na mapě %1 – %2)").arg(row.mapLink.intloc, row.mapLink.intrem);
            if (!l.confirmed)
                text += u' ' + tr("(hlásí jen jeden konec)");
        }
        auto *check = new QTableWidgetItem(what);
        // Only rows that would change the map get a checkbox; rows already on the map are plain
        // text.
        const bool isNew = row.kind != ResultRow::DeviceOnMap && row.kind != ResultRow::LinkOnMap;
        check->setFlags(isNew ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
        // Taking a link off the map is never done unasked.
        if (isNew)
            check->setCheckState(row.kind == ResultRow::LinkGone ? Qt::Unchecked : Qt::Checked);
        anyNew |= isNew;
        m_results->setItem(i, 0, check);
        m_results->setItem(i, 1, new QTableWidgetItem(text));
    }
    // Adding is enabled only with at least one checkable row and with both the tables and the
    // journal present.
    m_addToMap->setEnabled(anyNew && m_tables && m_journal);
}

void DiscoveryWindow::addToMapClicked()
{
    // Does nothing while the walk still runs or without a map and journal.
    if (!m_discovery || !m_tables || !m_journal || m_discovery->isRunning())
        return;
    const DiscoveryResult &r = m_discovery->result();
    QSet<int> ticked;
    LayoutInput layout;
    // Result rows and m_match.rows share indices, so row i's tick is read from column 0 of table
    // row i; only checkable, checked rows count.
    for (int i = 0; i < m_match.rows.size(); ++i) {
        const QTableWidgetItem *item = m_results->item(i, 0);
        if (!item || !(item->flags() & Qt::ItemIsUserCheckable) || item->checkState() != Qt::Checked)
            continue;
        ticked.insert(i);
        const ResultRow &row = m_match.rows.at(i);
        // Each ticked new device becomes a layout node ranked by its hops value.
        if (row.kind == ResultRow::NewDevice) {
            layout.nodes.append(row.device);
            layout.rank.insert(row.device, r.devices().at(row.device).hops);
        }
    }
    // All discovered links, resolved through merges, feed the layout as edges, and each existing
    // element reserves a fixed-size box at its position so new ones avoid it.
    for (const DiscoveredLink &l : r.links())
        layout.edges.append({r.resolve(l.a), r.resolve(l.b)});
    for (const Element &e : m_tables->elements())
        layout.taken.append(QRect(e.x, e.y, 70, 100));
    // The computed positions go to addToMap together with the journal and the ticked row indices.
    const QHash<int, QPoint> positions = layoutNewElements(layout);
    const MapAddition added = addToMap(*m_tables, *m_journal, r, m_match, ticked, positions);
    // When nothing changed, no notice, signal or table refresh follows.
    if (added.elementsAdded + added.linksAdded + added.linksRemoved + added.linksRenamed == 0)
        return;
    setNotice(tr("Do mapy přidáno zařízení: %1, propojů: %2; odebráno propojů: %3, přejmenováno: %4.")
                  .arg(added.elementsAdded)
                  .arg(added.linksAdded)
                  .arg(added.linksRemoved)
                  .arg(added.linksRenamed));
    // After mapChanged the result table is matched again against the changed map.
    Q_EMIT mapChanged();
    fillResultTable();
}

void DiscoveryWindow::saveLog()
{
    if (!m_discovery || !m_prompts)
        return;
    // An empty path saves nothing; a failed write shows the path and the error in the notice.
    const QString path = m_prompts->saveFileName(this, tr("CSV soubory (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writeDiscoveryCsv(path, m_discovery->result(), &error))
        setNotice(tr("Soubor %1 nelze uložit: %2").arg(path, error));
}

void DiscoveryWindow::hideEvent(QHideEvent *event)
{
    // A walk belongs to its window: closing the window (or Esc) ends it, and what was found stays shown.
    if (m_discovery && m_discovery->isRunning())
        m_discovery->stop();
    QDialog::hideEvent(event);
}

} // namespace velmora::discovery
