/*
 * Supplies the platform-dependent names of the updater, the main program, its process and the
 * archive, and builds the GET requests sent to the update server.
 */
#include "updater/UpdateServer.h"

#include <QUrl>

namespace velmora {

QString updaterFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("update.exe");
#else
    return QStringLiteral("update");
#endif
}

QString mainProgramFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Velmora2.exe");
#else
    return QStringLiteral("Velmora2");
#endif
}

QString archiveFileName()
{
    return QStringLiteral("Velmora.zip");
}

QString mainProcessName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("velmora2.exe");
#else
    return QStringLiteral("velmora2");
#endif
}

QString programVersion()
{
    return QStringLiteral(VELMORA_VERSION);
}

QNetworkRequest updateRequest(const QString &baseAddress, const char *path, int timeoutMs)
{
    QString base = baseAddress.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QNetworkRequest request(QUrl(base + QLatin1String(path)));
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // The request fails once no bytes move for timeoutMs, not after a fixed total time.
    request.setTransferTimeout(timeoutMs);
    return request;
}

} // namespace velmora
