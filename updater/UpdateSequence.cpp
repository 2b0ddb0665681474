/*
 * Drives one update of an installation as a chain of asynchronous steps. It takes the folder's
 * lock and polls once a second until this installation's main program has exited. It then
 * downloads and verifies the signed release description and streams the archive into a QSaveFile
 * within the size that description gives. After checking the archive's size, SHA-256 and CRC, it
 * unpacks it and installs it all or nothing. Each step starts the next from a download callback or
 * a zero-delay timer, and every ending after the lock is taken passes through
 * removeTemporaryFiles, which releases the lock and emits finished.
 */
#include "updater/UpdateSequence.h"

#include "app/SaveFileCommit.h"
#include "app/Settings.h"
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

#include <algorithm>

namespace velmora {

namespace {

// All temporary paths lie under Data, which installRelease skips, so they are never copied over
// the installation.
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
    // A missing or malformed key gives an empty array, which verifyReleaseSignature rejects, so no
    // release can then be accepted.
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

LimitedDownload *UpdateSequence::fetch(const char *serverPath, int timeoutMs, qint64 limit, Received received,
                                       QSaveFile *sink)
{
    auto *download =
        new LimitedDownload(m_network->get(updateRequest(m_serverAddress, serverPath, timeoutMs)), limit, sink, this);
    // deleteLater is used because this runs inside the download's own finished signal; the pointer
    // stays valid while received runs.
    connect(download, &LimitedDownload::finished, this, [download, received] {
        download->deleteLater();
        received(download);
    });
    return download;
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
    // On failure no temporary file is removed: they belong to the updater that holds the lock.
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
        // A main program still running after the last check ends the update without an error
        // message.
        fail();
    }
}

void UpdateSequence::download()
{
    Q_EMIT progressChanged(10);
    Q_EMIT statusChanged(tr("Stahování nové verze."));
    fetch(UpdateServer::ManifestPath, m_downloadStallMs, DownloadLimit::Manifest, [this](LimitedDownload *manifest) {
        if (!manifest->succeeded()) {
            fail(tr("Popis vydání (release.txt) nelze stáhnout: %1").arg(manifest->error()));
            return;
        }
        // The text is captured by value for the next callback because the manifest download is
        // deleted after this callback returns.
        const QByteArray text = manifest->data();
        fetch(UpdateServer::ManifestSignaturePath, m_downloadStallMs, DownloadLimit::ShortText,
              [this, text](LimitedDownload *signature) { manifestReceived(text, signature); });
    });
}

void UpdateSequence::manifestReceived(const QByteArray &text, LimitedDownload *signature)
{
    if (!signature->succeeded()) {
        fail(tr("Podpis vydání (release.txt.sig) nelze stáhnout: %1").arg(signature->error()));
        return;
    }
    // The signature is checked on the exact downloaded bytes before they are parsed; an empty key
    // always fails here.
    if (!verifyReleaseSignature(text, signature->data(), m_publicKey)) {
        fail(tr("Aktualizace byla odmítnuta: podpis nesouhlasí (release.txt.sig)."));
        return;
    }
    // Requiring the archive's size and hash makes every later m_manifest.file(archiveFileName())
    // non-null.
    const auto manifest = parseReleaseManifest(text, {archiveFileName()});
    if (!manifest) {
        fail(tr("Aktualizace byla odmítnuta: popis vydání release.txt je neplatný nebo neuvádí archiv %1.")
                 .arg(archiveFileName()));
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
    // QSaveFile writes into a temporary file; Data/Velmora.zip changes only on commit.
    m_archiveFile = std::make_unique<QSaveFile>(path(ArchiveFile));
    if (!m_archiveFile->open(QIODevice::WriteOnly)) {
        fail(m_archiveFile->errorString());
        return;
    }
    // The manifest's size is the limit, so a longer answer or a larger Content-Length stops the
    // download.
    LimitedDownload *archive = fetch(
        UpdateServer::ArchivePath, m_downloadStallMs, m_manifest.file(archiveFileName())->size,
        [this](LimitedDownload *download) { archiveReceived(download); }, m_archiveFile.get());
    connect(archive, &LimitedDownload::received, this, &UpdateSequence::archiveProgress);
}

// The download takes the bar from 10 to 40 %; the line below it tells how far it got.
void UpdateSequence::archiveProgress(qint64 bytes)
{
    // Example: with a total of 1000, 500 bytes give 50 %, so the bar reads 10 + 50 * 30 / 100 =
    // 25; the floor of 1 avoids dividing by zero for an empty archive.
    const qint64 total = std::max<qint64>(1, m_manifest.file(archiveFileName())->size);
    const int percent = int(std::min<qint64>(100, bytes * 100 / total));
    Q_EMIT progressChanged(10 + percent * 30 / 100);
    Q_EMIT statusChanged(tr("Staženo %1 z %2 bajtů (%3 %).").arg(bytes).arg(total).arg(percent));
}

void UpdateSequence::archiveReceived(LimitedDownload *download)
{
    // Moving the file out of the member means it is destroyed on every return path of this method.
    const std::unique_ptr<QSaveFile> file = std::move(m_archiveFile);
    if (!download->succeeded()) {
        file->cancelWriting();
        fail(tr("Archiv %1 nelze stáhnout: %2").arg(archiveFileName(), download->error()));
        return;
    }
    // The size and hash were counted over the same bytes that went into the file.
    if (!matchesManifest(*m_manifest.file(archiveFileName()), download->size(), download->sha256())) {
        file->cancelWriting();
        fail(tr("Aktualizace byla odmítnuta: archiv %1 nesouhlasí s podepsaným popisem vydání (velikost nebo "
                "SHA-256).")
                 .arg(archiveFileName()));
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
    if (!download->succeeded()) {
        fail(tr("Kontrolní součet (crc.txt) nelze stáhnout: %1").arg(download->error()));
        return;
    }
    QString computed;
    // The CRC is computed from the committed file on disk, a second check beside the streamed
    // hash.
    if (!fileCrc32Text(path(ArchiveFile), &computed)) {
        fail(tr("Archiv %1 nelze přečíst.").arg(archiveFileName()));
        return;
    }
    if (!crcTextMatches(QString::fromUtf8(download->data()), computed)) {
        fail(tr("Aktualizace byla odmítnuta: kontrolní součet CRC archivu %1 nesouhlasí (crc.txt).")
                 .arg(archiveFileName()));
        return;
    }
    Q_EMIT progressChanged(40);
    Q_EMIT statusChanged(tr("Rozbalování nové verze."));
    // A zero-delay timer runs the unpacking from the event loop after this callback has returned.
    QTimer::singleShot(0, this, &UpdateSequence::unpack);
}

void UpdateSequence::unpack()
{
    // Leftovers of an earlier run are removed so that their files cannot end up in the
    // installation.
    QDir(path(UnpackFolder)).removeRecursively();
    QString error;
    if (!extractArchiveSafely(path(ArchiveFile), path(UnpackFolder), &error)) {
        fail(error);
        return;
    }
    // The archive must hold the installation in a top folder named Velmora.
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
    // An empty message, as from the wait for the main program, reports no error but still ends the
    // update.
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
    // The lock is released before finished(), so a lock attempt made by a receiver of that signal
    // can succeed.
    m_lock.reset();
    Q_EMIT finished(!m_failed);
}

} // namespace velmora
