#pragma once

#include <QNetworkRequest>
#include <QString>

namespace velmora {

// What the update server offers, below its base address, and the names of the files it replaces.
namespace UpdateServer {
inline constexpr char VersionPath[] = "/updates/verze.txt";
#ifdef Q_OS_WIN
inline constexpr char UpdaterPath[] = "/updates/update.exe";
#else
inline constexpr char UpdaterPath[] = "/updates/update";
#endif
inline constexpr char ArchivePath[] = "/updates/Velmora.zip";
inline constexpr char CrcPath[] = "/updates/crc.txt";
// The signed description of the release (ReleaseManifest.h) and its detached signature.
inline constexpr char ManifestPath[] = "/updates/release.txt";
inline constexpr char ManifestSignaturePath[] = "/updates/release.txt.sig";

// The version and checksum texts are small: a server that does not answer within this time counts as unreachable.
inline constexpr int ShortTimeoutMs = 2000;
// Programs and archives are larger; a download fails when no data arrives for this long.
inline constexpr int DownloadStallMs = 30000;
} // namespace UpdateServer

// File names in the program folder.
QString updaterFileName();
QString mainProgramFileName();
// The names the release manifest gives the updater and the archive.
QString archiveFileName();
// The process that the updater waits for.
QString mainProcessName();

// The running program's version, from the build's project version (for example "2.0.0").
QString programVersion();

// A plain GET request for path below the base address, with the headers the update server expects and a time-out
// after which a request that receives nothing fails.
QNetworkRequest updateRequest(const QString &baseAddress, const char *path, int timeoutMs);

} // namespace velmora
