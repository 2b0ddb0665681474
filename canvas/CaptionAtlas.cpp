#include "canvas/CaptionAtlas.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <utility>

#include <cstring>

namespace velmora {

namespace {

// Pages are this wide and hold at most this many lines of captions; a page starts with one line and doubles its
// height when full, so a small map or a zoom barely used costs one short strip.
constexpr int PageWidth = 1024;
constexpr int MaxPageLines = 16;
// About what a shaped caption waiting to be rendered holds: its glyph run, and a glyph and a place per letter.
constexpr qint64 ShapedBytes = 160;
constexpr qint64 ShapedBytesPerLetter = 24;

} // namespace

CaptionAtlas::CaptionAtlas(const QFont &font, QImage::Format format) : m_font(font), m_metrics(font)
{
    if (format != QImage::Format_Invalid) {
        m_format = format;
        return;
    }
    // Pages in the premultiplied format that windows and their images are painted in are copied out without a
    // conversion per pixel (pages of one byte per pixel took four times as long to paint from, and longer to
    // render into), but that format keeps no coloured sub-pixel smoothing: it is used when this font renders
    // captions in grey alone.
    const QString sample = QStringLiteral("sw-01 10.0.0.1 Wg");
    QImage probe(measure(sample), QImage::Format_RGB32);
    probe.fill(Qt::white);
    QPainter painter(&probe);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(0, m_metrics.ascent(), sample);
    painter.end();
    bool grey = true;
    for (int y = 0; grey && y < probe.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; grey && x < probe.width(); ++x)
            grey = qRed(line[x]) == qGreen(line[x]) && qGreen(line[x]) == qBlue(line[x]);
    }
    m_format = grey ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QSize CaptionAtlas::measure(const QString &text) const
{
    return QSize(qMax(1, m_metrics.horizontalAdvance(text)), m_metrics.height());
}

int CaptionAtlas::slot(const QString &text)
{
    const auto found = m_slots.constFind(text);
    if (found != m_slots.cend())
        return *found;
    Entry entry;
    // Host names and addresses are plain ASCII: their text is shaped once, for both its width and its glyphs.
    // Anything else (other scripts, control characters) is measured and later drawn as drawText() does it.
    const bool plain =
        !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u' ' && c <= u'~'; });
    if (plain) {
        QTextLayout layout(text, m_font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        entry.rect = QRect(0, 0, qMax(1, qRound(line.horizontalAdvance())), m_metrics.height());
        entry.glyphs = line.glyphRuns();
        entry.ascent = line.ascent();
        entry.glyphBytes = ShapedBytes + ShapedBytesPerLetter * text.size();
        m_bytes += entry.glyphBytes;
    } else {
        entry.rect = QRect(QPoint(0, 0), measure(text));
    }
    entry.text = text;
    const int index = int(m_entries.size());
    m_entries.push_back(std::move(entry));
    m_slots.insert(text, index);
    return index;
}

void CaptionAtlas::render(Entry &entry)
{
    QPoint at;
    reserve(entry.rect.width(), &entry.page, &at);
    entry.rect.moveTopLeft(at);
    // The clip keeps a glyph that reaches past its advance off the neighbouring caption, as the edge of an image
    // of its own would.
    QPainter painter(&m_pages[size_t(entry.page)]);
    painter.setClipRect(entry.rect);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    if (entry.glyphs.isEmpty()) {
        painter.drawText(at.x(), at.y() + m_metrics.ascent(), entry.text);
    } else {
        // The glyphs' places hold the line's ascent; the baseline lands where drawText() puts it.
        const QPointF origin(at.x(), at.y() + m_metrics.ascent() - entry.ascent);
        for (const QGlyphRun &run : std::as_const(entry.glyphs))
            painter.drawGlyphRun(origin, run);
    }
    painter.end();
    entry.text = QString();
    entry.glyphs = QList<QGlyphRun>();
    m_bytes -= std::exchange(entry.glyphBytes, 0);
}

void CaptionAtlas::reserve(int width, int *page, QPoint *at)
{
    const int line = m_metrics.height();
    const auto newPage = [&](int pageWidth) {
        QImage image(pageWidth, line, m_format);
        image.fill(Qt::white);
        m_bytes += image.sizeInBytes();
        m_pages.push_back(image);
        return int(m_pages.size()) - 1;
    };
    if (width > PageWidth) {
        // A caption wider than a page gets one of its own.
        *page = newPage(width);
        *at = QPoint(0, 0);
        return;
    }
    if (m_openPage >= 0 && m_free.x() + width > PageWidth) {
        m_free = QPoint(0, m_free.y() + line);
        QImage &open = m_pages[size_t(m_openPage)];
        if (m_free.y() >= MaxPageLines * line) {
            m_openPage = -1;
        } else if (m_free.y() + line > open.height()) {
            const int lines = qMin(MaxPageLines, 2 * (open.height() / line));
            QImage grown(PageWidth, lines * line, m_format);
            grown.fill(Qt::white);
            for (int y = 0; y < open.height(); ++y)
                std::memcpy(grown.scanLine(y), open.constScanLine(y), size_t(open.bytesPerLine()));
            m_bytes += grown.sizeInBytes() - open.sizeInBytes();
            open = grown;
        }
    }
    if (m_openPage < 0) {
        m_openPage = newPage(PageWidth);
        m_free = QPoint(0, 0);
    }
    *page = m_openPage;
    *at = m_free;
    m_free.rx() += width;
}

void CaptionAtlas::paint(QPainter &painter, const QPoint &at, int slot)
{
    Entry &entry = m_entries[size_t(slot)];
    if (entry.page < 0)
        render(entry);
    painter.drawImage(at, m_pages[size_t(entry.page)], entry.rect);
}

} // namespace velmora
