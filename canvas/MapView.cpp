/*
 * Lays out the map canvas, the palette strip over the canvas's left edge and the two scroll bars,
 * and turns their signals into changes of the canvas's view state or of the map tables. A view
 * change copies the canvas's ViewState, edits one or more fields and hands the copy back with
 * setView(), followed by a redraw on most paths. The bars count whole scroll steps, and their
 * range is recomputed from the canvas's far edge whenever the zoom, the widget size, the palette
 * or the map's extent changes. Placing, moving and deleting write the tables first, then the undo
 * journal when one is set, then emit mapEdited() and redraw.
 */
#include "canvas/MapView.h"

#include "canvas/FreeSpots.h"
#include "canvas/MapCanvas.h"
#include "canvas/PaletteStrip.h"
#include "canvas/SelectionDrag.h"
#include "canvas/WindowInputPreview.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace velmora {

MapView::MapView(MapTables *tables, UndoJournal *journal, const QString &programDir, QWidget *parent)
    : QWidget(parent), m_tables(tables), m_journal(journal)
{
    m_canvas = new MapCanvas(tables, programDir, this);
    m_canvas->setObjectName(QStringLiteral("Image99"));
    m_palette = new PaletteStrip(programDir, this);
    m_scrollBar1 = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    m_scrollBar2 = new QScrollBar(Qt::Vertical, this);
    m_scrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
    // Both bars count in whole scroll steps, so a click on an arrow or in the trough moves exactly
    // one step, and position 0 is the map's start.
    for (QScrollBar *bar : {m_scrollBar1, m_scrollBar2}) {
        bar->setMinimum(0);
        bar->setPageStep(1);
        bar->setSingleStep(1);
    }

    // Each bar writes only its own axis into a copy of the current view, so the other axis and the
    // zoom stay as they are; setViewState() then redraws.
    connect(m_scrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        ViewState view = m_canvas->view();
        view.scrollX = position;
        setViewState(view);
    });
    connect(m_scrollBar2, &QScrollBar::valueChanged, this, [this](int position) {
        ViewState view = m_canvas->view();
        view.scrollY = position;
        setViewState(view);
    });
    connect(m_canvas, &MapCanvas::wheelZoomRequested, this, &MapView::wheelZoom);
    connect(m_canvas, &MapCanvas::mapFarEdgeChanged, this, &MapView::updateScrollRange);
    new WindowInputPreview(this, m_canvas);
    connect(m_palette, &PaletteStrip::elementRequested, this, [this](int kind) { placeElement(kind); });
    connect(m_palette, &PaletteStrip::groupChosen, m_canvas, [this] { m_canvas->setFocus(Qt::OtherFocusReason); });
    connect(m_canvas, &MapCanvas::elementDropped, this, &MapView::dropElement);
    connect(m_canvas, &MapCanvas::elementNudged, this, &MapView::nudgeElement);
    connect(m_canvas, &MapCanvas::deleteRequested, this, &MapView::deleteElement);
    connect(m_canvas, &MapCanvas::scrollStepRequested, this, &MapView::scrollBy);
    connect(m_canvas, &MapCanvas::surfacePressReleased, this, [this](const QPoint &press, const QPoint &release) {
        // Moving right or down scrolls toward the start: the map follows the mouse.
        scrollBy(-pressReleaseScrollSteps(view().zoom, press, release));
    });
    connect(m_canvas, &MapCanvas::mouseMovedTo, this,
            [this](const QPoint &point) { Q_EMIT mapPositionChanged(mapPositionAt(view(), point)); });

    // The range needs the canvas and both bars, so it comes after they exist; the status text is
    // only stored here, since no one is connected to zoomStatusChanged() yet.
    updateScrollRange();
    m_zoomStatusText = velmora::zoomCommandStatusText(view().zoom);
    layoutChildren();
}

const ViewState &MapView::view() const
{
    return m_canvas->view();
}

void MapView::redrawMap()
{
    m_canvas->redrawMap();
}

void MapView::setViewState(const ViewState &view)
{
    m_canvas->setView(view);
    redrawMap();
}

void MapView::resetView()
{
    ViewState view = m_canvas->view();
    view.zoom = 1.0;
    view.scrollX = view.scrollY = 0;
    // The view goes to the canvas before the range is recomputed, because updateScrollRange()
    // reads the zoom from the canvas.
    m_canvas->setView(view);
    {
        // The bars follow the view silently: their change handlers would otherwise write back an old position
        // that the new range merely clamped.
        const QSignalBlocker blockX(m_scrollBar1);
        const QSignalBlocker blockY(m_scrollBar2);
        updateScrollRange();
        m_scrollBar1->setValue(0);
        m_scrollBar2->setValue(0);
    }
    m_zoomStatusText = velmora::zoomCommandStatusText(view.zoom);
    Q_EMIT zoomStatusChanged(m_zoomStatusText);
    redrawMap();
}

