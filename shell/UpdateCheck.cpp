#include "shell/UpdateCheck.h"

#include "model/SaveFileCommit.h"
#include "shell/Settings.h"
#include "shell/UserPrompts.h"
#include "updater/ReleaseSignature.h"
#include "updater/UpdateServer.h"
#include "updater/VersionText.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QWidget>

namespace velmora {

namespace {

bool succeeded(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

UpdateCheck::UpdateCheck(QWidget *window, UserPrompts *prompts, const Settings *settings, QString programDir)
    : QObject(window), m_window(window), m_prompts(prompts), m_settings(settings), m_programDir(std::move(programDir)),
      m_ownVersion(programVersion()), m_network(new QNetworkAccessManager(this)),
      m_downloadStallMs(UpdateServer::DownloadStallMs)
{
}

void UpdateCheck::start()
{
    if (m_running)
        return;
    m_running = true;
    QNetworkReply *reply = get(UpdateServer::VersionPath, UpdateServer::ShortTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { versionReceived(reply); });
}

QNetworkReply *UpdateCheck::get(const char *path, int timeoutMs)
{
    const QString base = m_settings->readText(SettingKeys::UpdateAddress);
    return m_network->get(updateRequest(base, path, timeoutMs));
}

void UpdateCheck::versionReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!succeeded(reply)) {
        finish(tr("Nelze zkontrolovat."));
        return;
    }
    switch (compareVersions(QString::fromUtf8(reply->readAll()), m_ownVersion)) {
    case VersionOrder::Invalid:
        finish(tr("Nelze zkontrolovat."));
        return;
    case VersionOrder::Older:
    case VersionOrder::Same:
        finish(tr("Máte aktuální verzi."));
        return;
    case VersionOrder::Newer:
        break;
    }
    if (!m_prompts->confirm(m_window, tr("Aktualizace"), tr("Stáhnout novou verzi a restartovat aplikaci?"))) {
        finish();
        return;
    }
    QFile::remove(QDir(m_programDir).filePath(updaterFileName()));
    QNetworkReply *download = get(UpdateServer::UpdaterPath, m_downloadStallMs);
    connect(download, &QNetworkReply::finished, this, [this, download] { updaterReceived(download); });
}

void UpdateCheck::updaterReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!succeeded(reply)) {
        finish(tr("Chyba při stahování."));
        return;
    }
    const QByteArray updater = reply->readAll();
    QNetworkReply *signature = get(UpdateServer::UpdaterSignaturePath, m_downloadStallMs);
    connect(signature, &QNetworkReply::finished, this,
            [this, signature, updater] { signatureReceived(signature, updater); });
}

void UpdateCheck::signatureReceived(QNetworkReply *reply, const QByteArray &updater)
{
    reply->deleteLater();
    if (!succeeded(reply) || !installUpdater(updater, reply->readAll())) {
        finish(tr("Chyba při stahování."));
        return;
    }
    const QString path = QDir(m_programDir).filePath(updaterFileName());
    if (!QProcess::startDetached(path, {}, m_programDir)) {
        finish(tr("Program %1 nelze spustit.").arg(path));
        return;
    }
    finish();
    // The updater waits for this program to end; closing goes through the usual path with its save question.
    m_window->close();
}

// The updater is written only once its signature checks out, and gets its run bit last.
bool UpdateCheck::installUpdater(const QByteArray &updater, const QByteArray &signature)
{
    const QByteArray key = decodeReleaseKey(m_settings->readText(SettingKeys::UpdateKey));
    if (!verifyReleaseSignature(updater, signature, key))
        return false;
    const QString path = QDir(m_programDir).filePath(updaterFileName());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(updater) != updater.size() || !commitWhole(file))
        return false;
    if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)) {
        QFile::remove(path);
        return false;
    }
    return true;
}

void UpdateCheck::finish(const QString &message)
{
    m_running = false;
    if (!message.isEmpty())
        m_prompts->message(m_window, message);
    Q_EMIT finished();
}

} // namespace velmora
