#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace velmora {

// One release is described by a small signed text on the update server, "release.txt", that ties the version to
// the exact bytes of the updater and of the archive:
//
//     version 2.0.1
//     size update 1234567
//     size Velmora.zip 7654321
//     <sha256 in hex>  update
//     <sha256 in hex>  Velmora.zip
//
// The hash lines are what sha256sum prints; blank lines are allowed, anything else makes the text invalid.
// "release.txt.sig" beside it holds the publisher's detached Ed25519 signature of the whole text.
struct ReleaseManifest
{
    struct File
    {
        qint64 size = -1;
        QByteArray sha256; // raw 32 bytes
    };
    QString version;
    QHash<QString, File> files;

    // The entry for name, or nullptr when the release does not describe it.
    const File *file(const QString &name) const;
};

// A manifest that names every file in requiredFiles with both its size and its hash; empty when the text breaks
// any rule.
std::optional<ReleaseManifest> parseReleaseManifest(const QByteArray &text, const QStringList &requiredFiles);

// The signature must check out against the publisher's key before the text is even read.
std::optional<ReleaseManifest> verifiedReleaseManifest(const QByteArray &text, const QByteArray &signature,
                                                       const QByteArray &publicKey, const QStringList &requiredFiles);

// The downloaded bytes are the file the manifest describes: same size and same SHA-256.
bool matchesManifest(const ReleaseManifest::File &expected, qint64 size, const QByteArray &sha256);

} // namespace velmora