void MapView::setZoom(double zoom)
{
    ViewState view = m_canvas->view();
    // A zoom read from the settings outside the limits is clamped, e.g. one above MaxZoom becomes
    // MaxZoom; the range follows before the redraw because its maximum depends on the zoom.
    view.zoom = qBound(MinZoom, zoom, MaxZoom);
    m_canvas->setView(view);
    updateScrollRange();
    m_zoomStatusText = velmora::zoomCommandStatusText(view.zoom);
    Q_EMIT zoomStatusChanged(m_zoomStatusText);
    redrawMap();
}

void MapView::setShowRaster(bool on)
{
    ViewState view = m_canvas->view();
    view.showRaster = on;
    setViewState(view);
}

void MapView::setShowHostnames(bool on)
{
    ViewState view = m_canvas->view();
    view.showHostnames = on;
    setViewState(view);
}

void MapView::setShowIPs(bool on)
{
    ViewState view = m_canvas->view();
    view.showIPs = on;
    setViewState(view);
}

void MapView::setShowInterfaces(bool on)
{
    ViewState view = m_canvas->view();
    view.showInterfaces = on;
    setViewState(view);
}

void MapView::setPaletteShown(bool shown)
{
    ViewState view = m_canvas->view();
    view.paletteShown = shown;
    m_palette->setVisible(shown);
    // The view must reach the canvas before layoutChildren(), which places the horizontal bar by
    // the view's paletteWidth(); the range then uses the width left beside the palette.
    m_canvas->setView(view);
    layoutChildren();
    updateScrollRange();
    redrawMap();
}

void MapView::setLanguage(const QString &languageCode)
{
    m_palette->setLanguage(languageCode);
}

void MapView::zoomIn()
{
    applyZoomStep(applyZoomCommand(view().zoom, ZoomCommand::ZoomIn));
}

void MapView::zoomOut()
{
    applyZoomStep(applyZoomCommand(view().zoom, ZoomCommand::ZoomOut));
}

void MapView::wheelZoom(bool forward)
{
    applyZoomStep(applyZoomCommand(view().zoom, forward ? ZoomCommand::WheelForward : ZoomCommand::WheelBack));
}

// The step decides whether the range is recomputed and whether the map is redrawn; the status text
// is stored and announced in every case.
void MapView::applyZoomStep(const ZoomStep &step)
{
    ViewState view = m_canvas->view();
    view.zoom = step.zoom;
    m_canvas->setView(view);
    if (step.updateScrollRange)
        updateScrollRange();
    m_zoomStatusText = step.statusText;
    Q_EMIT zoomStatusChanged(m_zoomStatusText);
    if (step.redraw)
        redrawMap();
}

void MapView::updateScrollRange()
{
    // The usual range at least, and as far as the map reaches: the last element can always be shown.
    const QPoint farEdge = m_canvas->mapFarEdge();
    const double zoom = view().zoom;
    // A position above the new maximum is pulled down by the bar itself, and its change handler follows.
    m_scrollBar1->setMaximum(scrollMaximumToReach(zoom, farEdge.x(), m_canvas->width() - view().paletteWidth()));
    // The vertical range uses the canvas's full height, since the palette strip covers only its
    // left edge.
    m_scrollBar2->setMaximum(scrollMaximumToReach(zoom, farEdge.y(), m_canvas->height()));
}

QString MapView::placeElement(int kind)
{
    // Nothing is added without open tables; the empty name tells the caller no element was placed.
    if (!m_tables || !m_tables->isOpen())
        return {};
    const bool text = kind == KindText;
    Element element;
    element.id = newElementId(*m_tables);
    // An ID of 0 means every ID is taken; only this case emits mapFull(), while the other failures
    // return "" quietly.
    if (element.id == 0) {
        Q_EMIT mapFull();
        return {};
    }
    element.jmeno = newElementName(text);
    // The nearest free spot to the visible top-left, so new elements never cover each other.
    FreeSpots spots(m_canvas->elementBoxes());
    const QPoint place = spots.nearestTo(palettePlacement(view()), m_canvas->visibleRightEdge());
    element.x = place.x();
    element.y = place.y();
    element.prvek = kind;
    // A text gets the hostname "Text" and the caption mode CaptionText; every other kind starts
    // with an empty hostname and its caption above.
    element.hostname = text ? QStringLiteral("Text") : QString();
    element.nadpis = text ? CaptionText : CaptionAbove;
    element.show = true;
    // The place was computed, not chosen by the user, unlike the position moveElement() stores.
    element.presnapoloha = false;
    if (!m_tables->appendElement(element))
        return {};
    // The journal records the addition only after the tables stored it, so an undo never takes
    // back an element that was never written.
    if (m_journal)
        m_journal->recordElementAdded(element.id);
    Q_EMIT mapEdited();
    redrawMap();
    return element.jmeno;
}

