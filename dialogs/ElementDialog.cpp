/*
 * Builds the element editing dialog, fills it from one element record and writes changes back
 * through MapTables, recording each written change in the UndoJournal. openFor looks the record up
 * and calls fill, which shows either the device controls or the text controls and sets every box
 * while m_filling keeps the caption buttons from writing. Save, the caption buttons and the
 * web-address button each read the record again by m_editedName instead of keeping the filled
 * copy, so a record removed meanwhile is noticed. Every outcome leaves by signal, and
 * retranslateUi relabels the controls and rebuilds the kind list whenever the language changes.
 */
#include "dialogs/ElementDialog.h"

#include "dialogs/ElementDialogMessage.h"
#include "dialogs/ElementDialogRules.h"
#include "dialogs/LinkEditorDialog.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Ids of the caption-position buttons are the Nadpis codes they stand for.
constexpr int CaptionCodes[] = {CaptionAbove, CaptionRight, CaptionBelow, CaptionLeft};

} // namespace

ElementDialog::ElementDialog(MapTables *tables, UndoJournal *journal, QWidget *parent)
    : QDialog(parent), m_tables(tables), m_journal(journal),
      m_urlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("ElementDialog"));
    buildControls();
    // retranslateUi needs every control built first; the kind list is still empty here, so it sets
    // the labels and returns before rebuilding the list.
    retranslateUi();
    // The link editor is a child of this dialog, and its modified signal is forwarded so that
    // saved links also mark the document modified.
    m_linkEditor = new LinkEditorDialog(tables, this);
    connect(m_linkEditor, &LinkEditorDialog::modified, this, &ElementDialog::modified);
}

