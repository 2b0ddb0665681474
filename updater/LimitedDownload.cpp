/*
 * Streams one network reply through a size limit and ends it with a success or an error. The
 * announced Content-Length is checked when the headers arrive. Each chunk that arrives is counted
 * against the limit, hashed, and either appended in memory or written to the sink. stop() and
 * replyFinished() both set m_done before emitting finished(), and every handler returns early once
 * it is set.
 */
#include "updater/LimitedDownload.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkReply>

namespace velmora {

LimitedDownload::LimitedDownload(QNetworkReply *reply, qint64 limit, QIODevice *sink, QObject *parent)
    : QObject(parent), m_reply(reply), m_limit(limit), m_sink(sink)
{
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &LimitedDownload::checkAnnouncedSize);
    connect(m_reply, &QIODevice::readyRead, this, &LimitedDownload::receive);
    connect(m_reply, &QNetworkReply::finished, this, &LimitedDownload::replyFinished);
}

LimitedDownload::~LimitedDownload()
{
    // Nothing may arrive after the owner has gone.
    m_reply->disconnect(this);
    m_reply->abort();
}

void LimitedDownload::checkAnnouncedSize()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A missing header gives an invalid variant and passes; the per-chunk check in receive() still
    // applies.
    if (length.isValid() && length.toLongLong() > m_limit)
        stop(QCoreApplication::translate("LimitedDownload", "Server posílá %1 bajtů, smí nejvýše %2.")
                 .arg(length.toLongLong())
                 .arg(m_limit));
}

void LimitedDownload::receive()
{
    if (m_done || !m_reply->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    // The limit is checked before the chunk is kept: with a limit of 1024 and 1000 bytes so far, a
    // 30-byte chunk stops the download and is neither hashed nor stored.
    if (m_size + chunk.size() > m_limit) {
        stop(QCoreApplication::translate("LimitedDownload", "Server posílá víc než %1 bajtů.").arg(m_limit));
        return;
    }
    m_size += chunk.size();
    m_hash.addData(chunk);
    if (!m_sink) {
        m_data += chunk;
    } else if (m_sink->write(chunk) != chunk.size()) {
        stop(m_sink->errorString());
    }
}

void LimitedDownload::replyFinished()
{
    if (m_done)
        return;
    // Bytes still unread when the reply finishes are taken here, and they may themselves go over
    // the limit.
    receive();
    if (m_done)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and so also counts as a failure.
    if (m_reply->error() != QNetworkReply::NoError)
        m_error = m_reply->errorString();
    else if (status < 200 || status >= 300)
        m_error = QStringLiteral("HTTP %1").arg(status);
    m_done = true;
    Q_EMIT finished();
}

void LimitedDownload::stop(const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    m_error = error;
    // Disconnecting first keeps the reply's own signals, which abort() can trigger, from reaching
    // this object again.
    m_reply->disconnect(this);
    m_reply->abort();
    Q_EMIT finished();
}

} // namespace velmora
