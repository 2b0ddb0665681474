/*
 * Shows a single line of text in a dialog with an OK button. The line sits in a fixed-width,
 * unwrapped, selectable label inside a scroll area that scrolls only sideways. The constructor
 * then sizes the scroll area from the text's size hint and the screen width.
 */
#include "automation/windows/PortLineDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace velmora {

PortLineDialog::PortLineDialog(const QString &line, QWidget *parent)
    : QDialog(parent), m_line(new QLabel(line)), m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("portLineDialog"));
    setWindowTitle(QApplication::applicationName());
    m_line->setObjectName(QStringLiteral("portLine"));
    m_line->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // PlainText shows characters such as < and & as they are, instead of reading them as markup.
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(false);
    m_line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_line->setContentsMargins(4, 4, 4, 4);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(m_line);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    layout->addWidget(buttons);

    // Room for the whole line where the screen allows it; a scroll bar below the text where it does not.
    const QSize text = m_line->sizeHint();
    // With no parent, the primary screen is used. With no screen at all, the cap is the text width
    // itself.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QMargins margins = layout->contentsMargins();
    // This is the widest the scroll area may get: the available screen width minus the layout's
    // side margins and 40 more.
    const int widest =
        screen ? screen->availableGeometry().width() - margins.left() - margins.right() - 40 : text.width();
    // Example: with text 900 wide and widest 1858, the minimum is 900; with text 3000 wide, it is
    // 1858 and the text scrolls. The cap is never below 200.
    m_scroll->setMinimumWidth(qMin(text.width(), qMax(widest, 200)));
    // The horizontal scroll bar's height is added so that, when it appears, it does not cover the
    // text; the vertical bar is always off.
    m_scroll->setMinimumHeight(text.height() + m_scroll->horizontalScrollBar()->sizeHint().height());
    adjustSize();
}

} // namespace velmora