void ElementDialog::buildControls()
{
    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    m_hostnameLabel = new QLabel(this);
    m_hostnameEdit = new QLineEdit(this);
    m_textEdit = new QPlainTextEdit(this);
    m_ipLabel = new QLabel(this);
    m_ipEdit = new QLineEdit(this);
    m_urlLabel = new QLabel(this);
    m_urlEdit = new QLineEdit(this);
    m_kindCombo = new QComboBox(this);
    // Editable with NoInsert: the user may type a kind name, but typed text is never added to the
    // list; save checks the text with deviceKindCodeOf.
    m_kindCombo->setEditable(true);
    m_kindCombo->setInsertPolicy(QComboBox::NoInsert);
    m_fontLabel = new QLabel(this);
    m_fontSizeCombo = new QComboBox(this);
    named(m_hostnameEdit, "hostnameEdit");
    named(m_textEdit, "textEdit");
    named(m_ipEdit, "ipEdit");
    named(m_urlEdit, "urlEdit");
    named(m_kindCombo, "kindCombo");
    named(m_fontSizeCombo, "fontSizeCombo");
    // Tab moves on to the next control instead of putting a tab character into the text.
    m_textEdit->setTabChangesFocus(true);

    // The four buttons sit above, right of, below and left of the word "nadpis".
    m_captionBox = new QWidget(this);
    // A three-by-three grid with the word in the centre cell and one button in each middle cell of
    // the edges.
    auto *cross = new QGridLayout(m_captionBox);
    cross->setContentsMargins(0, 0, 0, 0);
    m_captionWord = new QLabel(m_captionBox);
    cross->addWidget(m_captionWord, 1, 1, Qt::AlignCenter);
    m_captionButtons = new QButtonGroup(this);
    // The points are (column, row): {1, 0} puts the "above" button in row 0, column 1, straight
    // above the word in row 1, column 1.
    const QPoint cells[] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
    const char *names[] = {"captionAbove", "captionRight", "captionBelow", "captionLeft"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(m_captionBox);
        button->setObjectName(QString::fromLatin1(names[i]));
        // The button id is the caption code itself, so idToggled hands writeCaptionPosition the
        // Nadpis value with no lookup.
        m_captionButtons->addButton(button, CaptionCodes[i]);
        cross->addWidget(button, cells[i].y(), cells[i].x(), Qt::AlignCenter);
    }
    connect(m_captionButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Only the button that became checked writes, whatever order the two state changes come in.
        if (checked && !m_filling)
            writeCaptionPosition(id);
    });

    m_saveButton = new QPushButton(this);
    m_deleteButton = new QPushButton(this);
    m_openUrlButton = new QPushButton(this);
    m_linksButton = new QPushButton(this);
    m_sshButton = new QPushButton(this);
    m_cdpButton = new QPushButton(this);
    named(m_saveButton, "saveButton");
    named(m_deleteButton, "deleteButton");
    named(m_openUrlButton, "openUrlButton");
    named(m_linksButton, "linksButton");
    named(m_sshButton, "sshButton");
    named(m_cdpButton, "Button6");
    // Only Save stays a default button, so Enter in a line edit saves and never presses Delete,
    // SSH or the others.
    for (QPushButton *button : {m_deleteButton, m_openUrlButton, m_linksButton, m_sshButton, m_cdpButton})
        button->setAutoDefault(false);
    m_saveButton->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(m_hostnameLabel, 0, 0);
    fields->addWidget(m_hostnameEdit, 0, 1);
    // The text box shares the host-name cell; fill shows exactly one of the two, so either takes
    // the same place.
    fields->addWidget(m_textEdit, 0, 1);
    fields->addWidget(m_ipLabel, 1, 0);
    fields->addWidget(m_ipEdit, 1, 1);
    fields->addWidget(m_urlLabel, 2, 0);
    fields->addWidget(m_urlEdit, 2, 1);
    fields->addWidget(m_fontLabel, 3, 0);
    fields->addWidget(m_fontSizeCombo, 3, 1);

    auto *kindRow = new QHBoxLayout;
    // Stretch 1 gives the kind list the spare width, and top alignment keeps it level with the top
    // of the caption cross.
    kindRow->addWidget(m_kindCombo, 1, Qt::AlignTop);
    kindRow->addWidget(m_captionBox);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_openUrlButton);
    buttons->addWidget(m_linksButton);
    buttons->addWidget(m_sshButton);
    buttons->addWidget(m_cdpButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(kindRow);
    layout->addStretch();
    layout->addLayout(buttons);
    // The dialog's size follows its size hint, so it grows or shrinks when fill hides the device
    // or the text controls.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_saveButton, &QPushButton::clicked, this, &ElementDialog::save);
    connect(m_deleteButton, &QPushButton::clicked, this, &ElementDialog::deleteElement);
    connect(m_openUrlButton, &QPushButton::clicked, this, &ElementDialog::openWebAddress);
    connect(m_linksButton, &QPushButton::clicked, this, &ElementDialog::openLinkEditor);
    // The IP box text goes out unsaved, and reject closes the dialog without writing the record.
    connect(m_sshButton, &QPushButton::clicked, this, [this] {
        Q_EMIT sshRequested(m_ipEdit->text());
        reject();
    });
    // The CDP window opens over this dialog with the boxes as they stand, saved or not.
    connect(m_cdpButton, &QPushButton::clicked, this, [this] {
        // With an empty IP box nothing is sent and the dialog stays open.
        if (!m_ipEdit->text().isEmpty())
            Q_EMIT cdpRequested(m_ipEdit->text(), m_hostnameEdit->text());
    });
}

void ElementDialog::retranslateUi()
{
    setWindowTitle(tr("Editace"));
    // m_editingText is set by fill, so a language change keeps the label that matches the element
    // being edited.
    m_hostnameLabel->setText(m_editingText ? tr("Text:") : tr("Hostname:"));
    m_ipLabel->setText(tr("IP adresa:"));
    m_urlLabel->setText(tr("URL:"));
    m_kindCombo->lineEdit()->setPlaceholderText(tr("Typ prvku"));
    m_fontLabel->setText(tr("Font:"));
    // The placeholder is what the size list shows while its current index is -1.
    m_fontSizeCombo->setPlaceholderText(fontSizePlaceholder());
    m_captionWord->setText(tr("nadpis"));
    m_saveButton->setText(tr("Uložit", "Ssave"));
    m_deleteButton->setText(tr("Smazat prvek"));
    m_openUrlButton->setText(tr("Otevřít", "Sopen"));
    m_linksButton->setText(tr("Propoje"));
    m_sshButton->setText(tr("SSH"));
    m_cdpButton->setText(tr("CDP"));

    // The kind names come in the same order in every language: a chosen kind stays chosen, a typed text stays.
    if (m_kindCombo->count() == 0)
        return;
    // findText matches exactly against the old list. Because the order is the same in every
    // language, itemText(index) in the rebuilt list names the same kind: a chosen kind at index 1
    // stays index 1 in the new language, while a typed text that was not found (-1) is kept as
    // typed.
    const QString shown = m_kindCombo->currentText();
    const int index = m_kindCombo->findText(shown);
    m_kindCombo->clear();
    for (const KindName &kind : deviceKindNames())
        m_kindCombo->addItem(kind.name);
    m_kindCombo->setEditText(index >= 0 ? m_kindCombo->itemText(index) : shown);
}

