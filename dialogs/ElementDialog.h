#pragma once

#include "model/MapRecords.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class LinkEditorDialog;
class MapTables;
class UndoJournal;

// "Editace": the properties of one element. A device gets host name, IP address, web address, kind and
// caption position; a text element gets its text and font size. Works directly on the element's record and
// reports every outcome by signal, so the canvas can update its items and the caller the document state.
class ElementDialog : public QDialog
{
    Q_OBJECT
public:
    // Hands a web address to the system's browser; replaceable so tests open nothing.
    using UrlOpener = std::function<bool(const QUrl &)>;

    ElementDialog(MapTables *tables, UndoJournal *journal, QWidget *parent = nullptr);

    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }
    // Fills the dialog from the element's record and shows it modally without blocking. False, and nothing
    // shown, when there is no such element.
    bool openFor(const QString &jmeno);
    // The element the dialog was last opened for; kept after closing until it deletes the element.
    QString editedName() const { return m_editedName; }
    LinkEditorDialog *linkEditor() const { return m_linkEditor; }

Q_SIGNALS:
    // The map changed (or, for a save, was asked to change); the caller marks the document modified.
    void modified();
    // The record was written by "Uložit"; kindChanged when the picture must be reloaded.
    void elementSaved(const QString &jmeno, bool kindChanged);
    // A caption-position button wrote Nadpis at once.
    void captionPositionChanged(const QString &jmeno, int nadpis);
    // "Smazat prvek" removed the element and its links; the canvas drops its item and the selection.
    void elementDeleted(const QString &jmeno);
    // "SSH": the terminal is to be started with the IP box's text as it stands; the dialog then closes.
    void sshRequested(const QString &ipBoxText);
    // "CDP" with a non-empty IP box: the CDP window is to open for the boxes' address and host name.
    void cdpRequested(const QString &ipBoxText, const QString &hostnameBoxText);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void retranslateUi();
    void fill(const Element &record);
    void save();
    void writeCaptionPosition(int nadpis);
    void deleteElement();
    void openWebAddress();
    void openLinkEditor();

    MapTables *m_tables;
    UndoJournal *m_journal;
    UrlOpener m_urlOpener;
    QString m_editedName;
    bool m_filling = false;
    bool m_editingText = false; // the edited element is a text, not a device

    QLabel *m_hostnameLabel = nullptr;
    QLineEdit *m_hostnameEdit = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QLabel *m_ipLabel = nullptr;
    QLineEdit *m_ipEdit = nullptr;
    QLabel *m_urlLabel = nullptr;
    QLineEdit *m_urlEdit = nullptr;
    QComboBox *m_kindCombo = nullptr;
    QWidget *m_captionBox = nullptr;
    QButtonGroup *m_captionButtons = nullptr;
    QLabel *m_captionWord = nullptr;
    QLabel *m_fontLabel = nullptr;
    QComboBox *m_fontSizeCombo = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_openUrlButton = nullptr;
    QPushButton *m_linksButton = nullptr;
    QPushButton *m_sshButton = nullptr;
    QPushButton *m_cdpButton = nullptr;
    LinkEditorDialog *m_linkEditor = nullptr;
};

} // namespace velmora
