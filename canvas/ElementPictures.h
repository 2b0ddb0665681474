#pragma once

#include <QHash>
#include <QImage>
#include <QString>

namespace velmora {

// Picture file of a device kind relative to the program folder ("img/router.bmp"); empty for texts and unknown kinds.
QString kindPictureFile(int prvek);

// Decoded element pictures, white keyed out and scaled to the on-screen size, kept per file and size so that a
// redraw of thousands of elements decodes each picture once.
class PictureCache
{
public:
    explicit PictureCache(const QString &programDir);

    // The picture scaled to size x size, transparent where the file is white; null when the file is unreadable.
    QImage scaled(const QString &relativePath, int size);
    // The picture opaque on white with the selection frame, scaled to size x size.
    QImage framed(const QString &relativePath, int size);
    QString programDir() const { return m_programDir; }

private:
    QImage source(const QString &relativePath);
    // The picture at its own size, transparent where the file is white; kept, as every new zoom scales it again.
    QImage transparentSource(const QString &relativePath);

    QString m_programDir;
    QHash<QString, QImage> m_sources;
    QHash<QString, QImage> m_transparent;
    QHash<QString, QImage> m_scaled;
};

} // namespace velmora
