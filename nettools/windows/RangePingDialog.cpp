#include "nettools/windows/RangePingDialog.h"

#include "model/MapRecords.h"
#include "model/MapTables.h"
#include "nettools/RangeAddresses.h"
#include "nettools/RangeHosts.h"
#include "nettools/RangeSweep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <functional>

namespace velmora {

namespace {

// The first octet box also takes a whole address, typed or pasted: while the text holds dots its first part is
// the box's value and the other parts go to the boxes beside it at every keystroke; leaving the box shows the
// first octet alone.
class FirstOctetBox : public QSpinBox
{
public:
    using Spread = std::function<void(const std::array<int, 4> &)>;

    FirstOctetBox(Spread spread, QWidget *parent) : QSpinBox(parent), m_spread(std::move(spread))
    {
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
            if (const auto octets = range::typedAddress(text))
                m_spread(*octets);
        });
    }

protected:
    QValidator::State validate(QString &text, int &pos) const override
    {
        if (text.contains(u'.'))
            return range::typedAddress(text) ? QValidator::Acceptable : QValidator::Invalid;
        return QSpinBox::validate(text, pos);
    }

    int valueFromText(const QString &text) const override
    {
        if (const auto octets = range::typedAddress(text))
            return octets->at(0);
        return QSpinBox::valueFromText(text);
    }

private:
    Spread m_spread;
};

} // namespace

