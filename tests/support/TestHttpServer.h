#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTcpServer>

namespace velmora::test {

// A plain HTTP/1.1 server on 127.0.0.1 for tests: serves fixed bodies by path, answers 404 for anything else and
// records every request. A path marked endless streams without end. A path marked silent accepts the connection and
// never answers; a broken path announces its whole body but sends only its first bytes, then stalls with the connection
// open or closes it.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit TestHttpServer(QObject *parent = nullptr);

    bool listen();
    QString baseAddress() const;
    void setFile(const QByteArray &path, const QByteArray &body, int status = 200);
    void setSilent(const QByteArray &path) { m_silent.insert(path); }
    void remove(const QByteArray &path) { m_files.remove(path); }
    // A path that answers with a body that never ends (no length announced), as fast as the client reads it.
    void setEndless(const QByteArray &path) { m_endless.insert(path); }
    enum class Break { Stall, Close };
    void setBroken(const QByteArray &path, const QByteArray &body, qsizetype sentBytes, Break how);

    QList<Request> requests;
    QList<QByteArray> requestedPaths() const;

private:
    void readRequest(QTcpSocket *socket);

    struct Reply
    {
        int status;
        QByteArray body;
        qsizetype sentBytes = -1; // all
        Break how = Break::Close;
    };
    QTcpServer m_server;
    QHash<QByteArray, Reply> m_files;
    QSet<QByteArray> m_silent;
    QSet<QByteArray> m_endless;
};

// A 127.0.0.1 port that nothing listens on, for an unreachable server.
QString unreachableBaseAddress();

} // namespace velmora::test
