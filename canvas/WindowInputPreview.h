#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmora {

// The main window sees the map's keys and the wheel before its controls: arrow keys and Delete act on the map
// whichever control of the window has the focus (unless a text is being edited there), and the wheel zooms
// wherever it turns over the window. Popups such as an open list and other windows keep their own input.
class WindowInputPreview : public QObject
{
public:
    // map receives the keys and wheel turns; scope is any widget of the window whose input is previewed.
    WindowInputPreview(QWidget *scope, QWidget *map);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *watched) const;

    QPointer<QWidget> m_scope;
    QPointer<QWidget> m_map;
};

// True for a widget in which typing edits a text, where the arrow keys and Delete keep their usual meaning.
bool editsText(const QWidget *widget);

} // namespace velmora
