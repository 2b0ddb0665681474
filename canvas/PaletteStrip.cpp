/*
 * Builds the fixed-width element palette: a shaded background, a group selector, six caption slots
 * and thirteen picture labels read from the program folder. Choosing a group shows only that
 * group's pictures and fills the captions, and a left-button release inside a visible picture
 * emits elementRequested() with its kind code. setLanguage() refills the group names, shrinks
 * their font until the longest fits and shows the first group, while the tooltips come from the
 * translation catalogue and are renewed on a LanguageChange event.
 */
#include "canvas/PaletteStrip.h"

#include "canvas/ElementPictures.h"
#include "model/MapRecords.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace velmora {

namespace {

// Width in pixels of the strip; the background, the group selector, the captions and the room for
// group names all use it.
constexpr int StripWidth = 100;

} // namespace

PaletteStrip::PaletteStrip(const QString &programDir, QWidget *parent) : QWidget(parent)
{
    setFixedWidth(StripWidth);

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("Shape1"));
    m_background->setAutoFillBackground(true);
    QPalette shade = m_background->palette();
    shade.setColor(QPalette::Window, QColor(0xE8, 0xEC, 0xF0));
    m_background->setPalette(shade);

    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("ComboBox1"));
    m_groups->setGeometry(0, 0, StripWidth, 21);
    connect(m_groups, &QComboBox::currentTextChanged, this, [this] { showGroup(); });
    connect(m_groups, &QComboBox::activated, this, &PaletteStrip::groupChosen);

    QFont bold = font();
    bold.setBold(true);
    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto *caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("Label%1").arg(slot));
        // Slot 1's caption lies at y 40 and slot 6's at y 640; each picture lies 30 pixels below
        // its caption.
        caption->setGeometry(0, 40 + 120 * (slot - 1), StripWidth, 21);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(bold);
        m_captions.append(caption);
    }

    const QDir folder(programDir);
    for (int number = 1; number <= PictureCount; ++number) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image%1").arg(number));
        // Pictures 1 to 12 cycle through the six slots (7 goes to slot 1, 12 to slot 6) and
        // picture 13, the text tool, takes slot 1, so several pictures share each place and only
        // showGroup() keeps one visible per slot.
        const int slot = number == PictureCount ? 1 : (number - 1) % SlotCount + 1;
        picture->setGeometry(8, 70 + 120 * (slot - 1), 70, 70);
        picture->setScaledContents(true);
        picture->setCursor(Qt::PointingHandCursor);
        const QString file =
            number == PictureCount ? QStringLiteral("img/text.bmp") : kindPictureFile(pictureKind(number));
        const QPixmap pixmap(folder.filePath(file));
        // A picture file that cannot be read leaves a framed empty box, which still shows the
        // place and still takes clicks.
        if (pixmap.isNull())
            picture->setFrameShape(QFrame::Box);
        else
            picture->setPixmap(pixmap);
        // The filter routes the label's mouse events to eventFilter(), which turns a click into a
        // request.
        picture->installEventFilter(this);
        m_pictures.append(picture);
    }
    retranslateHints();
    // The first call fills the selector in the default language, "cz".
    setLanguage(m_language);
}

void PaletteStrip::retranslateHints()
{
    // Entry i is the tooltip of picture i + 1; the text tool's picture gets an empty one.
    const QStringList hints = {tr("Router"), tr("Switch"),  tr("AP"),     tr("Firewall"), tr("Modem"),
                               tr("Cloud"),  tr("PC"),      tr("Server"), tr("NAS"),      tr("tiskárna"),
                               tr("kamera"), tr("telefon"), QString()};
    for (int number = 1; number <= PictureCount; ++number)
        m_pictures.at(number - 1)->setToolTip(hints.at(number - 1));
}

void PaletteStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The hints come from the catalogue; the group names and captions follow setLanguage().
    if (event->type() == QEvent::LanguageChange)
        retranslateHints();
}

int PaletteStrip::pictureKind(int number)
{
    // Pictures 1 to 12 map to kinds 10 to 120, e.g. 7 gives 70; any other number, 13 included,
    // gives KindText.
    return number >= 1 && number <= 12 ? number * 10 : KindText;
}

