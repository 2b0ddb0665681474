#include "shell/Settings.h"
#include "tests/support/TestHttpServer.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/Crc32Text.h"
#include "updater/ProcessNames.h"
#include "updater/UpdateSequence.h"
#include "updater/UpdaterWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace velmora::test;

namespace {

const QByteArray OldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/restarted.txt\"\n";
const QByteArray NewProgram = "#!/bin/sh\necho new > \"$(dirname \"$0\")/restarted.txt\"\n";

QList<ZipEntry> newRelease()
{
    return {zipFile(QStringLiteral("Velmora/Velmora2"), NewProgram, 0755),
            zipFile(QStringLiteral("Velmora/bin/x"), "x"), zipFile(QStringLiteral("Velmora/readme.txt"), "new readme"),
            zipFile(QStringLiteral("Velmora/Data/DBprvek.dbf"), "empty tables from the archive")};
}

// A small installation of Velmora2 and an update server that offers a signed release for it.
struct Installation
{
    QTemporaryDir dir;
    TestHttpServer server;
    TestReleaseKey key;
    QByteArray offered;

    Installation()
    {
        server.listen();
        Settings settings(path(QStringLiteral("settings.ini")));
        Settings::Writer writer(settings);
        writer.setText(SettingKeys::UpdateAddress, server.baseAddress());
        writer.setText(SettingKeys::UpdateKey, key.publicBase64());
        writer.commit();
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        writeBytes(path(QStringLiteral("Velmora2")), OldProgram);
        QFile::setPermissions(path(QStringLiteral("Velmora2")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeBytes(path(QStringLiteral("readme.txt")), "old readme");
        writeBytes(path(QStringLiteral("keep.txt")), "not in the archive");
        writeBytes(path(QStringLiteral("Data/DBprvek.dbf")), "the user's map");
        offer(makeZip(newRelease()));
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    void offer(const QByteArray &zip)
    {
        offered = zip;
        server.setFile("/updates/Velmora.zip", zip);
        server.setFile("/updates/crc.txt", crcOf(zip));
        server.setFile("/updates/Velmora.zip.sig", key.sign(zip));
    }

    QByteArray crcOf(const QByteArray &bytes) const
    {
        QTemporaryDir scratch;
        QString crc;
        writeBytes(scratch.filePath(QStringLiteral("zip")), bytes);
        fileCrc32Text(scratch.filePath(QStringLiteral("zip")), &crc);
        return crc.toLatin1();
    }

    // Every path below the installation with its content, to show what a run changed.
    QStringList snapshot() const
    {
        QStringList found;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            found << QDir(dir.path()).relativeFilePath(file) + u'=' + QString::fromUtf8(readBytes(file));
        }
        found.sort();
        return found;
    }
};

} // namespace

class TestUpdaterProgram : public QObject
{
    Q_OBJECT

    // The window of an updater in the installation, with a quick pause between the checks for Velmora2.
    static std::unique_ptr<UpdaterWindow> updater(const Installation &inst, bool mainProgramRunning = false)
    {
        auto window = std::make_unique<UpdaterWindow>(inst.dir.path());
        window->sequence()->setCheckInterval(5);
        window->sequence()->setDownloadStallTimeout(1000);
        if (!mainProgramRunning)
            window->sequence()->setMainProgramRunning([] { return false; });
        return window;
    }

