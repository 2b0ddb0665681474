#include "updater/UpdateSequence.h"

#include "model/SaveFileCommit.h"
#include "shell/Settings.h"
#include "updater/Crc32Text.h"
#include "updater/InstallCopy.h"
#include "updater/LimitedDownload.h"
#include "updater/ProcessNames.h"
#include "updater/ReleaseSignature.h"
#include "updater/SafeUnzip.h"
#include "updater/VersionText.h"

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
const QString LockFile = QStringLiteral("Data/update.lock");

} // namespace

UpdateSequence::UpdateSequence(QString installDir, QObject *parent)
    : QObject(parent), m_installDir(std::move(installDir)), m_ownVersion(programVersion()),
      m_network(new QNetworkAccessManager(this))
{
    const Settings settings(path(QStringLiteral("settings.ini")));
    m_serverAddress = settings.readText(SettingKeys::UpdateAddress);
    m_publicKey = decodeReleaseKey(settings.readText(SettingKeys::UpdateKey));
    // Only the Velmora2 of this installation is waited for: another installation's, or another user's, is no
    // reason to wait.
    m_mainProgramRunning = [dir = m_installDir] { return isProgramRunningFrom(dir, mainProgramFileName()); };
    m_waitTimer.setInterval(1000);
    connect(&m_waitTimer, &QTimer::timeout, this, &UpdateSequence::checkMainProgram);
}

UpdateSequence::~UpdateSequence() = default;

QString UpdateSequence::path(const QString &relative) const
{
    return QDir(m_installDir).filePath(relative);
}

void UpdateSequence::fetch(const char *serverPath, int timeoutMs, qint64 limit, Received received, QSaveFile *sink)
{
    auto *download =
        new LimitedDownload(m_network->get(updateRequest(m_serverAddress, serverPath, timeoutMs)), limit, sink, this);
    connect(download, &LimitedDownload::finished, this, [download, received] {
        download->deleteLater();
        received(download);
    });
}

void UpdateSequence::start()
{
    if (m_started)
        return;
    m_started = true;
    // Two updaters of one folder would unpack into and copy from the same temporary files.
    QDir(m_installDir).mkpath(QStringLiteral("Data"));
    m_lock = std::make_unique<QLockFile>(path(LockFile));
    m_lock->setStaleLockTime(0); // an update may take long; only a lock whose updater has gone is stale
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        Q_EMIT statusChanged(tr("Aktualizace této instalace už běží v jiném okně."));
        Q_EMIT alreadyRunning();
        return;
    }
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
    fetch(UpdateServer::ManifestPath, m_downloadStallMs, DownloadLimit::Manifest, [this](LimitedDownload *manifest) {
        if (!manifest->succeeded()) {
            fail(manifest->error());
            return;
        }
        const QByteArray text = manifest->data();
        fetch(UpdateServer::ManifestSignaturePath, m_downloadStallMs, DownloadLimit::ShortText,
              [this, text](LimitedDownload *signature) { manifestReceived(text, signature); });
    });
}

void UpdateSequence::manifestReceived(const QByteArray &text, LimitedDownload *signature)
{
    const auto manifest = signature->succeeded()
                              ? verifiedReleaseManifest(text, signature->data(), m_publicKey, {archiveFileName()})
                              : std::nullopt;
    if (!manifest) {
        fail();
        return;
    }
    // The updater installs only the archive of its own release: the program checked that this release is newer
    // than the installation before it fetched this updater, and a server cannot pair it with another archive.
    if (compareVersions(manifest->version, m_ownVersion) != VersionOrder::Same) {
        fail(tr("Server nabízí verzi %1, ale tento program aktualizace patří k verzi %2.")
                 .arg(manifest->version, m_ownVersion));
        return;
    }
    m_manifest = *manifest;
    m_archiveFile = std::make_unique<QSaveFile>(path(ArchiveFile));
    if (!m_archiveFile->open(QIODevice::WriteOnly)) {
        fail(m_archiveFile->errorString());
        return;
    }
    fetch(
        UpdateServer::ArchivePath, m_downloadStallMs, m_manifest.file(archiveFileName())->size,
        [this](LimitedDownload *download) { archiveReceived(download); }, m_archiveFile.get());
}

void UpdateSequence::archiveReceived(LimitedDownload *download)
{
    const std::unique_ptr<QSaveFile> file = std::move(m_archiveFile);
    if (!download->succeeded()) {
        file->cancelWriting();
        fail(download->error());
        return;
    }
    // Not the archive of this release: treated like an archive whose checksum differs.
    if (!matchesManifest(*m_manifest.file(archiveFileName()), download->size(), download->sha256())) {
        file->cancelWriting();
        fail();
        return;
    }
    if (!commitWhole(*file)) {
        fail(file->errorString());
        return;
    }
    fetch(UpdateServer::CrcPath, UpdateServer::ShortTimeoutMs, DownloadLimit::ShortText,
          [this](LimitedDownload *crc) { crcReceived(crc); });
}

void UpdateSequence::crcReceived(LimitedDownload *download)
{
    QString computed;
    if (!download->succeeded() || !fileCrc32Text(path(ArchiveFile), &computed) ||
        !crcTextMatches(QString::fromUtf8(download->data()), computed)) {
        fail();
        return;
    }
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
    // All or nothing: a file that cannot be replaced leaves the whole old installation in place.
    QString error;
    if (!installRelease(path(NewInstallation), m_installDir, &error)) {
        fail(error);
        return;
    }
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
    m_lock.reset();
    Q_EMIT finished(!m_failed);
}

} // namespace velmora
