/*
 * Answers HTTP requests for tests on the loopback address. Each accepted socket buffers its input
 * until the blank line after the headers, and the request is then recorded. The reply is chosen by
 * path, checking silent first, then endless, then the configured bodies, with 404 for anything
 * else.
 */
#include "tests/support/TestHttpServer.h"

#include <QTcpSocket>

namespace velmora::test {

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parented to the server, so sockets still open are deleted along with it.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool TestHttpServer::listen()
{
    // No port is given, so the system picks a free one, which baseAddress reads back.
    return m_server.listen(QHostAddress::LocalHost);
}

QString TestHttpServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void TestHttpServer::setFile(const QByteArray &path, const QByteArray &body, int status)
{
    m_files.insert(path, Reply{status, body});
}

void TestHttpServer::setBroken(const QByteArray &path, const QByteArray &body, qsizetype sentBytes, Break how)
{
    m_files.insert(path, Reply{200, body, sentBytes, how});
}

QList<QByteArray> TestHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request &r : requests)
        paths << r.path;
    return paths;
}

void TestHttpServer::readRequest(QTcpSocket *socket)
{
    // Bytes that arrive before the end of the headers are kept in a dynamic property of the socket
    // and joined with the next read.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    // Only the request line and headers are parsed, and a request body is never read; splitting on
    // \n leaves a \r that trimmed then removes.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request{first.value(0), first.value(1), {}};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    requests << request;
    if (m_silent.contains(request.path))
        return;
    if (m_endless.contains(request.path)) {
        // Refilled whenever the client has taken what was sent, until it hangs up.
        const QByteArray chunk(64 * 1024, 'z');
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            // Tops the queue up only when less than one chunk is waiting, so unsent data stays
            // under two chunks.
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + chunk);
        return;
    }

    const auto found = m_files.constFind(request.path);
    const Reply reply = found != m_files.constEnd() ? *found : Reply{404, QByteArrayLiteral("not found")};
    const QByteArray reason = reply.status == 200 ? "OK" : reply.status == 404 ? "Not Found" : "Error";
    // Content-Length always states the full body, even when only sentBytes of it are sent.
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason +
                  "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\n\r\n" +
                  (reply.sentBytes < 0 ? reply.body : reply.body.left(reply.sentBytes)));
    // A Stall reply with a cut body leaves the connection open, so the client waits for the
    // missing bytes.
    if (reply.sentBytes < 0 || reply.how == Break::Close)
        socket->disconnectFromHost();
}

QString unreachableBaseAddress()
{
    // The port was free a moment ago; after close nothing listens on it unless another process
    // takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace velmora::test
