// The canvas's input: mouse, wheel and keys, the drag of an element and the tooltips.
#include "canvas/MapCanvas.h"
#include "dialogs/ElementLinkSummary.h"
#include "model/MapTables.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

namespace velmora {

namespace {

std::optional<ArrowKey> arrowKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Right:
        return ArrowKey::Right;
    case Qt::Key_Down:
        return ArrowKey::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

void MapCanvas::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        Q_EMIT wheelZoomRequested(delta > 0, event->position().toPoint());
    event->accept();
}

QString MapCanvas::itemToolTip(const QString &name) const
{
    if (!m_tables || !m_tables->isOpen() || !hasItem(name))
        return {};
    QString summary = elementLinkSummary(*m_tables, name);
    summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (summary.endsWith(u'\n'))
        summary.chop(1);
    return summary;
}

bool MapCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString name = itemAt(help->pos());
        const QString tip = name.isEmpty() ? linkToolTipAt(help->pos()) : itemToolTip(name);
        // Off an item the tip belongs to the few pixels around the line that was pointed at.
        const QRect owner = name.isEmpty() ? QRect(help->pos() - QPoint(4, 4), QSize(9, 9)) : itemRect(name);
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            // Both tips quote host names and interface names: shown as plain text, never as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap), this, owner);
        return true;
    }
    return QWidget::event(event);
}

bool MapCanvas::acceptsDrop(const QPoint &point) const
{
    // Only the empty canvas right of the palette takes a drop; an element, itself included, refuses it.
    return rect().contains(point) && point.x() >= m_view.paletteWidth() && itemAt(point).isEmpty();
}

QRect MapCanvas::dragGhostRect() const
{
    const auto found = m_indexByName.constFind(m_dragName);
    if (!m_dragPoint || found == m_indexByName.cend())
        return {};
    // The drop centres the element's 70 x 70 box on the mouse, so the copy is drawn there too.
    const int half = S35(m_view.zoom);
    return QRect(*m_dragPoint - QPoint(half, half), rectOf(m_items.at(*found)).size());
}

void MapCanvas::endDrag(const QPoint &dropPoint)
{
    const QString name = m_dragName;
    update(dragGhostRect());
    m_dragPoint.reset();
    m_dragName.clear();
    unsetCursor();
    Q_EMIT elementDropped(name, dropPoint);
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    const QString name = itemAt(point);
    if (!name.isEmpty()) {
        if (event->button() != Qt::LeftButton)
            return;
        if (!m_dragName.isEmpty())
            endDrag(point);
        setSelectedName(name);
        // The drag starts on the press: no movement threshold.
        m_dragName = name;
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (event->button() == Qt::LeftButton)
        clearSelection();
    m_surfacePress = point;
    m_surfaceButton = event->button();
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragName.isEmpty()) {
        setCursor(acceptsDrop(point) ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        // A translucent copy follows the mouse; the element itself stays put until the drop.
        const QRect before = dragGhostRect();
        m_dragPoint = point;
        update(before.united(dragGhostRect()));
    }
    Q_EMIT mouseMovedTo(point);
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragName.isEmpty() && event->button() == Qt::LeftButton) {
        endDrag(acceptsDrop(point) ? point : QPoint());
        return;
    }
    if (m_surfacePress && event->button() == m_surfaceButton) {
        const QPoint press = *m_surfacePress;
        m_surfacePress.reset();
        Q_EMIT surfacePressReleased(press, point);
    }
}

void MapCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QString name = itemAt(event->position().toPoint());
    if (name.isEmpty() || event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    // The dialog edits the selected element, whatever came before the double click.
    setSelectedName(name);
    Q_EMIT elementDoubleClicked(name);
}

void MapCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    const QString name = itemAt(event->pos());
    const auto found = m_indexByName.constFind(name);
    if (found == m_indexByName.constEnd() || m_items.at(*found).element.isText())
        return;
    Q_EMIT contextMenuRequested(name, event->globalPos());
}

void MapCanvas::keyPressEvent(QKeyEvent *event)
{
    if (const std::optional<ArrowKey> arrow = arrowKeyOf(event->key())) {
        // Held keys repeat: every press counts and shows at once; the record moves by all of them when the key
        // is let go.
        m_arrowCounts.press(*arrow);
        if (selectionActive())
            updateNudgePreview();
        return;
    }
    if (event->key() == Qt::Key_Escape && !m_dragName.isEmpty()) {
        endDrag(QPoint());
        return;
    }
    if (event->key() == Qt::Key_Delete)
        return;
    QWidget::keyPressEvent(event);
}

void MapCanvas::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    if (const std::optional<ArrowKey> arrow = arrowKeyOf(event->key())) {
        if (!selectionActive()) {
            m_arrowCounts.reset(*arrow);
            Q_EMIT scrollStepRequested(arrowScrollStep(*arrow));
            return;
        }
        const auto found = m_indexByName.constFind(m_selectedName);
        const QRect resting = found == m_indexByName.cend() ? QRect() : restingRect(m_items.at(*found));
        const ArrowMove move = arrowMove(*arrow, m_arrowCounts.count(*arrow), resting, size(), m_view);
        if (move.accepted)
            m_arrowCounts.reset(*arrow);
        // The preview of this key ends as its move reaches the record; the redraw that follows places the item.
        m_nudgePreview = QPoint();
        updateNudgePreview();
        placeItems();
        Q_EMIT elementNudged(m_selectedName, move.delta);
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        if (selectionActive())
            Q_EMIT deleteRequested(m_selectedName);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace velmora
