#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

namespace velmora {

class Settings;
class UserPrompts;

// "Zkontrolovat aktualizace": asks the update server for the current version and, when it is newer and the user
// agrees, downloads the updater, checks its signature, starts it and closes the main window. The requests run in
// the background; the window stays responsive and a second request while one runs is ignored.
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
    void versionReceived(QNetworkReply *reply);
    void updaterReceived(QNetworkReply *reply);
    void signatureReceived(QNetworkReply *reply, const QByteArray &updater);
    bool installUpdater(const QByteArray &updater, const QByteArray &signature);
    QNetworkReply *get(const char *path, int timeoutMs);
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
