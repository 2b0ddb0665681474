#include "app/MessageBoxTitles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>

namespace velmora {

namespace {

// Room beside the title for the window icon and the close, minimise and maximise buttons of usual decorations.
constexpr int TitleBarControls = 150;

const char StrutName[] = "titleWidthStrut";

class TitleFit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The box sizes itself from its layout while it is being shown, so the strut is in place before that.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                widen(box);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void widen(QMessageBox *box)
    {
        auto *grid = qobject_cast<QGridLayout *>(box->layout());
        if (!grid)
            return;
        auto *strut = box->findChild<QWidget *>(QLatin1String(StrutName), Qt::FindDirectChildrenOnly);
        if (!strut) {
            strut = new QWidget(box);
            strut->setObjectName(QLatin1String(StrutName));
            strut->setFixedHeight(0);
        }
        // The box builds its layout anew when its parts change.
        if (grid->indexOf(strut) < 0)
            grid->addWidget(strut, grid->rowCount(), 0, 1, grid->columnCount());
        strut->setMinimumWidth(messageBoxTitleWidth(box->windowTitle()));
    }
};

} // namespace

int messageBoxTitleWidth(const QString &title)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true); // most decorations draw the title bold
    return QFontMetrics(titleFont).horizontalAdvance(title) + TitleBarControls;
}

void keepMessageBoxTitlesWhole()
{
    static QPointer<TitleFit> installed;
    if (installed || !qApp)
        return;
    installed = new TitleFit(qApp);
    qApp->installEventFilter(installed);
}

} // namespace velmora