RangePingDialog::RangePingDialog(IcmpProber *prober, MapTables *tables, QWidget *parent)
    : QDialog(parent), m_prober(prober), m_tables(tables), m_sweep(new RangeSweep(prober, this))
{
    setModal(true);
    resize(532, 712);

    auto *addressRow = new QHBoxLayout;
    m_addressLabel = new QLabel(this);
    addressRow->addWidget(m_addressLabel);
    m_octets[0] = new FirstOctetBox(
        [this](const std::array<int, 4> &octets) {
            for (int i = 1; i < 4; ++i)
                m_octets[i]->setValue(octets[i]);
        },
        this);
    for (int i = 1; i < 4; ++i)
        m_octets[i] = new QSpinBox(this);
    for (QSpinBox *box : m_octets) {
        box->setRange(0, 255);
        addressRow->addWidget(box);
    }
    m_mask = new QComboBox(this);
    for (int prefix = 32; prefix >= 16; --prefix)
        m_mask->addItem(QStringLiteral("/") + QString::number(prefix));
    m_mask->setCurrentIndex(-1);
    addressRow->addWidget(m_mask);
    m_ping = new QPushButton(this);
    addressRow->addWidget(m_ping);

    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    m_hosts = new QListWidget(this);
    // Every row is a check box and an address: one measured row serves all, so a list growing to 65,536 hosts
    // is not measured again row by row at each batch.
    m_hosts->setUniformItemSizes(true);
    m_tickAll = new QCheckBox(this);

    auto *addRow = new QHBoxLayout;
    m_add = new QPushButton(this);
    m_kind = new QComboBox(this);
    addRow->addWidget(m_add);
    addRow->addWidget(m_kind, 1);
    m_close = new QPushButton(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(addressRow);
    layout->addWidget(m_progress);
    layout->addWidget(m_hosts, 1);
    layout->addWidget(m_tickAll);
    layout->addLayout(addRow);
    layout->addWidget(m_close);

    retranslateUi();

    connect(m_ping, &QPushButton::clicked, this, &RangePingDialog::pingOrStop);
    connect(m_tickAll, &QCheckBox::stateChanged, this, &RangePingDialog::tickAllChanged);
    connect(m_add, &QPushButton::clicked, this, &RangePingDialog::addTicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    m_flushTimer.setInterval(100);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &RangePingDialog::flushFound);
    connect(m_sweep, &RangeSweep::progressChanged, this, [this](qint64 sent, qint64 total) {
        m_pendingProgress = {sent, total};
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    });
    connect(m_sweep, &RangeSweep::hostFound, this, [this](const QString &address, int row) {
        m_pendingHosts.append({address, row});
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    });
    connect(m_sweep, &RangeSweep::finished, this, [this](bool stopped) {
        flushFound();
        // A sweep that went through its range shows it full; a stopped one starts the bar afresh.
        m_progress->setValue(stopped ? 0 : m_progress->maximum());
        showRunningState();
    });
    connect(m_sweep, &RangeSweep::unavailable, this, [this](const QString &message) {
        auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
}

void RangePingDialog::retranslateUi()
{
    setWindowTitle(tr("Ping rozsahu", "Sform6title"));
    m_addressLabel->setText(tr("IP"));
    m_mask->setPlaceholderText(tr("Maska"));
    showRunningState();
    m_tickAll->setText(m_allTicked ? tr("Odznačit vše") : tr("Označit vše", "Sform6selectall"));
    m_add->setText(tr("Přidat označené jako"));
    m_close->setText(tr("Zavřít a zobrazit"));
    // The chosen kind stays chosen under its new name.
    const QVariant chosen = m_kind->currentData();
    refillKinds();
    if (chosen.isValid())
        m_kind->setCurrentIndex(m_kind->findData(chosen));
}

void RangePingDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void RangePingDialog::flushFound()
{
    m_flushTimer.stop();
    if (m_pendingProgress.first >= 0) {
        m_progress->setMaximum(static_cast<int>(m_pendingProgress.second));
        m_progress->setValue(static_cast<int>(m_pendingProgress.first));
        m_pendingProgress = {-1, 0};
    }
    if (m_pendingHosts.isEmpty())
        return;
    // Rows were given in the order found, each counting the ones before it, so they are inserted in that order.
    m_hosts->setUpdatesEnabled(false);
    for (const auto &[address, row] : std::as_const(m_pendingHosts)) {
        auto *item = new QListWidgetItem(address);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        m_hosts->insertItem(row, item);
    }
    m_pendingHosts.clear();
    m_hosts->setUpdatesEnabled(true);
}

void RangePingDialog::refillKinds()
{
    const QList<std::pair<QString, int>> kinds{
        {tr("Router"), KindRouter},  {tr("Switch"), KindSwitch},
        {tr("AP"), KindAccessPoint}, {tr("Firewall"), KindFirewall},
        {tr("Modem"), KindModem},    {tr("Cloud"), KindCloud},
        {tr("PC"), KindPc},          {tr("Server"), KindServer},
        {tr("NAS"), KindNas},        {tr("Tiskárna"), KindPrinter},
        {tr("Kamera"), KindCamera},  {tr("Telefon"), KindPhone},
    };
    m_kind->clear();
    for (const auto &[name, code] : kinds)
        m_kind->addItem(name, code);
    // A kind is always chosen, so nothing is ever added with code 0.
    m_kind->setCurrentIndex(m_kind->findData(int(KindSwitch)));
}

void RangePingDialog::showEvent(QShowEvent *event)
{
    m_allTicked = false;
    {
        const QSignalBlocker blocker(m_tickAll);
        m_tickAll->setChecked(false);
    }
    m_tickAll->setText(tr("Označit vše", "Sform6selectall"));
    for (int row = 0; row < m_hosts->count(); ++row)
        m_hosts->item(row)->setCheckState(Qt::Unchecked);
    refillKinds();
    QDialog::showEvent(event);
}

void RangePingDialog::done(int result)
{
    // Closing stops a running sweep, and each opening starts with an empty list.
    m_sweep->stop();
    m_flushTimer.stop();
    m_pendingHosts.clear();
    m_pendingProgress = {-1, 0};
    m_hosts->clear();
    QDialog::done(result);
}

void RangePingDialog::pingOrStop()
{
    if (m_sweep->isRunning()) {
        m_sweep->stop();
        flushFound();
        showRunningState();
        return;
    }
    const int prefix = range::prefixFromItem(m_mask->currentText());
    if (m_mask->currentIndex() < 0 || prefix < 0)
        return;
    m_flushTimer.stop();
    m_pendingHosts.clear();
    m_pendingProgress = {-1, 0};
    m_hosts->clear();
    m_progress->setValue(0);
    m_progress->setMaximum(static_cast<int>(range::addressCount(prefix)));
    const quint64 start =
        range::startValue(m_octets[0]->value(), m_octets[1]->value(), m_octets[2]->value(), m_octets[3]->value());
    // A sweep may end inside its own start (nothing sendable): the state is read back, not assumed.
    m_sweep->start(start, prefix);
    showRunningState();
}

void RangePingDialog::showRunningState()
{
    const bool running = m_sweep->isRunning();
    m_ping->setText(running ? tr("Stop") : tr("Ping"));
    // The list still grows while a sweep runs: ticking all of it waits for the end.
    m_tickAll->setEnabled(!running);
}

void RangePingDialog::tickAllChanged()
{
    const Qt::CheckState state = m_allTicked ? Qt::Unchecked : Qt::Checked;
    for (int row = 0; row < m_hosts->count(); ++row)
        m_hosts->item(row)->setCheckState(state);
    m_allTicked = !m_allTicked;
    m_tickAll->setText(m_allTicked ? tr("Odznačit vše") : tr("Označit vše", "Sform6selectall"));
}

void RangePingDialog::addTicked()
{
    flushFound();
    QStringList ticked;
    for (int row = 0; row < m_hosts->count(); ++row) {
        if (m_hosts->item(row)->checkState() == Qt::Checked)
            ticked.append(m_hosts->item(row)->text());
    }
    if (ticked.isEmpty() || !m_tables)
        return;
    const RangeHostsAdded outcome = addRangeHosts(*m_tables, ticked, m_kind->currentData().toInt());
    if (!outcome.ids.isEmpty())
        Q_EMIT elementsAdded(outcome.ids);
    if (outcome.mapFull) {
        auto *box = new QMessageBox(QMessageBox::Information, windowTitle(), mapFullMessage(), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    showRefused(outcome.refused);
}

// One message per refused line, each opened when the previous one is closed.
void RangePingDialog::showRefused(QStringList refused)
{
    if (refused.isEmpty())
        return;
    refused.removeFirst();
    auto *box =
        new QMessageBox(QMessageBox::Information, windowTitle(),
                        tr("Některé tyto IP adresy jsou již ve frontě pro přidání nebo na mapě. Nepřidávám znovu."),
                        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, refused] { showRefused(refused); });
    box->open();
}

} // namespace velmora
