#pragma once

#include "updater/ReleaseManifest.h"
#include "updater/UpdateServer.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QSaveFile;

namespace velmora {

class LimitedDownload;

// The updater's work, step by step, in the installation folder: wait for the Velmora2 of this folder to end,
// fetch the release's signed manifest, download the archive it describes, check it, unpack it into
// "Data/Rozbaleno", put it in place of the installation (never into a "Data" folder, never over settings.ini),
// remove the temporary files. Each step hands over to the next through the event loop, so the window repaints and
// stays responsive. It runs once; later calls of start() do nothing. Only one sequence runs per installation.
class UpdateSequence : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSequence(QString installDir, QObject *parent = nullptr);
    ~UpdateSequence() override;

    void start();
    bool hasStarted() const { return m_started; }
    QString installDir() const { return m_installDir; }

    // Seams for tests: the pause between the checks for the main program, and the check itself.
    void setCheckInterval(int ms) { m_waitTimer.setInterval(ms); }
    void setMainProgramRunning(std::function<bool()> running) { m_mainProgramRunning = std::move(running); }
    // How long a download may receive nothing before it fails.
    void setDownloadStallTimeout(int ms) { m_downloadStallMs = ms; }
    // The release this updater belongs to; the build's version unless a test sets another.
    void setOwnVersion(const QString &version) { m_ownVersion = version; }

    static constexpr int MainProgramChecks = 60;

Q_SIGNALS:
    void progressChanged(int percent);
    void statusChanged(const QString &text);
    // A failure that deserves its own message box (a download or unpacking error), before the sequence ends.
    void errorOccurred(const QString &text);
    void finished(bool succeeded);
    // Another updater works on this installation; this one did nothing and should end.
    void alreadyRunning();

private:
    using Received = std::function<void(LimitedDownload *)>;
    void fetch(const char *path, int timeoutMs, qint64 limit, Received received, QSaveFile *sink = nullptr);
    void checkMainProgram();
    void download();
    void manifestReceived(const QByteArray &text, LimitedDownload *signature);
    void archiveReceived(LimitedDownload *download);
    void crcReceived(LimitedDownload *download);
    void unpack();
    void copy();
    void removeTemporaryFiles();
    void fail(const QString &message = QString());
    QString path(const QString &relative) const;

    QString m_installDir;
    QString m_serverAddress;
    QString m_ownVersion;
    QByteArray m_publicKey;
    QNetworkAccessManager *m_network;
    QTimer m_waitTimer;
    std::function<bool()> m_mainProgramRunning;
    int m_downloadStallMs = UpdateServer::DownloadStallMs;
    int m_checks = 0;
    bool m_started = false;
    bool m_failed = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QSaveFile> m_archiveFile;
    ReleaseManifest m_manifest;
};

} // namespace velmora
