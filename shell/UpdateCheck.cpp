/*
 * Runs the update check as a chain of asynchronous downloads: the version text, then, once the
 * user agrees, the manifest, its signature and the updater. Each continuation is handed to fetch
 * as a callback. Every path ends in finish, which clears m_running, shows any message and emits
 * finished. The manifest is trusted only after its signature verifies against the configured key,
 * and its version must again be newer. The updater must match the manifest's size and SHA-256
 * before it is written, and it is started only after the main window closes.
 */
#include "shell/UpdateCheck.h"

#include "app/SaveFileCommit.h"
#include "app/Settings.h"
#include "app/UserPrompts.h"
#include "updater/LimitedDownload.h"
#include "updater/ReleaseSignature.h"
#include "updater/UpdateServer.h"
#include "updater/VersionText.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

namespace velmora {

UpdateCheck::UpdateCheck(QWidget *window, UserPrompts *prompts, const Settings *settings, QString programDir)
    : QObject(window), m_window(window), m_prompts(prompts), m_settings(settings), m_programDir(std::move(programDir)),
      m_ownVersion(programVersion()), m_network(new QNetworkAccessManager(this)),
      m_downloadStallMs(UpdateServer::DownloadStallMs)
{
}

void UpdateCheck::start()
{
    // m_running stays true until finish, so a start during a running chain does nothing.
    if (m_running)
        return;
    m_running = true;
    if (isPlaceholderAddress(m_settings->readText(SettingKeys::UpdateAddress))) {
        // Ends from the event loop, as every other check does.
        QTimer::singleShot(0, this, [this] {
            finish(tr("Není nastaven žádný server aktualizací. Jeho adresu zapište do klíče updateServer v sekci "
                      "[Main] souboru settings.ini."));
        });
        return;
    }
    fetch(UpdateServer::VersionPath, UpdateServer::ShortTimeoutMs, DownloadLimit::ShortText,
          [this](LimitedDownload *download) { versionReceived(download); });
}

void UpdateCheck::fetch(const char *path, int timeoutMs, qint64 limit, Received received)
{
    const QString base = m_settings->readText(SettingKeys::UpdateAddress);
    auto *download = new LimitedDownload(m_network->get(updateRequest(base, path, timeoutMs)), limit, nullptr, this);
    // deleteLater lets received still read the download's data and error during this call.
    connect(download, &LimitedDownload::finished, this, [download, received] {
        download->deleteLater();
        received(download);
    });
}

void UpdateCheck::versionReceived(LimitedDownload *download)
{
    if (!download->succeeded()) {
        finish(tr("Nelze zkontrolovat."));
        return;
    }
    // The server's text is compared as received; only the copy shown in the question is trimmed.
    switch (compareVersions(QString::fromUtf8(download->data()), m_ownVersion)) {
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
    const QString offered = QString::fromUtf8(download->data()).trimmed();
    if (!m_prompts->confirm(m_window, tr("Aktualizace"),
                            tr("Je k dispozici verze %1, nainstalovaná je verze %2. Stáhnout novou verzi a "
                               "restartovat aplikaci?")
                                .arg(offered, m_ownVersion))) {
        // Declining ends without a message, but finished() is still emitted.
        finish();
        return;
    }
    // The updater in place stays until a checked one replaces it.
    // verze.txt only tells whether to ask; what is installed is decided by the signed manifest.
    fetch(UpdateServer::ManifestPath, m_downloadStallMs, DownloadLimit::Manifest, [this](LimitedDownload *manifest) {
        if (!manifest->succeeded()) {
            finish(tr("Chyba při stahování souboru release.txt: %1").arg(manifest->error()));
            return;
        }
        const QByteArray text = manifest->data();
        // The manifest bytes are captured by value, so they outlive the manifest download, which
        // is deleted later.
        fetch(UpdateServer::ManifestSignaturePath, m_downloadStallMs, DownloadLimit::ShortText,
              [this, text](LimitedDownload *signature) { manifestReceived(text, signature); });
    });
}

void UpdateCheck::manifestReceived(const QByteArray &manifestText, LimitedDownload *signature)
{
    if (!signature->succeeded()) {
        finish(tr("Chyba při stahování souboru release.txt.sig: %1").arg(signature->error()));
        return;
    }
    // The key is read from the settings on every check.
    const QByteArray key = decodeReleaseKey(m_settings->readText(SettingKeys::UpdateKey));
    if (!verifyReleaseSignature(manifestText, signature->data(), key)) {
        finish(tr("Aktualizace byla odmítnuta: podpis nesouhlasí (release.txt.sig)."));
        return;
    }
    // The parser is told which two files must be listed; a manifest lacking either gives no value
    // and the update is refused.
    const auto manifest = parseReleaseManifest(manifestText, {updaterFileName(), archiveFileName()});
    if (!manifest) {
        finish(tr("Aktualizace byla odmítnuta: popis vydání release.txt je neplatný nebo neuvádí programy %1 a %2.")
                   .arg(updaterFileName(), archiveFileName()));
        return;
    }
    // A genuinely signed older release must not replace a newer installation.
    if (compareVersions(manifest->version, m_ownVersion) != VersionOrder::Newer) {
        finish(tr("Server nabízí verzi %1, která není novější než tato verze (%2). Aktualizace byla odmítnuta.")
                   .arg(manifest->version, m_ownVersion));
        return;
    }
    const ReleaseManifest release = *manifest;
    // The manifest's declared size becomes the download limit. file() is dereferenced unchecked,
    // relying on the parse above having demanded this name.
    fetch(UpdateServer::UpdaterPath, m_downloadStallMs, release.file(updaterFileName())->size,
          [this, release](LimitedDownload *download) { updaterReceived(release, download); });
}

void UpdateCheck::updaterReceived(const ReleaseManifest &manifest, LimitedDownload *download)
{
    if (!download->succeeded()) {
        finish(tr("Chyba při stahování programu %1: %2").arg(updaterFileName(), download->error()));
        return;
    }
    // Both the size and the hash must match; a matching size alone is refused.
    if (!matchesManifest(*manifest.file(updaterFileName()), download->size(), download->sha256())) {
        finish(tr("Aktualizace byla odmítnuta: program %1 nesouhlasí s podepsaným popisem vydání (velikost nebo "
                  "SHA-256).")
                   .arg(updaterFileName()));
        return;
    }
    QString error;
    if (!installUpdater(download->data(), &error)) {
        finish(tr("Program %1 nelze uložit: %2").arg(updaterFileName(), error));
        return;
    }
    // The check ends before the window is asked to close, so a refused close leaves no check
    // running.
    finish();
    // The updater waits for this program to end, so it starts only once the window has really closed: "Zrušit"
    // in the save question keeps the program and starts nothing.
    if (!m_window->close())
        return;
    const QString path = QDir(m_programDir).filePath(updaterFileName());
    // The updater is started detached, with the program directory as its working directory; a
    // failure to start only shows a message.
    if (!QProcess::startDetached(path, {}, m_programDir))
        m_prompts->message(m_window, tr("Program %1 nelze spustit.").arg(path));
}

// The updater is written only once it matches the signed manifest, and gets its run bit last.
bool UpdateCheck::installUpdater(const QByteArray &updater, QString *error)
{
    const QString path = QDir(m_programDir).filePath(updaterFileName());
    QSaveFile file(path);
    // The run bit is set before the replacement, so the updater in place is replaced only by a runnable one.
    if (!file.open(QIODevice::WriteOnly) || file.write(updater) != updater.size() ||
        !file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther) ||
        !commitWhole(file)) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void UpdateCheck::finish(const QString &message)
{
    // m_running is cleared before the message is shown, so the check already counts as ended while
    // the message is open.
    m_running = false;
    if (!message.isEmpty())
        m_prompts->message(m_window, message);
    Q_EMIT finished();
}

} // namespace velmora
