/*
 * Wires the map canvas to the editing features: the cursor position in the status bar, the context
 * menu, two-step linking, the element dialog, search and picture export. Linking keeps its state
 * in m_linkPairing. showLinkPending mirrors that state into a status label and an Escape shortcut,
 * which it finds by object name, so setupEditing must run before any linking or status
 * retranslation. Every dialog outcome ends in a repaint from the tables rather than in a partial
 * update.
 */
#include "shell/MainWindow.h"

#include "app/Settings.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "dialogs/ElementDialog.h"
#include "dialogs/ElementDialogMessage.h"
#include "dialogs/LinkEditorDialog.h"
#include "dialogs/SearchDialog.h"
#include "export/PictureExportCommand.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MapFileCommands.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>

namespace velmora {

namespace {

// Object names by which showLinkPending finds the label and shortcut made in setupEditing.
const QString LinkStatusName = QStringLiteral("linkPendingStatus");
const QString LinkCancelName = QStringLiteral("cancelLinkShortcut");

// How the status bar names an element: its host name as shown, else its address, else its name.
QString elementTitle(const MapTables &tables, const QString &jmeno)
{
    // A name that the tables do not know is shown as it is.
    const std::optional<Element> element = tables.elementByName(jmeno);
    if (!element)
        return jmeno;
    if (!element->hostname.isEmpty())
        return hostnameCaption(element->hostname);
    return element->ip.isEmpty() ? jmeno : element->ip;
}

} // namespace

// Selection, dragging, the element dialog, linking, search and picture export.
void MainWindow::setupEditing()
{
    MapCanvas *canvas = m_mapView->canvas();
    // The position is shown as "x,y", for example a cursor at 120 and 45 shows "120,45".
    connect(m_mapView, &MapView::mapPositionChanged, this, [this](const QPoint &position) {
        setPositionStatusText(QString::number(position.x()) + u',' + QString::number(position.y()));
    });

    // PopupMenu1 and "Propojit", its first item whatever the other features add.
    connect(canvas, &MapCanvas::contextMenuRequested, this, [this](const QString &jmeno, const QPoint &globalPos) {
        // Stored before the popup so that every context menu action works on the element that was
        // clicked.
        setContextElementName(jmeno);
        m_elementMenu->popup(globalPos);
    });
    auto *linkAction = new QAction(tr("Propojit"), m_elementMenu);
    linkAction->setObjectName(QStringLiteral("MenuItem22"));
    connect(linkAction, &QAction::triggered, this, &MainWindow::linkContextElement);
    const QList<QAction *> menuItems = m_elementMenu->actions();
    // Inserting before the first existing action puts the item first; on an empty menu the null
    // "before" appends it.
    m_elementMenu->insertAction(menuItems.isEmpty() ? nullptr : menuItems.constFirst(), linkAction);
    // While the first element is chosen the status bar says so; Escape or a click on the empty canvas cancels.
    auto *linkStatus = new QLabel(this);
    linkStatus->setObjectName(LinkStatusName);
    linkStatus->hide();
    statusBar()->addPermanentWidget(linkStatus);
    auto *cancelLink = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelLink->setObjectName(LinkCancelName);
    // The shortcut stays disabled until a first element is pending, so Escape is not taken from
    // the rest of the window the rest of the time.
    cancelLink->setEnabled(false);
    // Cancels the pending pair, then hides the status text and disables the shortcut again through
    // showLinkPending.
    const auto cancelPendingLink = [this] {
        m_linkPairing.cancel();
        showLinkPending();
    };
    connect(cancelLink, &QShortcut::activated, this, cancelPendingLink);
    connect(canvas, &MapCanvas::surfacePressReleased, this, cancelPendingLink);
    // A replaced map cancels a pending link, because the remembered first element may not exist in
    // the new map.
    connect(m_fileCommands, &MapFileCommands::mapReplaced, this, cancelPendingLink);

    // "Editace" on a double click; every outcome ends in a redraw from the tables.
    m_elementDialog = new ElementDialog(m_tables, m_journal, this);
    connect(m_elementDialog, &ElementDialog::modified, m_document, &DocumentState::markModified);
    connect(m_elementDialog->linkEditor(), &LinkEditorDialog::modified, m_document, &DocumentState::markModified);
    connect(m_elementDialog, &ElementDialog::elementDeleted, this, [this](const QString &jmeno) {
        // The selection is cleared only when the deleted element was the one selected.
        if (m_mapView->canvas()->selectedName() == jmeno)
            m_mapView->canvas()->clearSelection();
        m_mapView->redrawMap();
    });
    connect(m_elementDialog, &ElementDialog::elementSaved, m_mapView, &MapView::redrawMap);
    connect(m_elementDialog, &ElementDialog::captionPositionChanged, m_mapView, &MapView::redrawMap);
    connect(m_elementDialog, &QDialog::finished, m_mapView, &MapView::redrawMap);
    connect(canvas, &MapCanvas::elementDoubleClicked, m_elementDialog, &ElementDialog::openFor);

    // "Hledat" -> "IP nebo jméno": the picked element becomes the selection, in the middle of the view.
    m_searchDialog = new SearchDialog(m_tables, this);
    connect(m_searchDialog, &SearchDialog::elementPicked, this, [this](const QString &jmeno) {
        m_mapView->canvas()->setSelectedName(jmeno);
        m_mapView->centreOn(jmeno);
    });
    QAction *search = menu(Menu::Search)->addAction(tr("IP nebo jméno"), m_searchDialog, &SearchDialog::start);
    search->setObjectName(QStringLiteral("MenuItem28"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    // "Soubor" -> "Export", right after "Uložit jako".
    m_pictureExport = new PictureExportCommand(
        this, [canvas] { return canvas->grabVisibleMap(); },
        [this] { return m_settings->readText(SettingKeys::ExportWebAddress); }, this);
    // Whole-map export asks the canvas for its full size and paints it onto the given painter.
    m_pictureExport->setWholeMap(
        {[canvas] { return canvas->wholeMapSize(); }, [canvas](QPainter &painter) { canvas->paintWholeMap(painter); }});
    const auto readRecords = [this](QList<Element> &elements, QList<Link> &links, QString *error) {
        return m_tables->readMap(elements, links, error);
    };
    // Export can also read the element and link records and gets the kind pictures from the
    // program folder.
    m_pictureExport->setMapRecords(readRecords, kindPicturePngs(m_programDir));
    auto *exportAction = new QAction(tr("Export"), menu(Menu::File));
    exportAction->setObjectName(QStringLiteral("MenuItem20"));
    connect(exportAction, &QAction::triggered, m_pictureExport, &PictureExportCommand::start);
    // Export goes before the first separator of the File menu. Without a separator the null
    // "before" appends it at the end.
    QAction *beforeQuit = nullptr;
    for (QAction *item : menu(Menu::File)->actions()) {
        if (item->isSeparator()) {
            beforeQuit = item;
            break;
        }
    }
    menu(Menu::File)->insertAction(beforeQuit, exportAction);

    // Starts with keyboard focus on the map.
    canvas->setFocus();
}

// "Propojit": the first choice is remembered, the second links or unlinks the pair.
void MainWindow::linkContextElement()
{
    // The status is refreshed before the outcome is checked, so the label appears after the first
    // pick and disappears after the second.
    const LinkPairing::Outcome outcome = m_linkPairing.choose(*m_tables, *m_journal, m_contextElementName);
    showLinkPending();
    // After the first pick nothing else happens until a second element is chosen.
    if (outcome.step == LinkPairing::Step::Pending)
        return;
    switch (outcome.result) {
    case LinkToggleResult::Added:
    case LinkToggleResult::Removed:
        m_document->markModified();
        break;
    case LinkToggleResult::SameElement:
        showDialogMessage(this, sameElementMessage());
        break;
    // A failed toggle marks nothing modified but still repaints below.
    case LinkToggleResult::Failed:
        break;
    }
    m_mapView->redrawMap();
}

void MainWindow::showLinkPending()
{
    // Both objects come from setupEditing by object name, so this must not run before it.
    auto *status = findChild<QLabel *>(LinkStatusName);
    const bool pending = m_linkPairing.isPending();
    findChild<QShortcut *>(LinkCancelName)->setEnabled(pending);
    // The text names the first element through elementTitle, for example by its host name when it
    // has one.
    status->setText(pending ? tr("Propojit: vyberte druhý prvek pro „%1“ (Esc zruší).")
                                  .arg(elementTitle(*m_tables, m_linkPairing.sourceName()))
                            : QString());
    status->setVisible(pending);
}

} // namespace velmora
