/*
 * An application-wide event filter that forwards arrow and Delete key events and wheel events from
 * widgets of the scope's window to the map widget. Text editors, the map itself, menu bars and
 * widgets in other windows keep their own input. Forwarded events are consumed, so the original
 * target never sees them.
 */
#include "canvas/WindowInputPreview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

namespace velmora {

namespace {

bool isMapKey(const QKeyEvent *event)
{
    // The keypad modifier alone is allowed, so keypad arrows count as map keys.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false; // shortcuts with Ctrl, Alt or Shift stay with their owners
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

bool editsText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    // Every spin box counts as editing, read-only or not.
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

WindowInputPreview::WindowInputPreview(QWidget *scope, QWidget *map) : QObject(scope), m_scope(scope), m_map(map)
{
    // The filter sees events for every object in the application; as a child of scope it lives
    // only as long as the scope.
    qApp->installEventFilter(this);
}

bool WindowInputPreview::belongsToWindow(QObject *watched) const
{
    // The map is excluded because sendEvent() passes through application event filters again, so
    // forwarded events would otherwise loop. A null scope or map turns forwarding off.
    if (!m_scope || !m_map || watched == m_map || !watched->isWidgetType() || qobject_cast<QMenuBar *>(watched))
        return false;
    // An open list or menu is a window of its own, and so is every dialog: their input stays theirs.
    return static_cast<QWidget *>(watched)->window() == m_scope->window();
}

bool WindowInputPreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!isMapKey(static_cast<QKeyEvent *>(event)) || !belongsToWindow(watched) ||
            editsText(static_cast<QWidget *>(watched)))
            return false;
        QCoreApplication::sendEvent(m_map, event);
        return true;
    case QEvent::Wheel:
        // Wheel events are forwarded even from editors.
        if (!belongsToWindow(watched))
            return false;
        QCoreApplication::sendEvent(m_map, event);
        return true;
    default:
        return false;
    }
}

} // namespace velmora