    static QString label(const UpdaterWindow &w) { return w.findChild<QLabel *>(QStringLiteral("Label1"))->text(); }

private Q_SLOTS:
    void successReplacesTheInstallationAndRestartsVelmora2()
    {
        Installation inst;
        auto window = updater(inst);
        QCOMPARE(window->windowTitle(), QStringLiteral("Update"));
        QCOMPARE(window->size(), QSize(419, 121));
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("Button1"))->isHidden());
        QSignalSpy status(window->sequence(), &UpdateSequence::statusChanged);
        QSignalSpy progress(window->sequence(), &UpdateSequence::progressChanged);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), true);

        QStringList shown;
        for (const auto &args : status)
            shown << args.first().toString();
        QCOMPARE(shown,
                 texts({"Čekám na ukončení hlavního programu (59s).", "Stahování nové verze.",
                        "Rozbalování nové verze.", "Kopírování souborů.", "Mazaní souborů.", "Aktualizace OK."}));
        QList<int> steps;
        for (const auto &args : progress)
            steps << args.first().toInt();
        QCOMPARE(steps, (QList<int>{10, 40, 60, 80, 100}));

        QCOMPARE(readBytes(inst.path(QStringLiteral("bin/x"))), QByteArray("x"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("readme.txt"))), QByteArray("new readme"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("keep.txt"))), QByteArray("not in the archive"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("Data/DBprvek.dbf"))), QByteArray("the user's map"));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Velmora.zip"))));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Rozbaleno"))));
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(inst.path(QStringLiteral("restarted.txt"))), QByteArray("new\n"), 10000);
        QVERIFY(!window->isVisible());

        // Showing or activating the window again does not run the update a second time.
        window->show();
        window->activateWindow();
        QTest::qWait(100);
        QCOMPARE(inst.server.requestedPaths(),
                 (QList<QByteArray>{"/updates/Velmora.zip", "/updates/crc.txt", "/updates/Velmora.zip.sig"}));
    }

    void failedUpdateLeavesTheInstallationAlone_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("CRC differs") << 0 << false;
        QTest::newRow("CRC followed by a line break") << 1 << false;
        QTest::newRow("CRC missing") << 2 << false;
        QTest::newRow("signed by another key") << 3 << false;
        QTest::newRow("signature missing") << 4 << false;
        QTest::newRow("archive missing") << 5 << true;
        QTest::newRow("entry above the folder") << 6 << true;
        QTest::newRow("absolute entry") << 7 << true;
        QTest::newRow("link out of the folder") << 8 << true;
        QTest::newRow("no Velmora folder") << 9 << true;
        QTest::newRow("archive download stalls half-way") << 10 << true;
        QTest::newRow("archive download cut off half-way") << 11 << true;
        QTest::newRow("truncated archive") << 12 << true;
    }
    void failedUpdateLeavesTheInstallationAlone()
    {
        QFETCH(int, case_);
        QFETCH(bool, messageBox);
        Installation inst;
        switch (case_) {
        case 0:
            inst.server.setFile("/updates/crc.txt", "12345");
            break;
        case 1:
            inst.server.setFile("/updates/crc.txt", inst.crcOf(inst.offered) + '\n');
            break;
        case 2:
            inst.server.remove("/updates/crc.txt");
            break;
        case 3:
            inst.server.setFile("/updates/Velmora.zip.sig", TestReleaseKey().sign(inst.offered));
            break;
        case 4:
            inst.server.remove("/updates/Velmora.zip.sig");
            break;
        case 5:
            inst.server.remove("/updates/Velmora.zip");
            break;
        case 6:
            inst.offer(makeZip(newRelease() << zipFile(QStringLiteral("Velmora/../../escaped"), "x")));
            break;
        case 7:
            inst.offer(makeZip(newRelease() << zipFile(inst.path(QStringLiteral("absolute")), "x")));
            break;
        case 8:
            inst.offer(makeZip(newRelease() << zipLink(QStringLiteral("Velmora/lib"), "../../..")));
            break;
        case 9:
            inst.offer(makeZip({zipFile(QStringLiteral("Velmora2"), NewProgram, 0755)}));
            break;
        case 10:
        case 11:
            inst.server.setBroken("/updates/Velmora.zip", inst.offered, inst.offered.size() / 2,
                                  case_ == 10 ? TestHttpServer::Break::Stall : TestHttpServer::Break::Close);
            break;
        case 12:
            // Published cut short, with a CRC and a signature that match the short archive.
            inst.offer(inst.offered.left(inst.offered.size() / 3));
            break;
        }
        const QStringList before = inst.snapshot();
        auto window = updater(inst);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(label(*window), QStringLiteral("Aktualizace se nezdařila."));
        QCOMPARE(window->findChild<QProgressBar *>()->value(), 100);
        QCOMPARE(inst.snapshot(), before);
        QCOMPARE(window->findChild<QMessageBox *>(QStringLiteral("UpdateError")) != nullptr, messageBox);
        QVERIFY(!QFileInfo::exists(inst.dir.filePath(QStringLiteral("../escaped"))));

        // "Zavřít" ends the updater without starting Velmora2.
        QPushButton *close = window->findChild<QPushButton *>(QStringLiteral("Button1"));
        QVERIFY(close->isVisible());
        close->click();
        QVERIFY(!window->isVisible());
        QTest::qWait(200);
        QVERIFY(!QFile::exists(inst.path(QStringLiteral("restarted.txt"))));
    }

    void runningMainProgramIsWaitedForSixtyTimes()
    {
        Installation inst;
        QTemporaryDir bin;
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), bin.filePath(QStringLiteral("velmora2"))));
        QProcess mainProgram;
        mainProgram.start(bin.filePath(QStringLiteral("velmora2")), {QStringLiteral("120")});
        QVERIFY(mainProgram.waitForStarted());

        auto window = updater(inst, true);
        QSignalSpy status(window->sequence(), &UpdateSequence::statusChanged);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(20000));
        mainProgram.kill();
        mainProgram.waitForFinished();

        QCOMPARE(done.first().first().toBool(), false);
        QStringList countdown;
        for (int left = 59; left >= 0; --left)
            countdown << QStringLiteral("Čekám na ukončení hlavního programu (%1s).").arg(left);
        countdown << QStringLiteral("Mazaní souborů.") << QStringLiteral("Aktualizace se nezdařila.");
        QStringList shown;
        for (const auto &args : status)
            shown << args.first().toString();
        QCOMPARE(shown, countdown);
        QVERIFY(inst.server.requests.isEmpty());
        QCOMPARE(readBytes(inst.path(QStringLiteral("Velmora2"))), OldProgram);
    }

    void updaterProgramUpdatesAnInstallationEndToEnd()
    {
        if (isProcessRunning(QStringLiteral("velmora2")))
            QSKIP("A Velmora2 runs on this machine; the updater would wait for it.");
        Installation inst;
        const QString program = inst.path(QStringLiteral("update"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/update"), program));
        QProcess updater;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        updater.setProcessEnvironment(env);
        updater.setWorkingDirectory(inst.dir.path());
        QSignalSpy ended(&updater, &QProcess::finished);
        updater.start(program, {});
        QVERIFY(updater.waitForStarted());
        QVERIFY(ended.wait(30000));
        QCOMPARE(updater.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(inst.path(QStringLiteral("restarted.txt"))), QByteArray("new\n"), 10000);
        QCOMPARE(readBytes(inst.path(QStringLiteral("Velmora2"))), NewProgram);
        QCOMPARE(readBytes(inst.path(QStringLiteral("bin/x"))), QByteArray("x"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("Data/DBprvek.dbf"))), QByteArray("the user's map"));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Rozbaleno"))));
    }
};

QTEST_MAIN(TestUpdaterProgram)
#include "tst_updaterprogram.moc"
