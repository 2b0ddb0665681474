/*
 * Exercises the updater's core helpers on their own, with no window and no server: version
 * comparison, CRC-32 text of files, Ed25519 signature checks and release key decoding, archive
 * extraction that must not write outside its target, copying a release into an installation with
 * rollback, the release manifest parser, and finding running processes by name. Data-driven tests
 * use Qt Test's paired _data functions, whose columns the test of the same name reads with QFETCH.
 * Every test works inside QTemporaryDir folders, and treeOf lists what is left so a failing call
 * can be shown to have written nothing. Zip archives and signing keys come from the ReleaseFixture
 * helpers.
 */
#include "app/Settings.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/Crc32Text.h"
#include "updater/InstallCopy.h"
#include "updater/ProcessNames.h"
#include "updater/ReleaseManifest.h"
#include "updater/ReleaseSignature.h"
#include "updater/SafeUnzip.h"
#include "updater/VersionText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

// Needed so VersionOrder and ZipEntry can be stored in QTest data columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(velmora::VersionOrder)
Q_DECLARE_METATYPE(velmora::test::ZipEntry)

namespace {

// Lists every entry below root as a path relative to root, hidden and system entries included.
// Folders appear as their own entries, for example "Velmora" and "Velmora/bin". Without
// FollowSymlinks, a link to a folder is listed but not entered, so nothing outside root is walked.
QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    // Sorting removes the file system's own order, so two trees can be compared directly with
    // QCOMPARE.
    found.sort();
    return found;
}

// Creates any missing parent folders first, so paths such as "img/Data/deep" can be written in one
// call. The result of mkpath is ignored, and only the write's success is returned.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    return writeBytes(path, text);
}

} // namespace

class TestUpdateCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // offered is the version a server offers and own is the running one. order is what
    // compareVersions must report for offered relative to own.
    void versionsCompareAsNumbers_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("own");
        QTest::addColumn<VersionOrder>("order");
        const auto row = [](const char *name, const char *offered, const char *own, VersionOrder order) {
            QTest::newRow(name) << QString::fromUtf8(offered) << QString::fromUtf8(own) << order;
        };
        row("equal", "1.7.9.0", "1.7.9.0", VersionOrder::Same);
        row("ten after nine", "1.7.10.0", "1.7.9.0", VersionOrder::Newer);
        row("nine before ten", "1.7.9.0", "1.7.10.0", VersionOrder::Older);
        row("older major", "1.9.9.9", "2.0.0.0", VersionOrder::Older);
        row("trailing line break", "1.7.9.0\n", "1.7.9.0", VersionOrder::Same);
        row("surrounding white space", " \t2.0.0.1\r\n", "2.0.0.0", VersionOrder::Newer);
        // Missing trailing parts count as zero, so "2.0" is read as 2.0.0.0.
        row("missing parts are zero", "2.0", "2.0.0.0", VersionOrder::Same);
        row("three against four parts", "2.0.0.1", "2.0.0", VersionOrder::Newer);
        // Leading zeros do not matter: "007" is 7.
        row("leading zeros", "01.007.0.0", "1.7.0.0", VersionOrder::Same);
        // This part has more digits than a 64-bit integer can hold, yet it must still compare as
        // larger than 9 rather than failing or wrapping.
        row("longer than any integer", "1.99999999999999999999999", "1.9", VersionOrder::Newer);
        // From here down, anything other than ASCII digits in non-empty parts, separated by single
        // dots and optionally surrounded by white space, is Invalid. This covers an HTML error
        // page served in place of a version.
        row("empty", "", "1.7.9.0", VersionOrder::Invalid);
        row("a page instead", "<html>404</html>", "1.7.9.0", VersionOrder::Invalid);
        row("empty part", "1..9.0", "1.7.9.0", VersionOrder::Invalid);
        row("suffix", "1.8.0.0-beta", "1.7.9.0", VersionOrder::Invalid);
        row("trailing dot", "1.8.", "1.7.9.0", VersionOrder::Invalid);
        row("sign", "+1.8", "1.7.9.0", VersionOrder::Invalid);
        // Non-ASCII digits are rejected even though Unicode counts them as digits.
        row("other digits", "١.٨", "1.7.9.0", VersionOrder::Invalid);
    }
    void versionsCompareAsNumbers()
    {
        QFETCH(QString, offered);
        QFETCH(QString, own);
        QFETCH(VersionOrder, order);
        QCOMPARE(compareVersions(offered, own), order);
    }

    void crcOfFileMatchesOnlyTheExactNumber()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("small"));
        // The two files let the large one check that the CRC carries correctly across read
        // boundaries.
        const QString large = dir.filePath(QStringLiteral("large")); // spans several read blocks
        QVERIFY(writeBytes(small, "123456789"));
        QVERIFY(writeBytes(large, QByteArray("123456789").repeated(1000)));
        QString crc;
        // On success, fileCrc32Text writes the checksum as unsigned decimal text into crc and
        // returns true. A missing file returns false.
        QVERIFY(fileCrc32Text(small, &crc));
        QCOMPARE(crc, QStringLiteral("3421780262"));
        QVERIFY(fileCrc32Text(large, &crc));
        QCOMPARE(crc, QStringLiteral("1081444815"));
        QVERIFY(!fileCrc32Text(dir.filePath(QStringLiteral("missing")), &crc));

        // crc still holds the large file's text here. Matching is exact string equality: a
        // trailing line break, a leading space, a leading zero, empty text or an off-by-one value
        // are all refused, not trimmed or parsed.
        QVERIFY(crcTextMatches(QStringLiteral("1081444815"), crc));
        for (const char *wrong : {"1081444815\n", "1081444815\r\n", " 1081444815", "01081444815", "", "1081444816"})
            QVERIFY2(!crcTextMatches(QString::fromLatin1(wrong), crc), wrong);
    }

    void signatureKnownAnswers()
    {
        // Ed25519 test vectors 1 and 2 of RFC 8032: an empty message and the single byte 0x72.
        const QByteArray key1 = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
        const QByteArray sig1 = QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                                                    "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
        const QByteArray key2 = QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
        const QByteArray sig2 = QByteArray::fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                                                    "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
        QVERIFY(verifyReleaseSignature(QByteArray(), sig1, key1));
        QVERIFY(verifyReleaseSignature(QByteArray("\x72"), sig2, key2));

        // Flips the lowest bit of one byte of a valid signature. A single changed bit must make
        // verification fail.
        QByteArray flipped = sig2;
        flipped[10] = char(flipped.at(10) ^ 1);
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), flipped, key2));
        // The following checks each change one input: a different message, the wrong key, a
        // 63-byte signature, a 65-byte signature with a line break, and an empty key. A signature
        // must therefore be used exactly as given, with no trimming.
        QVERIFY(!verifyReleaseSignature(QByteArray("\x73"), sig2, key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2, key1));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2.left(63), key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2 + '\n', key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2, QByteArray()));
    }

    void releaseKeySettingDecodes()
    {
        // The key shipped as the UpdateKey setting's default must decode to 32 bytes, the size of
        // an Ed25519 public key.
        QCOMPARE(decodeReleaseKey(QString::fromLatin1(SettingKeys::UpdateKey.defaultValue)).size(), 32);
        TestReleaseKey key;
        // Unlike a signature, a key read from settings may end in a line break.
        QCOMPARE(decodeReleaseKey(key.publicBase64() + u'\n').size(), 32);
        QVERIFY(decodeReleaseKey(QString()).isEmpty());
        QVERIFY(decodeReleaseKey(QStringLiteral("not base64!")).isEmpty());
        // Valid base64 of the wrong length also yields an empty key instead of a short one.
        QVERIFY(decodeReleaseKey(QStringLiteral("AAAA")).isEmpty()); // three bytes
        // A test signature made the way the tests sign releases checks out against its key only.
        const QByteArray data("release");
        QVERIFY(verifyReleaseSignature(data, key.sign(data), decodeReleaseKey(key.publicBase64())));
        // A freshly made TestReleaseKey signs with a different key, so its signature must be
        // refused.
        QVERIFY(!verifyReleaseSignature(data, TestReleaseKey().sign(data), decodeReleaseKey(key.publicBase64())));
    }

    void safeArchiveUnpacksWithItsStructure()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
        // The 0755 mode on Velmora2 must survive extraction as an executable bit. The archive has
        // no folder entries, so extraction must create "Velmora" and "Velmora/bin" itself.
        QVERIFY(writeBytes(zip, makeZip({zipFile(QStringLiteral("Velmora/Velmora2"), "#!/bin/sh\n", 0755),
                                         zipFile(QStringLiteral("Velmora/bin/x"), "x"),
                                         zipFile(QStringLiteral("Velmora/Data/keep"), "new data")})));
        // Neither Data nor Rozbaleno exists yet, so extraction must create the whole target path.
        const QString target = dir.filePath(QStringLiteral("Data/Rozbaleno"));
        QString error;
        QVERIFY2(extractArchiveSafely(zip, target, &error), qPrintable(error));
        QCOMPARE(treeOf(target), texts({"Velmora", "Velmora/Data", "Velmora/Data/keep", "Velmora/Velmora2",
                                        "Velmora/bin", "Velmora/bin/x"}));
        QCOMPARE(readBytes(target + QStringLiteral("/Velmora/bin/x")), QByteArray("x"));
        QVERIFY(QFileInfo(target + QStringLiteral("/Velmora/Velmora2")).isExecutable());
    }

    // Each row puts a harmless entry before the bad one. Because the test then demands an empty
    // folder, extraction is all-or-nothing: the harmless file must not be left behind either.
    void unsafeArchiveFailsAndUnpacksNothing_data()
    {
        QTest::addColumn<QList<ZipEntry>>("bad");
        const ZipEntry good = zipFile(QStringLiteral("Velmora/a"), "a");
        QTest::newRow("parent folder") << QList<ZipEntry>{good, zipFile(QStringLiteral("../evil"), "x")};
        QTest::newRow("parent inside the path")
            << QList<ZipEntry>{good, zipFile(QStringLiteral("Velmora/../../evil"), "x")};
        QTest::newRow("absolute path") << QList<ZipEntry>{good, zipFile(QStringLiteral("/tmp/velmora-evil"), "x")};
        QTest::newRow("link to an absolute path")
            << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/l"), "/etc")};
        QTest::newRow("link above the root")
            << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/l"), "../../outside")};
        // From target/Velmora, "../.." reaches the target's parent Data, and "Rozbaleno/Velmora"
        // leads back inside. The link is still refused because its path passes outside the root on
        // the way.
        QTest::newRow("link that climbs out and back")
            << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/l"), "../../Rozbaleno/Velmora")};
        // Each link's text stays inside on its own; y resolves through x to above the root.
        QTest::newRow("chained links") << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/x"), ".."),
                                                          zipLink(QStringLiteral("Velmora/y"), "x/..")};
        // Even a link whose target sits beside it in the same folder is refused.
        QTest::newRow("link inside the folder")
            << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/current"), "a")};
    }
    void unsafeArchiveFailsAndUnpacksNothing()
    {
        QFETCH(QList<ZipEntry>, bad);
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
        QVERIFY(writeBytes(zip, makeZip(bad)));
        const QString target = dir.filePath(QStringLiteral("Data/Rozbaleno"));
        QString error;
        QVERIFY(!extractArchiveSafely(zip, target, &error));
        QVERIFY(!error.isEmpty());
        // Only the archive may remain: neither the target nor its Data parent may be left, even
        // partly.
        QCOMPARE(treeOf(dir.path()), texts({"Velmora.zip"}));
        // The absolute-path row must not have written to its absolute destination.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-evil")));
    }

    void linkThroughAnUnpackedLinkIsRefused()
    {
        // Each name is harmless on its own; together "a/b" would sit in the root and point above it.
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
        // Link a points at the root itself. Writing "a/b" through it places b in the root,
        // pointing one level above.
        QVERIFY(writeBytes(zip, makeZip({zipLink(QStringLiteral("a"), "."), zipLink(QStringLiteral("a/b"), "..")})));
        const QString target = dir.filePath(QStringLiteral("Data/Rozbaleno"));
        QString error;
        QVERIFY(!extractArchiveSafely(zip, target, &error));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("/b")));
    }

    void damagedArchiveFails()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
        // The content begins like a zip entry header but ends after a few bytes, so reading it
        // must fail, not crash or write partial output.
        QVERIFY(writeBytes(zip, "PK\x03\x04 this is not a whole archive"));
        QString error;
        QVERIFY(!extractArchiveSafely(zip, dir.filePath(QStringLiteral("out")), &error));
        // A missing archive fails too. The error text is only checked after this second call.
        QVERIFY(!extractArchiveSafely(dir.filePath(QStringLiteral("missing.zip")), dir.filePath(QStringLiteral("out")),
                                      &error));
        QVERIFY(!error.isEmpty());
    }

    void copyReplacesProgramFilesAndSkipsEveryDataFolder()
    {
        QTemporaryDir source;
        QTemporaryDir install;
        QVERIFY(writeText(source.filePath(QStringLiteral("Velmora2")), "new"));
        // The source gives owner read and execute only. The installed copy must still be
        // executable afterwards.
        QFile(source.filePath(QStringLiteral("Velmora2"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(writeText(source.filePath(QStringLiteral("bin/x")), "x"));
        // A Data folder is skipped at the top and also deeper down, as with img/Data. The match is
        // case-sensitive, so img/data is copied.
        QVERIFY(writeText(source.filePath(QStringLiteral("Data/settings")), "from archive"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/Data/deep")), "from archive"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/data/lower")), "copied"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/app.png")), "new picture"));
        // Two settings files differing only in case are both left out, so the settings name is
        // matched ignoring case. The installation's own settings.ini keeps updateKey=mine.
        QVERIFY(writeText(source.filePath(QStringLiteral("settings.ini")), "[Main]\nupdateKey=theirs\n"));
        QVERIFY(writeText(source.filePath(QStringLiteral("Settings.INI")), "[Main]\nupdateKey=theirs\n"));

        QVERIFY(writeText(install.filePath(QStringLiteral("Velmora2")), "old"));
        // keep.txt is not in the release. Copying only adds and replaces files; it removes nothing
        // that is already installed.
        QVERIFY(writeText(install.filePath(QStringLiteral("keep.txt")), "mine"));
        QVERIFY(writeText(install.filePath(QStringLiteral("Data/settings")), "user data"));
        QVERIFY(writeText(install.filePath(QStringLiteral("img/app.png")), "old picture"));
        QVERIFY(writeText(install.filePath(QStringLiteral("settings.ini")), "[Main]\nupdateKey=mine\n"));

        QString error;
        QVERIFY2(installRelease(source.path(), install.path(), &error), qPrintable(error));
        QCOMPARE(treeOf(install.path()),
                 texts({"Data", "Data/settings", "Velmora2", "bin", "bin/x", "img", "img/app.png", "img/data",
                        "img/data/lower", "keep.txt", "settings.ini"}));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("Velmora2"))), QByteArray("new"));
        QVERIFY(QFileInfo(install.filePath(QStringLiteral("Velmora2"))).isExecutable());
        QCOMPARE(readBytes(install.filePath(QStringLiteral("img/app.png"))), QByteArray("new picture"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("Data/settings"))), QByteArray("user data"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("settings.ini"))), QByteArray("[Main]\nupdateKey=mine\n"));
    }

    // Anything that cannot be put in place fails the whole release, and the installation is as it was: files
    // switched before the failure get their old versions back, new files and folders go again.
    void failedInstallLeavesTheOldInstallationWhole_data()
    {
        // blocker is the path inside the installation that makes the copy fail for that row.
        QTest::addColumn<QString>("blocker");
        // The installation has a folder lib, holding old, where the release has a plain file lib.
        QTest::newRow("a file where a folder is installed") << "lib/old";
        // The installation has a file zz where the release has a folder zz with a file inside.
        QTest::newRow("a folder where a file is installed") << "zz";
        // The installation has a link "link" to an outside folder where the release has a real
        // folder. Copying through the link would write into the outside folder.
        QTest::newRow("a link in the installation") << "link";
    }
    void failedInstallLeavesTheOldInstallationWhole()
    {
        QFETCH(QString, blocker);
        QTemporaryDir source;
        QTemporaryDir install;
        QTemporaryDir outside;
        // a-first is replaced successfully before the failure. The test then checks that it is
        // back to "old", which proves rollback rather than an early stop.
        QVERIFY(writeText(source.filePath(QStringLiteral("a-first")), "new"));
        QVERIFY(writeText(source.filePath(QStringLiteral("bin/x")), "new"));
        QVERIFY(writeText(install.filePath(QStringLiteral("a-first")), "old"));
        if (blocker == QLatin1String("lib/old")) {
            QVERIFY(writeText(source.filePath(QStringLiteral("lib")), "a file"));
            QVERIFY(writeText(install.filePath(blocker), "old"));
        } else if (blocker == QLatin1String("zz")) {
            QVERIFY(writeText(source.filePath(QStringLiteral("zz/inside")), "new"));
            QVERIFY(writeText(install.filePath(blocker), "old"));
        } else {
            QVERIFY(writeText(source.filePath(QStringLiteral("link/inside")), "new"));
            QVERIFY(QFile::link(outside.path(), install.filePath(blocker)));
        }
        // The tree before the copy, compared after the failed copy to show that new files and
        // folders were removed.
        const QStringList before = treeOf(install.path());
        QString error;
        QVERIFY(!installRelease(source.path(), install.path(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(treeOf(install.path()), before);
        QCOMPARE(readBytes(install.filePath(QStringLiteral("a-first"))), QByteArray("old"));
        // Nothing may have been written through the link into the outside folder.
        QCOMPARE(treeOf(outside.path()), QStringList());
    }

    void manifestRules_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        // hashB uses uppercase hex digits, and the test later expects the same bytes as lowercase
        // 'b'. Hex digests are therefore read ignoring case.
        const QByteArray hashA(64, 'a');
        const QByteArray hashB(64, 'B');
        // Lines are "size <name> <bytes>" and sha256sum-style "<64 hex digits> <name>", with
        // either two spaces or " *" before the name. Both are accepted.
        const QByteArray files =
            "size update 12\nsize Velmora.zip 34\n" + hashA + "  update\n" + hashB + " *Velmora.zip\n";
        QTest::newRow("as published") << "version 2.0.1\n" + files << true;
        QTest::newRow("CRLF and blank lines")
            << QByteArray("version 2.0.1\n\n" + files).replace("\n", "\r\n") << true;
        QTest::newRow("no version") << files << false;
        QTest::newRow("two versions") << "version 2.0.1\nversion 2.0.2\n" + files << false;
        QTest::newRow("not a version") << "version 2.0.1-beta\n" + files << false;
        // Velmora.zip has a hash but no size line, so the manifest is rejected.
        QTest::newRow("archive without size")
            << "version 2.0.1\nsize update 12\n" + hashA + "  update\n" + hashB + "  Velmora.zip\n"
            << false;
        QTest::newRow("archive without hash")
            << "version 2.0.1\nsize update 12\nsize Velmora.zip 34\n" + hashA + "  update\n"
            << false;
        QTest::newRow("short hash") << "version 2.0.1\n" + QByteArray(files).replace(hashA, hashA.left(63)) << false;
        // Any line the parser does not know rejects the whole manifest instead of being ignored.
        QTest::newRow("unknown line") << "version 2.0.1\n" + files + "run rm -rf /\n" << false;
        // A repeated hash for a file is rejected even though the repeat is well formed.
        QTest::newRow("second hash of a file") << "version 2.0.1\n" + files + hashB + "  update\n" << false;
        QTest::newRow("negative size") << "version 2.0.1\n" + QByteArray(files).replace("size update 12", "size update -12")
                                       << false;
    }
    void manifestRules()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        // The second argument lists the files the manifest must describe. parseReleaseManifest
        // returns an optional that is empty when any rule fails.
        const auto manifest = parseReleaseManifest(text, {QStringLiteral("update"), QStringLiteral("Velmora.zip")});
        QCOMPARE(manifest.has_value(), valid);
        if (!valid)
            return;
        QCOMPARE(manifest->version, QStringLiteral("2.0.1"));
        QCOMPARE(manifest->file(QStringLiteral("update"))->size, 12);
        QCOMPARE(manifest->file(QStringLiteral("Velmora.zip"))->sha256, QByteArray::fromHex(QByteArray(64, 'b')));
        // matchesManifest needs both the size and the SHA-256 digest to equal the manifest's
        // entry. Size 13 or digest b... each fail alone.
        QVERIFY(
            matchesManifest(*manifest->file(QStringLiteral("update")), 12, QByteArray::fromHex(QByteArray(64, 'a'))));
        QVERIFY(
            !matchesManifest(*manifest->file(QStringLiteral("update")), 13, QByteArray::fromHex(QByteArray(64, 'a'))));
        QVERIFY(
            !matchesManifest(*manifest->file(QStringLiteral("update")), 12, QByteArray::fromHex(QByteArray(64, 'b'))));

        // Only with the publisher's signature over exactly this text.
        TestReleaseKey key;
        const QByteArray publicKey = decodeReleaseKey(key.publicBase64());
        const QStringList required{QStringLiteral("update")};
        // verifiedReleaseManifest checks the signature over the exact bytes before parsing. One
        // extra line break, or a signature by another key, is refused.
        QVERIFY(verifiedReleaseManifest(text, key.sign(text), publicKey, required));
        QVERIFY(!verifiedReleaseManifest(text + '\n', key.sign(text), publicKey, required));
        QVERIFY(!verifiedReleaseManifest(text, TestReleaseKey().sign(text), publicKey, required));
    }

    void processTableIsSearchedByNameIgnoringCase()
    {
        // Stands in for /proc: each folder holds a stat file of the form "pid (name) state ...",
        // and isProcessRunning is given this folder as its root.
        QTemporaryDir proc;
        const auto stat = [&](const char *pid, const QByteArray &line) {
            QVERIFY(writeText(proc.filePath(QLatin1String(pid) + QStringLiteral("/stat")), line));
        };
        stat("10", "10 (bash) S 1 10 10 0");
        // Names are compared ignoring case, so "velmora2" finds VelMora2.
        stat("11", "11 (VelMora2) S 1 11 11 0");
        // A process in state Z is not counted as running.
        stat("12", "12 (zombie) Z 1 12 12 0");
        // The name itself contains ") b (". It is found whole, so the name must end at the last
        // ")" on the line, not the first.
        stat("13", "13 (a) b (c)) R 1 13 13 0");
        // The "self" folder is not numeric and is skipped, even though its stat line names
        // notapid.
        stat("self", "99 (notapid) S 1");
        QVERIFY(isProcessRunning(QStringLiteral("velmora2"), proc.path()));
        QVERIFY(isProcessRunning(QStringLiteral("a) b (c)"), proc.path()));
        QVERIFY(!isProcessRunning(QStringLiteral("zombie"), proc.path()));
        QVERIFY(!isProcessRunning(QStringLiteral("notapid"), proc.path()));
        // A shorter name does not match as a prefix.
        QVERIFY(!isProcessRunning(QStringLiteral("velmora"), proc.path()));
    }

    void liveProcessIsFoundUntilItEnds()
    {
        QTemporaryDir dir;
        // A random name keeps the search from matching any other process on the machine.
        const QString name = QStringLiteral("vm%1").arg(QRandomGenerator::global()->bounded(100000000));
        const QString program = dir.filePath(name);
        // A copy of sleep under that name gives the process table exactly this name.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QProcess process;
        process.start(program, {QStringLiteral("60")});
        QVERIFY(process.waitForStarted());
        // The default root is used here, and the upper-cased name is still found.
        QVERIFY(isProcessRunning(name.toUpper()));
        // isProgramRunningFrom also requires that the program was started from the given folder.
        QVERIFY(isProgramRunningFrom(dir.path(), name.toUpper()));
        QTemporaryDir elsewhere;
        QVERIFY(!isProgramRunningFrom(elsewhere.path(), name));
        // Replaced while it runs (as an update does): still the same folder's program.
        QVERIFY(writeBytes(program + QStringLiteral(".new"), "replacement"));
        QVERIFY(QFile::remove(program));
        QVERIFY(QFile::rename(program + QStringLiteral(".new"), program));
        QVERIFY(isProgramRunningFrom(dir.path(), name));
        process.kill();
        QVERIFY(process.waitForFinished());
        // After waitForFinished the process has been reaped, so neither lookup finds it.
        QVERIFY(!isProcessRunning(name));
        QVERIFY(!isProgramRunningFrom(dir.path(), name));
    }
};

// A core application is enough, since nothing here creates widgets.
QTEST_GUILESS_MAIN(TestUpdateCore)
#include "tst_updatecore.moc"
