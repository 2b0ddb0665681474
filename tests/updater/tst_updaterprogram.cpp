/*
 * Drives the updater as a user meets it: an UpdaterWindow, or the built update program run as a
 * child process, against a TestHttpServer that serves a signed release.txt, its .sig, Velmora.zip
 * and crc.txt. Installation builds a temporary installation whose settings point at that server
 * and test key, with an old program and user data, and offers a new release. Each test changes
 * what the server serves, waits for UpdateSequence::finished and compares snapshots of the
 * installation. A success must replace program files, keep Data and settings.ini, clean up and
 * restart Velmora2; a failure must leave every file as it was and show an error box.
 */
#include "app/Settings.h"
#include "tests/support/TestHttpServer.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/Crc32Text.h"
#include "updater/ProcessNames.h"
#include "updater/UpdaterWindow.h"
#include "updater/UpdateSequence.h"
#include "updater/UpdateServer.h"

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

#include <algorithm>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Both scripts write "old" or "new" into restarted.txt beside themselves, so that file shows which
// version was started after the update.
const QByteArray OldProgram = "#!/bin/sh\necho old > \"$(dirname \"$0\")/restarted.txt\"\n";
const QByteArray NewProgram = "#!/bin/sh\necho new > \"$(dirname \"$0\")/restarted.txt\"\n";

// All entries sit under a top "Velmora/" folder. The Data file and settings.ini inside the archive
// must never reach the installation, which later checks confirm.
QList<ZipEntry> newRelease()
{
    return {
        zipFile(QStringLiteral("Velmora/Velmora2"), NewProgram, 0755), zipFile(QStringLiteral("Velmora/bin/x"), "x"),
        zipFile(QStringLiteral("Velmora/readme.txt"), "new readme"),
        zipFile(QStringLiteral("Velmora/Data/DBprvek.dbf"), "empty tables from the archive"),
        zipFile(QStringLiteral("Velmora/settings.ini"), "[Main]\nupdateServer=http://127.0.0.9\nupdateKey=other\n")};
}

