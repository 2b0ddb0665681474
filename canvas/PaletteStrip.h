#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;

namespace velmora {

// The element palette at the left edge: a group selector and up to six pictures with captions. Clicking a
// picture asks for a new element of its kind (KindText for the text tool).
class PaletteStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PictureCount = 13;
    static constexpr int SlotCount = 6;

    explicit PaletteStrip(const QString &programDir, QWidget *parent = nullptr);

    // Refills the group selector in the language ("cz" or "en") and shows the first group.
    void setLanguage(const QString &languageCode);
    QString language() const { return m_language; }

    // Kind code of palette picture Image<number> (1..13).
    static int pictureKind(int number);

    QComboBox *groupSelector() const { return m_groups; }
    QLabel *picture(int number) const { return m_pictures.at(number - 1); }
    QLabel *caption(int slot) const { return m_captions.at(slot - 1); }

Q_SIGNALS:
    void elementRequested(int kind);
    // The user picked a group; the map takes the keyboard back so the arrow keys move the selection again.
    void groupChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showGroup();
    void retranslateHints();
    void fitGroupNames();
    void setCaptions(const QStringList &captions);

    QString m_language = QStringLiteral("cz");
    QWidget *m_background = nullptr;
    QComboBox *m_groups = nullptr;
    QList<QLabel *> m_pictures;
    QList<QLabel *> m_captions;
};

} // namespace velmora