void PaletteStrip::setLanguage(const QString &languageCode)
{
    m_language = languageCode;
    const bool english = languageCode == QLatin1String("en");
    // Clearing and refilling would emit currentTextChanged and run showGroup() several times;
    // blocked, it runs once at the end with the first group.
    const QSignalBlocker blocker(m_groups);
    m_groups->clear();
    if (english)
        m_groups->addItems(
            {QStringLiteral("Network devices"), QStringLiteral("End devices"), QStringLiteral("Other devices")});
    else
        m_groups->addItems(
            {QStringLiteral("Síťové prvky"), QStringLiteral("Koncové prvky"), QStringLiteral("Ostatní")});
    m_groups->setCurrentIndex(0);
    fitGroupNames();
    showGroup();
}

static int groupNameRoom(const QComboBox *groups)
{
    // The width the style leaves for the text beside the arrow of a StripWidth-wide selector,
    // which is the room a group name has.
    QStyleOptionComboBox option;
    option.initFrom(groups);
    option.rect = QRect(0, 0, StripWidth, groups->height());
    return groups->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, groups).width();
}

void PaletteStrip::fitGroupNames()
{
    // Every group name shows whole in the strip's width: the list's font steps down until the longest fits,
    // and the open list is as wide as its longest name.
    QFont names = font();
    const auto longest = [this](const QFont &candidate) {
        int widest = 0;
        for (int i = 0; i < m_groups->count(); ++i)
            widest = qMax(widest, QFontMetrics(candidate).horizontalAdvance(m_groups->itemText(i)));
        return widest;
    };
    // The font shrinks by half a point until the longest name fits, stopping at 6 points even if
    // it still does not; a font sized in pixels reports -1 points and stays as it is.
    while (longest(names) > groupNameRoom(m_groups) && names.pointSizeF() > 6)
        names.setPointSizeF(names.pointSizeF() - 0.5);
    m_groups->setFont(names);
    // The open list is made at least as wide as its widest name plus the frame on both sides.
    m_groups->view()->setMinimumWidth(m_groups->view()->sizeHintForColumn(0) + 2 * m_groups->view()->frameWidth());
}

void PaletteStrip::setCaptions(const QStringList &captions)
{
    // value() gives an empty string past the list's end, so a group with one caption blanks the
    // other five slots.
    for (int slot = 0; slot < SlotCount; ++slot)
        m_captions.at(slot)->setText(captions.value(slot));
}

void PaletteStrip::showGroup()
{
    const QString group = m_groups->currentText();
    const bool english = m_language == QLatin1String("en");
    int first = 0;
    int last = -1;
    // The group is recognised by its name in either language; first and last are the picture
    // numbers it shows.
    if (group == QStringLiteral("Síťové prvky") || group == QStringLiteral("Network devices")) {
        first = 1;
        last = 6;
        setCaptions({QStringLiteral("Router"), QStringLiteral("Switch"), QStringLiteral("AP"),
                     QStringLiteral("Firewall"), QStringLiteral("Modem"), QStringLiteral("Cloud")});
    } else if (group == QStringLiteral("Koncové prvky") || group == QStringLiteral("End devices")) {
        first = 7;
        last = 12;
        if (english)
            setCaptions({QStringLiteral("PC"), QStringLiteral("Server"), QStringLiteral("NAS"),
                         QStringLiteral("Printer"), QStringLiteral("Camera"), QStringLiteral("Phone")});
        else
            setCaptions({QStringLiteral("PC"), QStringLiteral("Server"), QStringLiteral("NAS"),
                         QStringLiteral("Tiskárna"), QStringLiteral("Kamera"), QStringLiteral("Telefon")});
    } else if (group == QStringLiteral("Ostatní") || group == QStringLiteral("Other devices")) {
        // The other group shows only picture 13, the text tool, in slot 1.
        first = last = 13;
        setCaptions({english ? QStringLiteral("Note") : QStringLiteral("Text")});
    } else {
        // An unknown name, such as the empty text while the list is cleared, leaves the pictures
        // as they are.
        return;
    }
    for (int number = 1; number <= PictureCount; ++number)
        m_pictures.at(number - 1)->setVisible(number >= first && number <= last);
}

void PaletteStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The background always covers the strip's full height.
    m_background->setGeometry(0, 0, StripWidth, height());
}

bool PaletteStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // indexOf() returns -1 for an object that is not a picture, which gives number 0 and is
        // ignored.
        const int number = int(m_pictures.indexOf(qobject_cast<QLabel *>(watched))) + 1;
        if (number > 0 && mouse->button() == Qt::LeftButton &&
            static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            Q_EMIT elementRequested(pictureKind(number));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
