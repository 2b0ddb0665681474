#include "updater/UpdateSequence.h"

#include "model/SaveFileCommit.h"
#include "shell/Settings.h"
#include "updater/Crc32Text.h"
#include "updater/InstallCopy.h"
#include "updater/ProcessNames.h"
#include "updater/ReleaseSignature.h"
#include "updater/SafeUnzip.h"
#include "updater/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

namespace velmora {

namespace {

const QString ArchiveFile = QStringLiteral("Data/Velmora.zip");
const QString UnpackFolder = QStringLiteral("Data/Rozbaleno");
const QString NewInstallation = QStringLiteral("Data/Rozbaleno/Velmora");

// The reply's own error text, or the HTTP status when the transfer itself went well.
QString replyProblem(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    if (status < 200 || status >= 300)
        return QStringLiteral("HTTP %1").arg(status);
    return {};
}

} // namespace

UpdateSequence::UpdateSequence(QString installDir, QObject *parent)
    : QObject(parent), m_installDir(std::move(installDir)), m_network(new QNetworkAccessManager(this)),
      m_mainProgramRunning([] { return isProcessRunning(mainProcessName()); })
{
    const Settings settings(path(QStringLiteral("settings.ini")));
    m_serverAddress = settings.readText(SettingKeys::UpdateAddress);
    m_publicKey = decodeReleaseKey(settings.readText(SettingKeys::UpdateKey));
    m_waitTimer.setInterval(1000);
    connect(&m_waitTimer, &QTimer::timeout, this, &UpdateSequence::checkMainProgram);
}

QString UpdateSequence::path(const QString &relative) const
{
    return QDir(m_installDir).filePath(relative);
}

QNetworkReply *UpdateSequence::get(const char *serverPath, int timeoutMs)
{
    return m_network->get(updateRequest(m_serverAddress, serverPath, timeoutMs));
}

void UpdateSequence::start()
{
    if (m_started)
        return;
    m_started = true;
    m_waitTimer.start();
}

void UpdateSequence::checkMainProgram()
{
    ++m_checks;
    Q_EMIT statusChanged(tr("Čekám na ukončení hlavního programu (%1s).").arg(MainProgramChecks - m_checks));
    if (!m_mainProgramRunning()) {
        m_waitTimer.stop();
        download();
    } else if (m_checks >= MainProgramChecks) {
        m_waitTimer.stop();
        fail();
    }
}

void UpdateSequence::download()
{
    Q_EMIT progressChanged(10);
    Q_EMIT statusChanged(tr("Stahování nové verze."));
    QNetworkReply *reply = get(UpdateServer::ArchivePath, m_downloadStallMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { archiveReceived(reply); });
}

void UpdateSequence::archiveReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString problem = replyProblem(reply);
    if (!problem.isEmpty()) {
        fail(problem);
        return;
    }
    m_archive = reply->readAll();
    QDir(m_installDir).mkpath(QStringLiteral("Data"));
    QSaveFile file(path(ArchiveFile));
    if (!file.open(QIODevice::WriteOnly) || file.write(m_archive) != m_archive.size() || !commitWhole(file)) {
        fail(file.errorString());
        return;
    }
    QNetworkReply *crc = get(UpdateServer::CrcPath, UpdateServer::ShortTimeoutMs);
    connect(crc, &QNetworkReply::finished, this, [this, crc] { crcReceived(crc); });
}

void UpdateSequence::crcReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    QString computed;
    if (!replyProblem(reply).isEmpty() || !fileCrc32Text(path(ArchiveFile), &computed) ||
        !crcTextMatches(QString::fromUtf8(reply->readAll()), computed)) {
        fail();
        return;
    }
    QNetworkReply *signature = get(UpdateServer::ArchiveSignaturePath, m_downloadStallMs);
    connect(signature, &QNetworkReply::finished, this, [this, signature] { signatureReceived(signature); });
}

void UpdateSequence::signatureReceived(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!replyProblem(reply).isEmpty() || !verifyReleaseSignature(m_archive, reply->readAll(), m_publicKey)) {
        fail();
        return;
    }
    m_archive.clear();
    Q_EMIT progressChanged(40);
    Q_EMIT statusChanged(tr("Rozbalování nové verze."));
    QTimer::singleShot(0, this, &UpdateSequence::unpack);
}

void UpdateSequence::unpack()
{
    QDir(path(UnpackFolder)).removeRecursively();
    QString error;
    if (!extractArchiveSafely(path(ArchiveFile), path(UnpackFolder), &error)) {
        fail(error);
        return;
    }
    if (!QFileInfo(path(NewInstallation)).isDir()) {
        fail(tr("Archiv neobsahuje složku Velmora."));
        return;
    }
    Q_EMIT progressChanged(60);
    Q_EMIT statusChanged(tr("Kopírování souborů."));
    QTimer::singleShot(0, this, &UpdateSequence::copy);
}

void UpdateSequence::copy()
{
    // A file that cannot be replaced keeps its old version; the rest of the installation is still updated.
    copyInstallation(path(NewInstallation), m_installDir);
    removeTemporaryFiles();
}

void UpdateSequence::fail(const QString &message)
{
    m_failed = true;
    if (!message.isEmpty())
        Q_EMIT errorOccurred(message);
    removeTemporaryFiles();
}

void UpdateSequence::removeTemporaryFiles()
{
    Q_EMIT progressChanged(80);
    Q_EMIT statusChanged(tr("Mazaní souborů."));
    QDir(path(UnpackFolder)).removeRecursively();
    QFile::remove(path(ArchiveFile));
    Q_EMIT progressChanged(100);
    Q_EMIT statusChanged(m_failed ? tr("Aktualizace se nezdařila.") : tr("Aktualizace OK."));
    Q_EMIT finished(!m_failed);
}

} // namespace velmora
