/*
 * Gives a QPainter a device of a chosen size on which nothing is drawn. Instead, its engine keeps
 * the target rectangle of each image drawn. RecordingDevice returns its own RecordingEngine from
 * paintEngine(). That engine accepts begin and end, ignores state, pixmaps, text and polygons, and
 * appends the rounded rectangle of each drawImage call to images. The list is never cleared here,
 * so it keeps growing across paintings on the same device.
 */
#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRect>

// A paint device that keeps where pictures were drawn and draws nothing: the captions and element pictures of a
// painting, by their rectangles.
class RecordingEngine : public QPaintEngine
{
public:
    // Claims every feature, so QPainter hands drawing to this engine rather than emulating
    // features itself.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &rect, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        // toRect rounds the floating rectangle to whole pixels.
        images.append(rect.toRect());
    }
    void drawTextItem(const QPointF &, const QTextItem &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    // The User type marks a custom engine to Qt.
    Type type() const override { return QPaintEngine::User; }
    QList<QRect> images;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size) : m_size(size) {}
    // The engine is mutable because paintEngine() is const. Every painter on this device therefore
    // shares one engine and one images list.
    QPaintEngine *paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    // Reports the size given at construction, 96 dpi on both axes, 32-bit depth and a device pixel
    // ratio of 1.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled ratio is the ratio 1 times Qt's fixed scale factor.
            return int(devicePixelRatioFScale());
        default:
            // All other metrics are reported as zero.
            return 0;
        }
    }

private:
    QSize m_size;
};

