#include "canvas/CaptionAtlas.h"

#include <QPainter>

#include <cstring>

namespace velmora {

namespace {

// Pages are this wide and hold at most this many lines of captions; a page starts with one line and doubles its
// height when full, so a small map or a zoom barely used costs one short strip.
constexpr int PageWidth = 1024;
constexpr int MaxPageLines = 16;

} // namespace

CaptionAtlas::CaptionAtlas(const QFont &font) : m_font(font), m_metrics(font) {}

QSize CaptionAtlas::measure(const QString &text) const
{
    return QSize(qMax(1, m_metrics.horizontalAdvance(text)), m_metrics.height());
}

int CaptionAtlas::slot(const QString &text)
{
    const auto found = m_slots.constFind(text);
    if (found != m_slots.cend())
        return *found;
    const QSize size = measure(text);
    Entry entry;
    QPoint at;
    reserve(size.width(), &entry.page, &at);
    entry.rect = QRect(at, size);
    // The clip keeps a glyph that reaches past its advance off the neighbouring caption, as the edge of an image
    // of its own would.
    QPainter painter(&m_pages[size_t(entry.page)]);
    painter.setClipRect(entry.rect);
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(at.x(), at.y() + m_metrics.ascent(), text);
    painter.end();
    const int index = int(m_entries.size());
    m_entries.push_back(entry);
    m_slots.insert(text, index);
    return index;
}

void CaptionAtlas::reserve(int width, int *page, QPoint *at)
{
    const int line = m_metrics.height();
    const auto newPage = [&](int pageWidth) {
        QImage image(pageWidth, line, QImage::Format_RGB32);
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
            QImage grown(PageWidth, lines * line, QImage::Format_RGB32);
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

void CaptionAtlas::paint(QPainter &painter, const QPoint &at, int slot) const
{
    const Entry &entry = m_entries[size_t(slot)];
    painter.drawImage(at, m_pages[size_t(entry.page)], entry.rect);
}

} // namespace velmora
