#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QString>

class QIODevice;
class QNetworkReply;

namespace velmora {

// One GET from the update server that may bring at most a given number of bytes: a server announcing or sending
// more is cut off, so an endless answer cannot fill the memory or the disk. The bytes go into memory, or into a
// device the caller opened, and are hashed with SHA-256 on the way. finished() comes exactly once; the reply is
// deleted with this object.
class LimitedDownload : public QObject
{
    Q_OBJECT
public:
    LimitedDownload(QNetworkReply *reply, qint64 limit, QIODevice *sink = nullptr, QObject *parent = nullptr);
    ~LimitedDownload() override;

    bool succeeded() const { return m_done && m_error.isEmpty(); }
    // Why the download failed: the network's text, the HTTP status, the size limit or a write error.
    QString error() const { return m_error; }
    QByteArray data() const { return m_data; }
    qint64 size() const { return m_size; }
    QByteArray sha256() const { return m_hash.result(); }

Q_SIGNALS:
    void finished();

private:
    void checkAnnouncedSize();
    void receive();
    void replyFinished();
    void stop(const QString &error);

    QNetworkReply *m_reply;
    qint64 m_limit;
    QIODevice *m_sink;
    QByteArray m_data;
    qint64 m_size = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QString m_error;
    bool m_done = false;
};

// Size ceilings of the small texts, whose size no signed text announces beforehand.
namespace DownloadLimit {
inline constexpr qint64 ShortText = 1024;     // verze.txt, crc.txt, a signature
inline constexpr qint64 Manifest = 64 * 1024; // release.txt
} // namespace DownloadLimit

} // namespace velmora
