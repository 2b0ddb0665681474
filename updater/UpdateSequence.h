#pragma once

#include "updater/UpdateServer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace velmora {

// The updater's work, step by step, in the installation folder: wait for Velmora2 to end, download the new
// version, check its CRC and signature, unpack it into "Data/Rozbaleno", copy it over the installation (never into
// a "Data" folder), remove the temporary files. Each step hands over to the next through the event loop, so the
// window repaints and stays responsive. It runs once; later calls of start() do nothing.
class UpdateSequence : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSequence(QString installDir, QObject *parent = nullptr);

    void start();
    bool hasStarted() const { return m_started; }
    QString installDir() const { return m_installDir; }

    // Seams for tests: the pause between the checks for the main program, and the check itself.
    void setCheckInterval(int ms) { m_waitTimer.setInterval(ms); }
    void setMainProgramRunning(std::function<bool()> running) { m_mainProgramRunning = std::move(running); }
    // How long a download may receive nothing before it fails.
    void setDownloadStallTimeout(int ms) { m_downloadStallMs = ms; }

    static constexpr int MainProgramChecks = 60;

Q_SIGNALS:
    void progressChanged(int percent);
    void statusChanged(const QString &text);
    // A failure that deserves its own message box (a download or unpacking error), before the sequence ends.
    void errorOccurred(const QString &text);
    void finished(bool succeeded);

private:
    void checkMainProgram();
    void download();
    void archiveReceived(QNetworkReply *reply);
    void crcReceived(QNetworkReply *reply);
    void signatureReceived(QNetworkReply *reply);
    void unpack();
    void copy();
    void removeTemporaryFiles();
    void fail(const QString &message = QString());
    QNetworkReply *get(const char *path, int timeoutMs);
    QString path(const QString &relative) const;

    QString m_installDir;
    QString m_serverAddress;
    QByteArray m_publicKey;
    QNetworkAccessManager *m_network;
    QTimer m_waitTimer;
    std::function<bool()> m_mainProgramRunning;
    int m_downloadStallMs = UpdateServer::DownloadStallMs;
    int m_checks = 0;
    bool m_started = false;
    bool m_failed = false;
    QByteArray m_archive;
};

} // namespace velmora
