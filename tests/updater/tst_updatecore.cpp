#include "shell/Settings.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/Crc32Text.h"
#include "updater/InstallCopy.h"
#include "updater/ProcessNames.h"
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

Q_DECLARE_METATYPE(velmora::VersionOrder)
Q_DECLARE_METATYPE(velmora::test::ZipEntry)

namespace {

QStringList treeOf(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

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
        row("missing parts are zero", "2.0", "2.0.0.0", VersionOrder::Same);
        row("three against four parts", "2.0.0.1", "2.0.0", VersionOrder::Newer);
        row("leading zeros", "01.007.0.0", "1.7.0.0", VersionOrder::Same);
        row("longer than any integer", "1.99999999999999999999999", "1.9", VersionOrder::Newer);
        row("empty", "", "1.7.9.0", VersionOrder::Invalid);
        row("a page instead", "<html>404</html>", "1.7.9.0", VersionOrder::Invalid);
        row("empty part", "1..9.0", "1.7.9.0", VersionOrder::Invalid);
        row("suffix", "1.8.0.0-beta", "1.7.9.0", VersionOrder::Invalid);
        row("trailing dot", "1.8.", "1.7.9.0", VersionOrder::Invalid);
        row("sign", "+1.8", "1.7.9.0", VersionOrder::Invalid);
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
        const QString large = dir.filePath(QStringLiteral("large")); // spans several read blocks
        QVERIFY(writeBytes(small, "123456789"));
        QVERIFY(writeBytes(large, QByteArray("123456789").repeated(1000)));
        QString crc;
        QVERIFY(fileCrc32Text(small, &crc));
        QCOMPARE(crc, QStringLiteral("3421780262"));
        QVERIFY(fileCrc32Text(large, &crc));
        QCOMPARE(crc, QStringLiteral("1081444815"));
        QVERIFY(!fileCrc32Text(dir.filePath(QStringLiteral("missing")), &crc));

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

        QByteArray flipped = sig2;
        flipped[10] = char(flipped.at(10) ^ 1);
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), flipped, key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x73"), sig2, key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2, key1));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2.left(63), key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2 + '\n', key2));
        QVERIFY(!verifyReleaseSignature(QByteArray("\x72"), sig2, QByteArray()));
    }

    void releaseKeySettingDecodes()
    {
        QCOMPARE(decodeReleaseKey(QString::fromLatin1(SettingKeys::UpdateKey.defaultValue)).size(), 32);
        TestReleaseKey key;
        QCOMPARE(decodeReleaseKey(key.publicBase64() + u'\n').size(), 32);
        QVERIFY(decodeReleaseKey(QString()).isEmpty());
        QVERIFY(decodeReleaseKey(QStringLiteral("not base64!")).isEmpty());
        QVERIFY(decodeReleaseKey(QStringLiteral("AAAA")).isEmpty()); // three bytes
        // A test signature made the way the tests sign releases checks out against its key only.
        const QByteArray data("release");
        QVERIFY(verifyReleaseSignature(data, key.sign(data), decodeReleaseKey(key.publicBase64())));
        QVERIFY(!verifyReleaseSignature(data, TestReleaseKey().sign(data), decodeReleaseKey(key.publicBase64())));
    }

    void safeArchiveUnpacksWithItsStructure()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
        QVERIFY(writeBytes(zip, makeZip({zipFile(QStringLiteral("Velmora/Velmora2"), "#!/bin/sh\n", 0755),
                                         zipFile(QStringLiteral("Velmora/bin/x"), "x"),
                                         zipFile(QStringLiteral("Velmora/Data/keep"), "new data"),
                                         zipLink(QStringLiteral("Velmora/bin/current"), "../Velmora2")})));
        const QString target = dir.filePath(QStringLiteral("Data/Rozbaleno"));
        QString error;
        QVERIFY2(extractArchiveSafely(zip, target, &error), qPrintable(error));
        QCOMPARE(treeOf(target), texts({"Velmora", "Velmora/Data", "Velmora/Data/keep", "Velmora/Velmora2",
                                        "Velmora/bin", "Velmora/bin/current", "Velmora/bin/x"}));
        QCOMPARE(readBytes(target + QStringLiteral("/Velmora/bin/x")), QByteArray("x"));
        QVERIFY(QFileInfo(target + QStringLiteral("/Velmora/Velmora2")).isExecutable());
        QCOMPARE(QFileInfo(target + QStringLiteral("/Velmora/bin/current")).symLinkTarget(),
                 QFileInfo(target + QStringLiteral("/Velmora/Velmora2")).canonicalFilePath());
    }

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
        QTest::newRow("link that climbs out and back")
            << QList<ZipEntry>{good, zipLink(QStringLiteral("Velmora/l"), "../../Rozbaleno/Velmora")};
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
        QCOMPARE(treeOf(dir.path()), texts({"Velmora.zip"}));
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-evil")));
    }

    void linkThroughAnUnpackedLinkIsRefused()
    {
        // Each name is harmless on its own; together "a/b" would sit in the root and point above it.
        QTemporaryDir dir;
        const QString zip = dir.filePath(QStringLiteral("Velmora.zip"));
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
        QVERIFY(writeBytes(zip, "PK\x03\x04 this is not a whole archive"));
        QString error;
        QVERIFY(!extractArchiveSafely(zip, dir.filePath(QStringLiteral("out")), &error));
        QVERIFY(!extractArchiveSafely(dir.filePath(QStringLiteral("missing.zip")), dir.filePath(QStringLiteral("out")),
                                      &error));
        QVERIFY(!error.isEmpty());
    }

    void copyReplacesProgramFilesAndSkipsEveryDataFolder()
    {
        QTemporaryDir source;
        QTemporaryDir install;
        QVERIFY(writeText(source.filePath(QStringLiteral("Velmora2")), "new"));
        QFile(source.filePath(QStringLiteral("Velmora2"))).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(writeText(source.filePath(QStringLiteral("bin/x")), "x"));
        QVERIFY(writeText(source.filePath(QStringLiteral("Data/settings")), "from archive"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/Data/deep")), "from archive"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/data/lower")), "copied"));
        QVERIFY(writeText(source.filePath(QStringLiteral("img/app.png")), "new picture"));

        QVERIFY(writeText(install.filePath(QStringLiteral("Velmora2")), "old"));
        QVERIFY(writeText(install.filePath(QStringLiteral("keep.txt")), "mine"));
        QVERIFY(writeText(install.filePath(QStringLiteral("Data/settings")), "user data"));
        QVERIFY(writeText(install.filePath(QStringLiteral("img/app.png")), "old picture"));

        QCOMPARE(copyInstallation(source.path(), install.path()), 0);
        QCOMPARE(treeOf(install.path()), texts({"Data", "Data/settings", "Velmora2", "bin", "bin/x", "img",
                                                "img/app.png", "img/data", "img/data/lower", "keep.txt"}));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("Velmora2"))), QByteArray("new"));
        QVERIFY(QFileInfo(install.filePath(QStringLiteral("Velmora2"))).isExecutable());
        QCOMPARE(readBytes(install.filePath(QStringLiteral("img/app.png"))), QByteArray("new picture"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("Data/settings"))), QByteArray("user data"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("keep.txt"))), QByteArray("mine"));
    }

    void fileThatCannotBeCopiedKeepsItsOldVersion()
    {
        QTemporaryDir source;
        QTemporaryDir install;
        QVERIFY(writeText(source.filePath(QStringLiteral("lib")), "a file where a folder is installed"));
        QVERIFY(writeText(source.filePath(QStringLiteral("other")), "new"));
        QVERIFY(writeText(install.filePath(QStringLiteral("lib/old")), "old"));
        QCOMPARE(copyInstallation(source.path(), install.path()), 1);
        QCOMPARE(readBytes(install.filePath(QStringLiteral("lib/old"))), QByteArray("old"));
        QCOMPARE(readBytes(install.filePath(QStringLiteral("other"))), QByteArray("new"));
        QCOMPARE(treeOf(install.path()), texts({"lib", "lib/old", "other"}));
    }

    void processTableIsSearchedByNameIgnoringCase()
    {
        QTemporaryDir proc;
        const auto stat = [&](const char *pid, const QByteArray &line) {
            QVERIFY(writeText(proc.filePath(QLatin1String(pid) + QStringLiteral("/stat")), line));
        };
        stat("10", "10 (bash) S 1 10 10 0");
        stat("11", "11 (VelMora2) S 1 11 11 0");
        stat("12", "12 (zombie) Z 1 12 12 0");
        stat("13", "13 (a) b (c)) R 1 13 13 0");
        stat("self", "99 (notapid) S 1");
        QVERIFY(isProcessRunning(QStringLiteral("velmora2"), proc.path()));
        QVERIFY(isProcessRunning(QStringLiteral("a) b (c)"), proc.path()));
        QVERIFY(!isProcessRunning(QStringLiteral("zombie"), proc.path()));
        QVERIFY(!isProcessRunning(QStringLiteral("notapid"), proc.path()));
        QVERIFY(!isProcessRunning(QStringLiteral("velmora"), proc.path()));
    }

    void liveProcessIsFoundUntilItEnds()
    {
        QTemporaryDir dir;
        const QString name = QStringLiteral("vm%1").arg(QRandomGenerator::global()->bounded(100000000));
        const QString program = dir.filePath(name);
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QProcess process;
        process.start(program, {QStringLiteral("60")});
        QVERIFY(process.waitForStarted());
        QVERIFY(isProcessRunning(name.toUpper()));
        process.kill();
        QVERIFY(process.waitForFinished());
        QVERIFY(!isProcessRunning(name));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCore)
#include "tst_updatecore.moc"