// Makes a file refuse every change, even a superuser's rename; false where that is not possible here.
bool setFileImmutable(const QString &path, bool immutable)
{
    // Only the superuser can set the immutable flag, so other users get false and the test that
    // needs it skips.
    if (::geteuid() != 0)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    // Reads the current flags and changes only the immutable bit, leaving the other flags as they
    // were.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A copy of sleep named like the main program, running in folder until the test ends.
struct SleepingProgram
{
    QProcess process;
    explicit SleepingProgram(const QString &folder)
    {
        // The copy lands under the main program's own file name in folder.
        const QString program = QDir(folder).filePath(mainProgramFileName());
        // The old file is removed first, because QFile::copy does not overwrite an existing file.
        QFile::remove(program);
        // If the copy fails, nothing is started and the test's waitForStarted fails.
        if (QFile::copy(QStringLiteral("/bin/sleep"), program))
            process.start(program, {QStringLiteral("120")});
    }
    // Kills and waits, so no sleep process outlives its test.
    ~SleepingProgram()
    {
        process.kill();
        process.waitForFinished();
    }
};

// A small installation of Velmora2 and an update server that offers a signed release for it.
struct Installation
{
    QTemporaryDir dir;
    TestHttpServer server;
    TestReleaseKey key;
    // The archive and manifest text last published. Failure cases build their variants from these,
    // such as a wrong signature over the same manifest.
    QByteArray offered;
    QByteArray manifest;

    Installation()
    {
        // The server must be listening before its address is written into the settings.
        server.listen();
        Settings settings(path(QStringLiteral("settings.ini")));
        Settings::Writer writer(settings);
        writer.setText(SettingKeys::UpdateAddress, server.baseAddress());
        writer.setText(SettingKeys::UpdateKey, key.publicBase64());
        // Settings are written through a Writer and only reach the file on commit.
        writer.commit();
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        writeBytes(path(QStringLiteral("Velmora2")), OldProgram);
        // The old program must be executable, so that it could be started like the real one.
        QFile::setPermissions(path(QStringLiteral("Velmora2")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeBytes(path(QStringLiteral("readme.txt")), "old readme");
        writeBytes(path(QStringLiteral("keep.txt")), "not in the archive");
        writeBytes(path(QStringLiteral("Data/DBprvek.dbf")), "the user's map");
        offer(makeZip(newRelease()));
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Publishes zip as this updater's own release, with its checksum and its signed manifest.
    void offer(const QByteArray &zip, const QByteArray &version = programVersion().toLatin1())
    {
        offered = zip;
        server.setFile("/updates/Velmora.zip", zip);
        server.setFile("/updates/crc.txt", crcOf(zip));
        // The manifest describes the updater file "update" as well as the archive, matching the
        // list the updater requires.
        publishManifest(makeManifest(version, {{"update", "updater"}, {"Velmora.zip", zip}}));
    }

    void publishManifest(const QByteArray &text)
    {
        manifest = text;
        server.setFile("/updates/release.txt", text);
        server.setFile("/updates/release.txt.sig", key.sign(text));
    }

    // Goes through a scratch file because fileCrc32Text only reads files. Any write or read
    // failure is ignored here.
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
            // Each entry is "path=content", so a changed byte in any file changes the snapshot,
            // not only added or removed paths.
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
        // A short pause between checks makes the main-program countdown take milliseconds instead
        // of a minute.
        window->sequence()->setCheckInterval(5);
        // A stall of one second ends a download. The "1 s" in the stall row's expected message
        // comes from this value.
        window->sequence()->setDownloadStallTimeout(1000);
        // Unless the test wants the real process check, the main program is reported as not
        // running, so no real process can hold up the update.
        if (!mainProgramRunning)
            window->sequence()->setMainProgramRunning([] { return false; });
        return window;
    }

    // Reads the text of the window's status label, found by its object name.
    static QString label(const UpdaterWindow &w) { return w.findChild<QLabel *>(QStringLiteral("Label1"))->text(); }

private Q_SLOTS:
    void successReplacesTheInstallationAndRestartsVelmora2()
    {
        Installation inst;
        const QByteArray settingsBefore = readBytes(inst.path(QStringLiteral("settings.ini")));
        auto window = updater(inst);
        QCOMPARE(window->windowTitle(), QStringLiteral("Update"));
        QCOMPARE(window->size(), QSize(419, 121));
        // Button1 stays hidden while the update runs. The failure test shows it as "Zavřít".
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("Button1"))->isHidden());
        QSignalSpy status(window->sequence(), &UpdateSequence::statusChanged);
        QSignalSpy progress(window->sequence(), &UpdateSequence::progressChanged);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(10000));
        // The first argument of finished is true on success.
        QCOMPARE(done.first().first().toBool(), true);

        // The archive's download shows its bytes and percent between "Stahování" and "Rozbalování".
        QStringList shown;
        QStringList downloaded;
        // Download progress lines, which start with "Staženo ", are put apart so the remaining
        // steps can be compared exactly.
        for (const auto &args : status) {
            const QString text = args.first().toString();
            (text.startsWith(QStringLiteral("Staženo ")) ? downloaded : shown) << text;
        }
        // The countdown appears once, at 59 s, because the main program is reported as not running
        // at the first check.
        QCOMPARE(shown,
                 texts({"Čekám na ukončení hlavního programu (59s).", "Stahování nové verze.",
                        "Rozbalování nové verze.", "Kopírování souborů.", "Mazaní souborů.", "Aktualizace OK."}));
        QVERIFY(!downloaded.isEmpty());
        const qint64 size = inst.offered.size();
        // The last progress line reports the archive's full size both times and 100 %. For a
        // 1234-byte archive it is "Staženo 1234 z 1234 bajtů (100 %).".
        QCOMPARE(downloaded.last(), QStringLiteral("Staženo %1 z %1 bajtů (100 %).").arg(size));
        // That final progress line must come immediately before unpacking starts.
        QCOMPARE(status.indexOf(QVariantList{downloaded.last()}),
                 status.indexOf(QVariantList{QStringLiteral("Rozbalování nové verze.")}) - 1);
        // Repeated values are collapsed so only changes are compared. The bar starts at 10, never
        // goes back, and ends with 40, 60, 80, 100.
        QList<int> steps;
        for (const auto &args : progress) {
            if (steps.isEmpty() || steps.last() != args.first().toInt())
                steps << args.first().toInt();
        }
        QCOMPARE(steps.first(), 10);
        QVERIFY(std::is_sorted(steps.begin(), steps.end()));
        QCOMPARE(steps.mid(steps.indexOf(40)), (QList<int>{40, 60, 80, 100}));

        QCOMPARE(readBytes(inst.path(QStringLiteral("bin/x"))), QByteArray("x"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("readme.txt"))), QByteArray("new readme"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("keep.txt"))), QByteArray("not in the archive"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("Data/DBprvek.dbf"))), QByteArray("the user's map"));
        // The user's settings (server, release key, password store) are never taken from an archive.
        QCOMPARE(readBytes(inst.path(QStringLiteral("settings.ini"))), settingsBefore);
        // The downloaded archive, the unpack folder and any "*.velmora-*" leftovers next to the
        // program must all be gone.
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Velmora.zip"))));
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Rozbaleno"))));
        QCOMPARE(QDir(inst.dir.path()).entryList({QStringLiteral("*.velmora-*")}), QStringList());
        // Only NewProgram writes "new", so this proves the new version was launched after the
        // update.
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(inst.path(QStringLiteral("restarted.txt"))), QByteArray("new\n"), 10000);
        QVERIFY(!window->isVisible());

        // Showing or activating the window again does not run the update a second time.
        window->show();
        window->activateWindow();
        QTest::qWait(100);
        // Exactly four requests were made, in this order: manifest, signature, archive, checksum.
        // None were repeated after the window was shown again.
        QCOMPARE(inst.server.requestedPaths(), (QList<QByteArray>{"/updates/release.txt", "/updates/release.txt.sig",
                                                                  "/updates/Velmora.zip", "/updates/crc.txt"}));
    }

    void failedUpdateLeavesTheInstallationAlone_data()
    {
        QTest::addColumn<int>("case_");
        // Rows with an empty text only check that the box exists, because every text contains an
        // empty string.
        QTest::addColumn<QString>("says"); // part of the message box's text that tells which check failed
        const QString crc = QStringLiteral("kontrolní součet CRC archivu Velmora.zip nesouhlasí");
        const QString signature = QStringLiteral("podpis nesouhlasí (release.txt.sig)");
        QTest::newRow("CRC differs") << 0 << crc;
        QTest::newRow("CRC followed by a line break") << 1 << crc;
        QTest::newRow("CRC missing") << 2 << QStringLiteral("Kontrolní součet (crc.txt) nelze stáhnout");
        QTest::newRow("manifest signed by another key") << 3 << signature;
        QTest::newRow("manifest signature missing") << 4 << QStringLiteral("release.txt.sig");
        QTest::newRow("archive missing") << 5 << QStringLiteral("Archiv Velmora.zip nelze stáhnout");
        QTest::newRow("entry above the folder") << 6 << QString();
        QTest::newRow("absolute entry") << 7 << QString();
        QTest::newRow("link out of the folder") << 8 << QString();
        QTest::newRow("no Velmora folder") << 9 << QString();
        QTest::newRow("archive download stalls half-way")
            << 10 << QStringLiteral("Server přestal posílat data (1 s nepřišlo nic).");
        QTest::newRow("archive download cut off half-way") << 11 << QStringLiteral("Archiv Velmora.zip nelze stáhnout");
        QTest::newRow("truncated archive") << 12 << QString();
        QTest::newRow("archive of another release")
            << 13 << QStringLiteral("archiv Velmora.zip nesouhlasí s podepsaným popisem vydání");
        QTest::newRow("manifest of another version") << 14 << QString();
        QTest::newRow("older release, genuinely signed") << 15 << QString();
        QTest::newRow("links chained out of the folder") << 16 << QString();
        QTest::newRow("link inside the folder") << 17 << QString();
        QTest::newRow("archive streams without end") << 18 << QStringLiteral("Server posílá");
        QTest::newRow("manifest streams without end") << 19 << QStringLiteral("release.txt");
        QTest::newRow("manifest without the archive") << 20 << QStringLiteral("popis vydání release.txt je neplatný");
    }
    void failedUpdateLeavesTheInstallationAlone()
    {
        QFETCH(int, case_);
        QFETCH(QString, says);
        Installation inst;
        switch (case_) {
        case 0:
            inst.server.setFile("/updates/crc.txt", "12345");
            break;
        case 1:
            // The right CRC followed by a line break must still fail, because the CRC text is
            // matched exactly.
            inst.server.setFile("/updates/crc.txt", inst.crcOf(inst.offered) + '\n');
            break;
        case 2:
            inst.server.remove("/updates/crc.txt");
            break;
        case 3:
            // A valid signature made by a fresh key that the installation's settings do not name.
            inst.server.setFile("/updates/release.txt.sig", TestReleaseKey().sign(inst.manifest));
            break;
        case 4:
            inst.server.remove("/updates/release.txt.sig");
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
            // The archive lacks the top "Velmora" folder, so its entries do not form a release.
            inst.offer(makeZip({zipFile(QStringLiteral("Velmora2"), NewProgram, 0755)}));
            break;
        case 10:
        case 11:
            // Serves the first half of the archive, then either stops sending or closes the
            // connection.
            inst.server.setBroken("/updates/Velmora.zip", inst.offered, inst.offered.size() / 2,
                                  case_ == 10 ? TestHttpServer::Break::Stall : TestHttpServer::Break::Close);
            break;
        case 12:
            // Published cut short, with a CRC and a signature that match the short archive.
            inst.offer(inst.offered.left(inst.offered.size() / 3));
            break;
        case 13: {
            // A genuine archive with its right CRC, but not the one this release's manifest describes.
            const QByteArray other = makeZip({zipFile(QStringLiteral("Velmora/Velmora2"), "#!/bin/sh\n", 0755)});
            inst.server.setFile("/updates/Velmora.zip", other);
            inst.server.setFile("/updates/crc.txt", inst.crcOf(other));
            break;
        }
        case 14:
            inst.offer(inst.offered, "99.0.0");
            break;
        case 15:
            inst.offer(inst.offered, "0.9.0");
            break;
        case 16:
            // Each link's own text stays inside; together y leads above the program folder.
            inst.offer(makeZip(newRelease() << zipLink(QStringLiteral("Velmora/x"), "..")
                                            << zipLink(QStringLiteral("Velmora/y"), "x/..")));
            break;
        case 17:
            inst.offer(makeZip(newRelease() << zipLink(QStringLiteral("Velmora/bin/current"), "../Velmora2")));
            break;
        case 18:
            inst.server.setEndless("/updates/Velmora.zip");
            break;
        case 19:
            inst.server.setEndless("/updates/release.txt");
            break;
        case 20:
            // A correctly signed manifest that lists the updater but not the archive.
            inst.publishManifest(makeManifest(programVersion().toLatin1(), {{"update", "updater"}}));
            break;
        }
        // Taken after the server has been set up for the case and before the updater runs. A
        // failed run must reproduce it exactly.
        const QStringList before = inst.snapshot();
        auto window = updater(inst);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(label(*window), QStringLiteral("Aktualizace se nezdařila."));
        // The progress bar is filled to 100 even when the update fails.
        QCOMPARE(window->findChild<QProgressBar *>()->value(), 100);
        QCOMPARE(inst.snapshot(), before);
        // Every failure is told in a message box of its own, saying which check failed.
        const auto *box = window->findChild<QMessageBox *>(QStringLiteral("UpdateError"));
        QVERIFY(box);
        QVERIFY2(box->text().contains(says), qPrintable(box->text()));
        // The entry that climbs above the folder must not have been written beside the
        // installation.
        QVERIFY(!QFileInfo::exists(inst.dir.filePath(QStringLiteral("../escaped"))));

        // "Zavřít" ends the updater without starting Velmora2.
        QPushButton *close = window->findChild<QPushButton *>(QStringLiteral("Button1"));
        QVERIFY(close->isVisible());
        close->click();
        QVERIFY(!window->isVisible());
        QTest::qWait(200);
        // After the wait, restarted.txt is still missing, so closing did not start any program.
        QVERIFY(!QFile::exists(inst.path(QStringLiteral("restarted.txt"))));
    }

    void runningMainProgramIsWaitedForSixtyTimes()
    {
        Installation inst;
        // A real process is running under the main program's name, from this installation's own
        // folder.
        SleepingProgram mainProgram(inst.dir.path());
        QVERIFY(mainProgram.process.waitForStarted());
        const QByteArray program = readBytes(inst.path(mainProgramFileName()));

        // Passing true keeps the real check for a running main program.
        auto window = updater(inst, true);
        QSignalSpy status(window->sequence(), &UpdateSequence::statusChanged);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        // With a 5 ms interval, sixty checks end well within the wait.
        QVERIFY(done.wait(20000));

        QCOMPARE(done.first().first().toBool(), false);
        QStringList countdown;
        // One status per check, from 59 down to 0: sixty checks in all, then cleanup and failure.
        for (int left = 59; left >= 0; --left)
            countdown << QStringLiteral("Čekám na ukončení hlavního programu (%1s).").arg(left);
        countdown << QStringLiteral("Mazaní souborů.") << QStringLiteral("Aktualizace se nezdařila.");
        QStringList shown;
        for (const auto &args : status)
            shown << args.first().toString();
        QCOMPARE(shown, countdown);
        // Nothing is downloaded while the main program is still running.
        QVERIFY(inst.server.requests.isEmpty());
        // The program file is left untouched.
        QCOMPARE(readBytes(inst.path(mainProgramFileName())), program);
    }

    // A Velmora2 of another installation (or another user's) is not the one the update waits for.
    void velmora2OfAnotherFolderIsNotWaitedFor()
    {
        Installation inst;
        QTemporaryDir otherInstallation;
        // The running copy is in another folder, so the real check must let the update go ahead.
        SleepingProgram other(otherInstallation.path());
        QVERIFY(other.process.waitForStarted());
        auto window = updater(inst, true);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toBool(), true);
        QCOMPARE(readBytes(inst.path(QStringLiteral("Velmora2"))), NewProgram);
    }

    // A file that cannot be replaced (immutable here) fails the whole update: nothing of the new version is left
    // half-installed and the updater says which file it was.
    void fileThatCannotBeReplacedKeepsTheWholeOldInstallation()
    {
        Installation inst;
        const QString locked = inst.path(QStringLiteral("readme.txt"));
        // Skips when the flag cannot be set, for example without superuser rights.
        if (!setFileImmutable(locked, true))
            QSKIP("files cannot be made immutable here");
        const QStringList before = inst.snapshot();
        auto window = updater(inst);
        QSignalSpy errors(window->sequence(), &UpdateSequence::errorOccurred);
        QSignalSpy done(window->sequence(), &UpdateSequence::finished);
        window->show();
        const bool ended = done.wait(10000);
        // The flag is cleared before any check can fail, so the temporary folder can still be
        // deleted.
        setFileImmutable(locked, false);
        QVERIFY(ended);
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(label(*window), QStringLiteral("Aktualizace se nezdařila."));
        // Exactly one error is reported, and it names the locked file by its full path.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().first().toString().contains(locked), qPrintable(errors.first().first().toString()));
        QVERIFY(window->findChild<QMessageBox *>(QStringLiteral("UpdateError")));
        QCOMPARE(inst.snapshot(), before);
        QTest::qWait(200);
        QVERIFY(!QFile::exists(inst.path(QStringLiteral("restarted.txt"))));
    }

    // While one updater works on an installation, a second one started there says so and ends by itself.
    void secondUpdaterOfTheFolderEnds()
    {
        Installation inst;
        auto first = updater(inst, true);
        // A minute between checks keeps the first updater waiting, so it holds the installation
        // for the rest of the test.
        first->sequence()->setCheckInterval(60000);
        first->show();
        QTRY_VERIFY(first->sequence()->hasStarted());

        const QString program = inst.path(QStringLiteral("update"));
        // VELMORA_PROGRAM_DIR comes from the build and points at the built update program.
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/update"), program));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child process create its window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(inst.dir.path());
        QSignalSpy ended(&second, &QProcess::finished);
        second.start(program, {});
        QVERIFY(second.waitForStarted());
        QVERIFY(ended.wait(30000));
        // The second updater ends with exit code 0, without contacting the server.
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(inst.server.requests.isEmpty());
        // The lock file in Data is the first updater's hold on this installation.
        QVERIFY(QFile::exists(inst.path(QStringLiteral("Data/update.lock"))));

        // The same window, when it is the second: the note, and the window closes by itself.
        auto again = updater(inst);
        again->show();
        QTRY_COMPARE(label(*again), QStringLiteral("Aktualizace této instalace už běží v jiném okně."));
        QTRY_VERIFY_WITH_TIMEOUT(!again->isVisible(), 15000);
        QVERIFY(inst.server.requests.isEmpty());
    }

    void updaterProgramUpdatesAnInstallationEndToEnd()
    {
        Installation inst;
        const QString program = inst.path(QStringLiteral("update"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/update"), program));
        QProcess updater;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the real updater run its window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        updater.setProcessEnvironment(env);
        updater.setWorkingDirectory(inst.dir.path());
        QSignalSpy ended(&updater, &QProcess::finished);
        updater.start(program, {});
        QVERIFY(updater.waitForStarted());
        QVERIFY(ended.wait(30000));
        // The updater's exit code is 0 after a successful update.
        QCOMPARE(updater.exitCode(), 0);
        // The restart may come shortly after the updater exits, so the result is polled for up to
        // ten seconds.
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(inst.path(QStringLiteral("restarted.txt"))), QByteArray("new\n"), 10000);
        QCOMPARE(readBytes(inst.path(QStringLiteral("Velmora2"))), NewProgram);
        QCOMPARE(readBytes(inst.path(QStringLiteral("bin/x"))), QByteArray("x"));
        QCOMPARE(readBytes(inst.path(QStringLiteral("Data/DBprvek.dbf"))), QByteArray("the user's map"));
        // The unpack folder is removed after a run of the real program too.
        QVERIFY(!QFileInfo::exists(inst.path(QStringLiteral("Data/Rozbaleno"))));
    }
};

// A full application object is needed because the tests create widgets.
QTEST_MAIN(TestUpdaterProgram)
#include "tst_updaterprogram.moc"
