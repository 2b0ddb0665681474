#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace velmora {

// Captions of one font rendered once, black text on opaque white, side by side in a few shared images. A
// caption is then one copy out of a shared image: thousands of them paint without an image or a lookup each.
class CaptionAtlas
{
public:
    // Pages of the given format, or without one of the fastest format to paint from that keeps the font's
    // rendering exactly.
    explicit CaptionAtlas(const QFont &font, QImage::Format format = QImage::Format_Invalid);

    // The caption's place in the atlas, measured when first asked for and rendered when first painted (captions
    // that are placed but then left out or fall outside the window cost no rendering); the same text gives the
    // same slot.
    int slot(const QString &text);
    // The caption's size as it is painted: its advance (at least 1 pixel) by the font's height.
    QSize size(int slot) const { return m_entries[size_t(slot)].rect.size(); }
    // The same size without rendering the caption.
    QSize measure(const QString &text) const;
    void paint(QPainter &painter, const QPoint &at, int slot);
    // The memory the atlas holds: its pages and the shaped captions not rendered yet.
    qint64 bytes() const { return m_bytes; }
    const QFont &font() const { return m_font; }
    const QFontMetrics &metrics() const { return m_metrics; }
    QImage::Format format() const { return m_format; }

private:
    // Room for a caption of this width, on a new or grown page when the last one is full.
    void reserve(int width, int *page, QPoint *at);
    struct Entry
    {
        int page = -1;           // none until rendered
        QRect rect;              // pixels of the page; only its size until rendered
        QString text;            // kept until rendered
        QList<QGlyphRun> glyphs; // the shaped text, kept until rendered; empty when drawn as text
        qreal ascent = 0;
        qint64 glyphBytes = 0; // counted in bytes() until rendered
    };
    void render(Entry &entry);

    QFont m_font;
    QFontMetrics m_metrics;
    QImage::Format m_format = QImage::Format_RGB32;
    QHash<QString, int> m_slots;
    std::vector<Entry> m_entries;
    std::vector<QImage> m_pages;
    int m_openPage = -1; // the page that still takes captions, and its free spot
    QPoint m_free;
    qint64 m_bytes = 0;
};

} // namespace velmora
