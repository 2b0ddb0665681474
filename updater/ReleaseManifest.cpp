/*
 * Checks the signature over the manifest's exact bytes and then reads the text line by line. Each
 * line must match the version, size or hash pattern. Size and hash are gathered per file name into
 * one entry, which callers then compare with a downloaded file's size and SHA-256.
 */
#include "updater/ReleaseManifest.h"

#include "updater/ReleaseSignature.h"
#include "updater/VersionText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace velmora {

const ReleaseManifest::File *ReleaseManifest::file(const QString &name) const
{
    const auto found = files.constFind(name);
    // The pointer points into files and holds only while the manifest is neither changed nor
    // destroyed.
    return found == files.constEnd() ? nullptr : &*found;
}

std::optional<ReleaseManifest> parseReleaseManifest(const QByteArray &text, const QStringList &requiredFiles)
{
    static const QRegularExpression versionLine(QStringLiteral("^version ([0-9.]+)$"));
    // At most 15 digits keep the size inside the qint64 range, so toLongLong cannot overflow.
    static const QRegularExpression sizeLine(QStringLiteral("^size (\\S+) ([0-9]{1,15})$"));
    // sha256sum writes two spaces in text mode and " *" in binary mode.
    static const QRegularExpression hashLine(QStringLiteral("^([0-9a-fA-F]{64}) [ *](\\S+)$"));

    ReleaseManifest manifest;
    QHash<QString, bool> sized;
    QHash<QString, bool> hashed;
    // Lines may end in CRLF; the trailing '\r' is dropped before matching.
    for (QByteArray raw : text.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        if (const auto m = versionLine.match(line); m.hasMatch()) {
            // A second version line, or a version that isVersionText rejects, makes the whole text
            // invalid.
            if (!manifest.version.isEmpty() || !isVersionText(m.captured(1)))
                return std::nullopt;
            manifest.version = m.captured(1);
        } else if (const auto m = sizeLine.match(line); m.hasMatch()) {
            const QString name = m.captured(1);
            // sized and hashed record lines, not entries: files[name] creates the entry for either
            // kind of line, so only these maps can catch a repeated size or hash line.
            if (sized.value(name))
                return std::nullopt;
            sized.insert(name, true);
            manifest.files[name].size = m.captured(2).toLongLong();
        } else if (const auto m = hashLine.match(line); m.hasMatch()) {
            const QString name = m.captured(2);
            if (hashed.value(name))
                return std::nullopt;
            hashed.insert(name, true);
            manifest.files[name].sha256 = QByteArray::fromHex(m.captured(1).toLatin1());
        } else {
            return std::nullopt;
        }
    }
    if (manifest.version.isEmpty())
        return std::nullopt;
    // Names outside requiredFiles may have only one of the two lines. Their entry then keeps size
    // -1 or an empty hash, which matchesManifest never accepts.
    for (const QString &name : requiredFiles) {
        if (!sized.value(name) || !hashed.value(name))
            return std::nullopt;
    }
    return manifest;
}

std::optional<ReleaseManifest> verifiedReleaseManifest(const QByteArray &text, const QByteArray &signature,
                                                       const QByteArray &publicKey, const QStringList &requiredFiles)
{
    if (!verifyReleaseSignature(text, signature, publicKey))
        return std::nullopt;
    return parseReleaseManifest(text, requiredFiles);
}

bool matchesManifest(const ReleaseManifest::File &expected, qint64 size, const QByteArray &sha256)
{
    return expected.size >= 0 && expected.size == size && expected.sha256.size() == 32 && expected.sha256 == sha256;
}

} // namespace velmora
