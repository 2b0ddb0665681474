#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

namespace velmora {

// One line of a device's answer shown as the device wrote it: in a fixed-width font and never wrapped, so that
// its columns line up as on the device's console. The window is as wide as the line where the screen allows;
// a longer line scrolls sideways.
class PortLineDialog : public QDialog
{
    Q_OBJECT
public:
    PortLineDialog(const QString &line, QWidget *parent);

    QLabel *lineLabel() const { return m_line; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QLabel *m_line;
    QScrollArea *m_scroll;
};

} // namespace velmora