void ElementDialog::changeEvent(QEvent *event)
{
    // The base class handles the event first; only a language change needs the texts redone.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

bool ElementDialog::openFor(const QString &jmeno)
{
    const std::optional<Element> record = m_tables->elementByName(jmeno);
    // An unknown name leaves the dialog and m_editedName exactly as they were.
    if (!record)
        return false;
    m_editedName = jmeno;
    // Filling comes before open so the dialog never appears with the previous element's boxes;
    // focus is set after showing.
    fill(*record);
    open();
    if (record->isText())
        m_textEdit->setFocus();
    else
        m_hostnameEdit->setFocus();
    return true;
}

void ElementDialog::fill(const Element &record)
{
    // While true, the caption buttons' idToggled handler writes nothing, so setChecked below
    // cannot change the record.
    m_filling = true;
    const bool text = record.isText();
    m_editingText = text;
    m_hostnameLabel->setText(text ? tr("Text:") : tr("Hostname:"));
    // A text element hides every device control, including Delete, Links, SSH and CDP, and shows
    // only its text box and size list.
    for (QWidget *w : std::initializer_list<QWidget *>{m_ipLabel, m_urlLabel, m_hostnameEdit, m_ipEdit, m_urlEdit,
                                                       m_kindCombo, m_captionBox, m_deleteButton, m_openUrlButton,
                                                       m_linksButton, m_sshButton, m_cdpButton})
        w->setVisible(!text);
    for (QWidget *w : std::initializer_list<QWidget *>{m_textEdit, m_fontLabel, m_fontSizeCombo})
        w->setVisible(text);

    // storedToEditText turns each "¬" back into a space; the box is filled even when it is hidden
    // for a text element.
    m_hostnameEdit->setText(storedToEditText(record.hostname));
    // Cleared first so a device record leaves no lines from a previously edited text element.
    m_textEdit->clear();
    if (text)
        m_textEdit->setPlainText(storedToTextLines(record.hostname).join(u'\n'));
    m_ipEdit->setText(storedToEditText(record.ip));
    // For a text element the url column holds the font size, so the web-address box is emptied.
    m_urlEdit->setText(text ? QString() : record.url);

    QStringList sizes = fontSizeChoices();
    // A stored size that is none of the offered choices is appended so it can still be shown, for
    // example "20" after "64".
    if (text && !record.url.isEmpty() && !sizes.contains(record.url))
        sizes.append(record.url);
    m_fontSizeCombo->clear();
    m_fontSizeCombo->addItems(sizes);
    // indexOf gives -1 for an empty stored size, and devices always get -1, so the list shows its
    // placeholder.
    m_fontSizeCombo->setCurrentIndex(text ? int(sizes.indexOf(record.url)) : -1);

    // With exclusivity on, the checked button cannot be unchecked by setChecked(false); turning it
    // off lets every button end up unchecked when Nadpis matches none of the four codes.
    m_captionButtons->setExclusive(false);
    for (QAbstractButton *button : m_captionButtons->buttons())
        button->setChecked(m_captionButtons->id(button) == record.nadpis);
    m_captionButtons->setExclusive(true);

    // The list is rebuilt in the current language each time; kindNameOf gives an empty text for a
    // kind code it does not know.
    m_kindCombo->clear();
    for (const KindName &kind : deviceKindNames())
        m_kindCombo->addItem(kind.name);
    m_kindCombo->setEditText(kindNameOf(record.prvek));
    m_filling = false;
}

void ElementDialog::save()
{
    // Emitted before any check, so the caller marks the document modified even when the save is
    // refused below.
    Q_EMIT modified();
    // Re-read by name: if the element has gone since the dialog opened, the dialog closes without
    // saving.
    const std::optional<Element> record = m_tables->elementByName(m_editedName);
    if (!record) {
        reject();
        return;
    }
    ElementDialogInput input;
    input.hostname = m_hostnameEdit->text();
    input.ip = m_ipEdit->text();
    input.url = m_urlEdit->text();
    input.kindName = m_kindCombo->currentText();
    input.textLines = m_textEdit->toPlainText().split(u'\n');
    // With no size chosen the placeholder is sent, which makes applyElementDialogInput keep the
    // stored size.
    input.fontSize = m_fontSizeCombo->currentIndex() < 0 ? fontSizePlaceholder() : m_fontSizeCombo->currentText();
    QString refusal;
    const std::optional<Element> changed = applyElementDialogInput(*record, input, &refusal);
    // A refusal shows the message and leaves the dialog open so the named box can be corrected.
    if (!changed) {
        showDialogMessage(this, refusal);
        return;
    }
    // An unchanged record is neither written nor journalled, yet elementSaved is still emitted and
    // the dialog accepted.
    if (*changed != *record) {
        if (!m_tables->updateElement(*changed)) {
            showDialogMessage(this, tr("Prvek %1 nelze uložit.").arg(m_editedName));
            return;
        }
        // The journal gets the record as it was before, and only after the table write succeeded.
        m_journal->recordElementEdited(*record);
    }
    // kindChanged is true only when the kind code differs from the stored one.
    Q_EMIT elementSaved(m_editedName, changed->prvek != record->prvek);
    accept();
}

void ElementDialog::writeCaptionPosition(int nadpis)
{
    std::optional<Element> record = m_tables->elementByName(m_editedName);
    // Re-reading the record makes a click on the already stored position a no-op, with no journal
    // entry and no signals.
    if (!record || record->nadpis == nadpis)
        return;
    const Element before = *record;
    record->nadpis = nadpis;
    // If the write fails, nothing is journalled or emitted, although the clicked button remains
    // checked.
    if (!m_tables->updateElement(*record))
        return;
    m_journal->recordElementEdited(before);
    Q_EMIT modified();
    Q_EMIT captionPositionChanged(m_editedName, nadpis);
}

void ElementDialog::deleteElement()
{
    // A copy, because m_editedName is cleared before the signals go out.
    const QString jmeno = m_editedName;
    // The entry is taken from the record before it goes, and kept only when the delete succeeded.
    UndoJournal entry;
    // The record is captured into a temporary journal before deleting; if either step fails, or no
    // row is deleted, the entry is dropped and the dialog closes.
    if (!entry.recordElementDeleted(*m_tables, jmeno) || m_tables->deleteElement(jmeno) == 0) {
        reject();
        return;
    }
    // Only the single deletion entry is moved into the real journal.
    m_journal->append(entry.entries().constLast());
    m_editedName.clear();
    Q_EMIT modified();
    Q_EMIT elementDeleted(jmeno);
    accept();
}

void ElementDialog::openWebAddress()
{
    const std::optional<Element> record = m_tables->elementByName(m_editedName);
    // A vanished record counts as an empty address, so nothing opens.
    const QString stored = record ? record->url : QString();
    if (!stored.trimmed().isEmpty()) {
        const QUrl url = browsableWebAddress(stored);
        // The refusal is parented to the dialog's parent, because this dialog is rejected right
        // after.
        if (url.isEmpty())
            showDialogMessage(parentWidget(), refusedWebAddressMessage(stored));
        else
            m_urlOpener(url);
    }
    // The dialog closes whether the address opened, was refused or was empty.
    reject();
}

void ElementDialog::openLinkEditor()
{
    // The link editor opens over this dialog for the same element, which stays open behind it.
    m_linkEditor->openFor(m_editedName);
}

} // namespace velmora