void MapView::undo()
{
    if (!m_tables || !m_journal || !m_journal->canUndo())
        return;
    const UndoOutcome outcome = m_journal->undoNewest(*m_tables);
    // The selection is dropped when the undone addition removed the selected element, so the
    // canvas does not keep a name that no longer exists.
    if (!outcome.removedName.isEmpty() && outcome.removedName == m_canvas->selectedName())
        m_canvas->clearSelection();
    redrawMap();
}

bool MapView::deleteElement(const QString &jmeno)
{
    if (!m_tables || !m_tables->elementByName(jmeno))
        return false;
    // The journal reads the record, so it goes first; a failed delete takes its entry back out of the way.
    UndoJournal entry;
    // A delete that removed no record returns false; the temporary journal and its entry are then
    // discarded, and the real journal stays untouched.
    if (!entry.recordElementDeleted(*m_tables, jmeno) || m_tables->deleteElement(jmeno) == 0)
        return false;
    if (m_journal)
        m_journal->append(entry.entries().constLast());
    if (m_canvas->selectedName() == jmeno)
        m_canvas->clearSelection();
    Q_EMIT mapEdited();
    redrawMap();
    return true;
}

bool MapView::moveElement(const QString &jmeno, const QPoint &position)
{
    if (!m_tables)
        return false;
    std::optional<Element> record = m_tables->elementByName(jmeno);
    // A position equal to the stored one counts as no move: nothing is written or journalled, and
    // the caller does not mark the map edited.
    if (!record || (record->x == position.x() && record->y == position.y()))
        return false;
    const Element before = *record;
    record->x = position.x();
    record->y = position.y();
    // The user chose this place: nothing may place the element anew, not even a redraw after a crash.
    record->presnapoloha = true;
    if (!m_tables->updateElement(*record))
        return false;
    // The journal keeps the record as it was before the move, so an undo can restore the old
    // position.
    if (m_journal)
        m_journal->recordElementMoved(before);
    return true;
}

void MapView::dropElement(const QString &jmeno, const QPoint &dropPoint)
{
    // Only a drop that moves the element is an edit; a plain click or a refused drop leaves the title clean.
    if (const std::optional<QPoint> position = dropPosition(view(), dropPoint)) {
        if (moveElement(jmeno, *position))
            Q_EMIT mapEdited();
    }
    // The map is redrawn in every case, also when the drop was refused or moved nothing.
    redrawMap();
}

void MapView::nudgeElement(const QString &jmeno, const QPoint &delta)
{
    // A zero delta or closed tables leave the map unchanged; the new position is computed from the
    // stored one, not from the canvas.
    if (!delta.isNull() && m_tables) {
        if (const std::optional<Element> record = m_tables->elementByName(jmeno)) {
            if (moveElement(jmeno, nudgedPosition(QPoint(record->x, record->y), delta)))
                Q_EMIT mapEdited();
        }
    }
    redrawMap();
}

void MapView::scrollBy(const QPoint &steps)
{
    if (steps.isNull())
        return;
    ViewState view = m_canvas->view();
    {
        // One redraw for both bars, not one per bar.
        const QSignalBlocker blockX(m_scrollBar1);
        const QSignalBlocker blockY(m_scrollBar2);
        // The bars clamp each value to their range, e.g. scrollX 0 with a step of -1 stays 0.
        m_scrollBar1->setValue(view.scrollX + steps.x());
        m_scrollBar2->setValue(view.scrollY + steps.y());
    }
    // When clamping left both positions where they were, there is nothing to redraw.
    if (m_scrollBar1->value() == view.scrollX && m_scrollBar2->value() == view.scrollY)
        return;
    view.scrollX = m_scrollBar1->value();
    view.scrollY = m_scrollBar2->value();
    setViewState(view);
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The children are placed first, because the range uses the canvas's new width and height.
    layoutChildren();
    updateScrollRange();
}

void MapView::layoutChildren()
{
    // The canvas fills the area left of the vertical bar and above the horizontal one; qMax keeps
    // the sizes at zero when the widget is smaller than the bars.
    const int barWidth = m_scrollBar2->sizeHint().width();
    const int barHeight = m_scrollBar1->sizeHint().height();
    const int mapWidth = qMax(0, width() - barWidth);
    const int mapHeight = qMax(0, height() - barHeight);
    const int paletteWidth = view().paletteWidth();
    m_canvas->setGeometry(0, 0, mapWidth, mapHeight);
    // The palette spans the whole height and is raised so it lies over the canvas's left edge,
    // while the horizontal bar starts right of the width the view gives for the palette.
    m_palette->setGeometry(0, 0, PaletteWidth, height());
    m_palette->raise();
    m_scrollBar1->setGeometry(paletteWidth, mapHeight, qMax(0, mapWidth - paletteWidth), barHeight);
    m_scrollBar2->setGeometry(mapWidth, 0, barWidth, mapHeight);
}

} // namespace velmora
