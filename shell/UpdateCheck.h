#pragma once

#include "updater/ReleaseManifest.h"

#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QWidget;

namespace velmora {

class LimitedDownload;
class Settings;
class UserPrompts;

// "Zkontrolovat aktualizace": asks the update server for the current version and, when it is newer and the user
// agrees, fetches the release's signed manifest, downloads the updater it describes, starts it once the main
// window has closed. The requests run in the background; the window stays responsive and a second request while
// one runs is ignored.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    UpdateCheck(QWidget *window, UserPrompts *prompts, const Settings *settings, QString programDir);

    void start();
    bool isRunning() const { return m_running; }
    // The version the server's is compared with; the build's version unless a test sets another.
    void setOwnVersion(const QString &version) { m_ownVersion = version; }
    // How long a download may receive nothing before it fails (30 s unless a test sets another).
    void setDownloadStallTimeout(int ms) { m_downloadStallMs = ms; }

Q_SIGNALS:
    // The check has ended, whatever its outcome.
    void finished();

private:
    using Received = std::function<void(LimitedDownload *)>;
    void fetch(const char *path, int timeoutMs, qint64 limit, Received received);
    void versionReceived(LimitedDownload *download);
    void manifestReceived(const QByteArray &manifestText, LimitedDownload *signature);
    void updaterReceived(const ReleaseManifest &manifest, LimitedDownload *download);
    bool installUpdater(const QByteArray &updater);
    void finish(const QString &message = QString());

    QWidget *m_window;
    UserPrompts *m_prompts;
    const Settings *m_settings;
    QString m_programDir;
    QString m_ownVersion;
    QNetworkAccessManager *m_network;
    int m_downloadStallMs;
    bool m_running = false;
};

} // namespace velmora
