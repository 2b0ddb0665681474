/*
 * Tests the Help menu and the update check of the main window against a local HTTP server. Each
 * test builds an UpdateFixture: a temporary program folder whose settings.ini points the update
 * address at a TestHttpServer and the update key at a fresh TestReleaseKey, then a shown window
 * that claims version 1.7.9.0. ScriptedPrompts records every message and answers the confirm and
 * save questions from lists. Outcomes are read from those prompts, from the paths the server was
 * asked for and from files in the folder. After a newer verze.txt and a yes, the check fetches
 * release.txt, its signature and the updater; the updater only replaces the old one and runs when
 * all of them agree.
 */
#include "app/Settings.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/UpdateCheck.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestSupport.h"
#include "tests/updater/ReleaseFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace velmora;
using namespace velmora::test;

namespace {

// The fake updater writes its working directory into updater-ran.txt, so a test can see whether it
// ran and in which folder.
const QByteArray FakeUpdater = "#!/bin/sh\npwd > updater-ran.txt\n";

// Takes the URL that the desktop would open, so no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed over, in the order it came.
    QList<QUrl> urls;
public Q_SLOTS:
    void openUrl(const QUrl &url) { urls << url; }
};

// One program folder, its main window and an update server on 127.0.0.1.
struct UpdateFixture
{
    ProgramFolder folder;
    ScriptedPrompts prompts;
    TestHttpServer server;
    TestReleaseKey key;
    std::unique_ptr<MainWindow> window;

    // The server listens before its base address is read; a non-empty serverAddress replaces it
    // for the placeholder and unreachable cases.
    explicit UpdateFixture(const QString &serverAddress = QString())
    {
        server.listen();
        Settings settings(folder.filePath(QStringLiteral("settings.ini")));
        // The settings are committed before the window is built on the same folder.
        Settings::Writer writer(settings);
        writer.setText(SettingKeys::UpdateAddress, serverAddress.isEmpty() ? server.baseAddress() : serverAddress);
        writer.setText(SettingKeys::UpdateKey, key.publicBase64());
        writer.setText(SettingKeys::HelpAddress, QStringLiteral("https://127.0.0.1:1/docs/"));
        writer.setBool(SettingKeys::Max, false);
        writer.commit();
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        window->startUp(QString());
        window->show();
        // Set after startUp, so every version comparison in the tests is made against 1.7.9.0.
        window->updateCheck()->setOwnVersion(QStringLiteral("1.7.9.0"));
    }

    // Publishes program as the updater of release 1.7.10.0, described by a manifest signed with the release key.
    void offerUpdater(const QByteArray &program)
    {
        server.setFile("/updates/verze.txt", "1.7.10.0");
        server.setFile("/updates/update", program);
        publishManifest(manifestFor("1.7.10.0", program));
    }
    static QByteArray manifestFor(const QByteArray &version, const QByteArray &program)
    {
        // The manifest describes two files, so the updater is one line among several rather than
        // the whole manifest.
        return makeManifest(version, {{"update", program}, {"Velmora.zip", "archive"}});
    }
    void publishManifest(const QByteArray &text, const QByteArray &signature = QByteArray())
    {
        server.setFile("/updates/release.txt", text);
        // A null signature means a correct one made with the fixture's key; any other value is
        // published as given, which lets tests offer wrong ones.
        server.setFile("/updates/release.txt.sig", signature.isNull() ? key.sign(text) : signature);
    }

    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    // Runs "Zkontrolovat aktualizace" from the menu and waits until the check has ended.
    bool runCheck(int timeoutMs = 10000)
    {
        // The spy is attached before the trigger so that the finished signal cannot pass unseen.
        QSignalSpy done(window->updateCheck(), &UpdateCheck::finished);
        action("MenuItem18")->trigger();
        return done.wait(timeoutMs);
    }

    QString updaterPath() const { return folder.filePath(QStringLiteral("update")); }
};

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpMenuHoldsTheThreeCommands()
    {
        UpdateFixture f;
        QStringList captions;
        // Separators are skipped, so only the captions and their order are compared.
        for (QAction *a : f.window->menu(MainWindow::Menu::Help)->actions()) {
            if (!a->isSeparator())
                captions << a->text();
        }
        QCOMPARE(captions, texts({"Online nápověda", "Zkontrolovat aktualizace", "O Velmora"}));
        QVERIFY(f.window->menu(MainWindow::Menu::Help)->menuAction()->isVisible());
    }

    void serverVersionDecidesTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("confirmations");
        const QString upToDate = QStringLiteral("Máte aktuální verzi.");
        const QString unable = QStringLiteral("Nelze zkontrolovat.");
        // The rows show that trailing line breaks are trimmed, that an error status fails even
        // with a valid version body, and that a non-version or empty body cannot be checked.
        QTest::newRow("equal") << QByteArray("1.7.9.0") << 200 << upToDate << 0;
        QTest::newRow("older") << QByteArray("1.7.8.9") << 200 << upToDate << 0;
        QTest::newRow("trailing line break") << QByteArray("1.7.9.0\r\n") << 200 << upToDate << 0;
        QTest::newRow("ten is newer than nine") << QByteArray("1.7.10.0") << 200 << QString() << 1;
        QTest::newRow("newer with line break") << QByteArray("1.8.0.0\n") << 200 << QString() << 1;
        QTest::newRow("not a version") << QByteArray("<html>Velmora</html>") << 200 << unable << 0;
        QTest::newRow("empty") << QByteArray() << 200 << unable << 0;
        QTest::newRow("missing file") << QByteArray("1.8.0.0") << 404 << unable << 0;
        QTest::newRow("server error") << QByteArray("1.8.0.0") << 500 << unable << 0;
    }
    void serverVersionDecidesTheAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, confirmations);
        UpdateFixture f;
        // Each row serves its own body with its own HTTP status.
        f.server.setFile("/updates/verze.txt", body, status);
        QVERIFY(f.runCheck());
        QCOMPARE(f.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // No confirm answers are scripted here, so every question is declined.
        QCOMPARE(f.prompts.confirmations, confirmations);
        // The question names the offered version and the installed one.
        if (confirmations)
            QCOMPARE(f.prompts.questions,
                     QStringList{QStringLiteral("Je k dispozici verze %1, nainstalovaná je verze 1.7.9.0. Stáhnout "
                                                "novou verzi a restartovat aplikaci?")
                                     .arg(QString::fromLatin1(body.trimmed()))});
        // Declining downloads nothing.
        QCOMPARE(f.server.requestedPaths(), QList<QByteArray>{"/updates/verze.txt"});
        QVERIFY(f.window->isVisible());
    }

    void requestCarriesTheExpectedHeaders()
    {
        UpdateFixture f;
        f.server.setFile("/updates/verze.txt", "1.7.9.0");
        QVERIFY(f.runCheck());
        // Exactly one request: an up-to-date answer fetches nothing more.
        QCOMPARE(f.server.requests.size(), 1);
        const auto &headers = f.server.requests.first().headers;
        QCOMPARE(f.server.requests.first().method, QByteArray("GET"));
        QCOMPARE(headers.value("accept"),
                 QByteArray("text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"));
        QCOMPARE(headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
    }

    // The settings' placeholder address names no server: nothing is asked of the network, and the user learns
    // which setting to fill in.
    void placeholderServerIsNotAsked()
    {
        // Both the http and the https form, with and without a trailing slash, count as the
        // placeholder.
        for (const char *address : {"http://velmora.example", "https://velmora.example/"}) {
            UpdateFixture f{QString::fromLatin1(address)};
            QVERIFY(f.runCheck());
            QCOMPARE(f.prompts.messages, texts({"Není nastaven žádný server aktualizací. Jeho adresu zapište do "
                                                "klíče updateServer v sekci [Main] souboru settings.ini."}));
            // Not even verze.txt is asked for.
            QVERIFY(f.server.requests.isEmpty());
        }
    }

    void unreachableOrSilentServerCannotBeChecked()
    {
        {
            UpdateFixture f(unreachableBaseAddress());
            QVERIFY(f.runCheck());
            QCOMPARE(f.prompts.messages, texts({"Nelze zkontrolovat."}));
        }
        {
            // Accepts the connection and never answers: the time-out ends the check while the window goes on.
            UpdateFixture f;
            f.server.setSilent("/updates/verze.txt");
            QSignalSpy done(f.window->updateCheck(), &UpdateCheck::finished);
            f.action("MenuItem18")->trigger();
            // The check is still running right after the trigger, so it runs without blocking the
            // window.
            QVERIFY(f.window->updateCheck()->isRunning());
            f.action("MenuItem18")->trigger(); // ignored while the first check runs
            QVERIFY(done.wait(15000));
            QCOMPARE(f.prompts.messages, texts({"Nelze zkontrolovat."}));
            // One request proves that the second trigger started no check of its own.
            QCOMPARE(f.server.requests.size(), 1);
        }
    }

    void decliningLeavesAnEarlierUpdaterInPlace()
    {
        UpdateFixture f;
        f.offerUpdater(FakeUpdater);
        // An updater already in the folder, which later tests expect to survive any refusal.
        QVERIFY(writeBytes(f.updaterPath(), "earlier"));
        f.prompts.confirmAnswers = {false};
        QVERIFY(f.runCheck());
        QCOMPARE(readBytes(f.updaterPath()), QByteArray("earlier"));
    }

    void signedUpdaterIsStartedAndTheWindowCloses()
    {
        UpdateFixture f;
        f.offerUpdater(FakeUpdater);
        QVERIFY(writeBytes(f.updaterPath(), "earlier"));
        f.prompts.confirmAnswers = {true};
        QVERIFY(f.runCheck());
        QCOMPARE(f.prompts.messages, QStringList());
        // The updater is fetched last, after the manifest and its signature.
        QCOMPARE(f.server.requestedPaths(), (QList<QByteArray>{"/updates/verze.txt", "/updates/release.txt",
                                                               "/updates/release.txt.sig", "/updates/update"}));
        QCOMPARE(readBytes(f.updaterPath()), FakeUpdater);
        // The downloaded updater must carry an execute bit to be started.
        QVERIFY(QFileInfo(f.updaterPath()).isExecutable());
        // Started in the program folder, and the main window went through its closing (settings written).
        // The shell makes the file before pwd writes into it: wait for what it says, not for the file.
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(f.folder.filePath(QStringLiteral("updater-ran.txt"))).trimmed(),
                                  QFileInfo(f.folder.path()).canonicalFilePath().toUtf8(), 10000);
        QVERIFY(!f.window->isVisible());
        QVERIFY(QFile::exists(f.folder.filePath(QStringLiteral("settings.ini"))));
    }

    void badUpdaterIsRefusedAndNeverStarted_data()
    {
        QTest::addColumn<int>("case_");
        QTest::addColumn<QString>("message");
        // The message says what failed; where it goes on with the network's own words, only its start is given.
        const QString badSignature = QStringLiteral("Aktualizace byla odmítnuta: podpis nesouhlasí (release.txt.sig).");
        // Each row's number selects one branch of the switch below.
        QTest::newRow("manifest signed by another key") << 0 << badSignature;
        QTest::newRow("signature of another text") << 1 << badSignature;
        QTest::newRow("manifest signature missing")
            << 2 << QStringLiteral("Chyba při stahování souboru release.txt.sig: ");
        QTest::newRow("updater missing") << 3 << QStringLiteral("Chyba při stahování programu update: ");
        QTest::newRow("signature with a line break") << 4 << badSignature;
        QTest::newRow("manifest missing") << 5 << QStringLiteral("Chyba při stahování souboru release.txt: ");
        QTest::newRow("updater not the one the manifest describes")
            << 6
            << QStringLiteral("Aktualizace byla odmítnuta: program update nesouhlasí s podepsaným popisem vydání "
                              "(velikost nebo SHA-256).");
        QTest::newRow("manifest without the updater")
            << 7 << QStringLiteral("Aktualizace byla odmítnuta: popis vydání release.txt je neplatný");
        QTest::newRow("updater streams without end")
            << 8 << QStringLiteral("Chyba při stahování programu update: Server posílá");
        QTest::newRow("manifest streams without end")
            << 9 << QStringLiteral("Chyba při stahování souboru release.txt: Server posílá");
        // verze.txt promises 1.7.10.0, but the signed manifest is of an older release.
        QTest::newRow("older release, genuinely signed")
            << 10
            << QStringLiteral("Server nabízí verzi 1.7.8.0, která není novější než tato verze (1.7.9.0). "
                              "Aktualizace byla odmítnuta.");
        QTest::newRow("same release, genuinely signed")
            << 11
            << QStringLiteral("Server nabízí verzi 1.7.9.0, která není novější než tato verze (1.7.9.0). "
                              "Aktualizace byla odmítnuta.");
    }
    void badUpdaterIsRefusedAndNeverStarted()
    {
        QFETCH(int, case_);
        QFETCH(QString, message);
        UpdateFixture f;
        f.offerUpdater(FakeUpdater);
        const QByteArray manifest = UpdateFixture::manifestFor("1.7.10.0", FakeUpdater);
        switch (case_) {
        case 0:
            // A correct signature by a fresh key, not the key named in the settings.
            f.publishManifest(manifest, TestReleaseKey().sign(manifest));
            break;
        case 1:
            // The right key, but over a manifest that differs in its version.
            f.publishManifest(manifest, f.key.sign(UpdateFixture::manifestFor("1.7.11.0", FakeUpdater)));
            break;
        case 2:
            f.server.remove("/updates/release.txt.sig");
            break;
        case 3:
            f.server.remove("/updates/update");
            break;
        case 4:
            // One extra byte after a valid signature is refused, so the signature is not trimmed.
            f.publishManifest(manifest, f.key.sign(manifest) + '\n');
            break;
        case 5:
            f.server.remove("/updates/release.txt");
            break;
        case 6: {
            // Of the signed size, but other bytes.
            QByteArray other = FakeUpdater;
            // Changes the last "t" of "updater-ran.txt" to "X": the length still matches the
            // manifest, so only the SHA-256 tells them apart.
            other[other.size() - 2] = 'X';
            f.server.setFile("/updates/update", other);
            break;
        }
        case 7:
            // A genuinely signed manifest whose only file is Velmora.zip.
            f.publishManifest(makeManifest("1.7.10.0", {{"Velmora.zip", "archive"}}));
            break;
        case 8:
            // The server streams the updater without end; the message shows the download is cut
            // off rather than kept up forever.
            f.server.setEndless("/updates/update");
            break;
        case 9:
            f.server.setEndless("/updates/release.txt");
            break;
        case 10:
            f.publishManifest(UpdateFixture::manifestFor("1.7.8.0", FakeUpdater));
            break;
        case 11:
            f.publishManifest(UpdateFixture::manifestFor("1.7.9.0", FakeUpdater));
            break;
        }
        // The earlier updater is written after the server is set up and before the check, so every
        // row starts from the same file.
        QVERIFY(writeBytes(f.updaterPath(), "earlier"));
        f.prompts.confirmAnswers = {true};
        // A longer time-out leaves room for the endless streams to be cut off.
        QVERIFY(f.runCheck(30000));
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY2(f.prompts.messages.first().startsWith(message), qPrintable(f.prompts.messages.first()));
        // The updater in place stays as it was until a checked one replaces it.
        QCOMPARE(readBytes(f.updaterPath()), QByteArray("earlier"));
        QVERIFY(f.window->isVisible());
        // A short pause gives an updater started by mistake time to write its file.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("updater-ran.txt"))));
    }

    void endlessVersionTextCannotBeChecked()
    {
        UpdateFixture f;
        // Even the first small file streams without end, and the check ends with the cannot-check
        // message and no question.
        f.server.setEndless("/updates/verze.txt");
        QVERIFY(f.runCheck(30000));
        QCOMPARE(f.prompts.messages, texts({"Nelze zkontrolovat."}));
        QCOMPARE(f.prompts.confirmations, 0);
    }

    // "Zrušit" in the save question keeps the program running: no updater is started to count down and fail.
    void cancelledCloseStartsNoUpdater()
    {
        UpdateFixture f;
        f.offerUpdater(FakeUpdater);
        // A modified document makes closing ask the save question, which is answered with Cancel.
        f.window->document()->markModified();
        f.prompts.confirmAnswers = {true};
        f.prompts.saveAnswers = {UserPrompts::SaveChoice::Cancel};
        QVERIFY(f.runCheck());
        QCOMPARE(f.prompts.saveQuestions, 1);
        QVERIFY(f.window->isVisible());
        // Half a second gives a wrongly started updater time to leave its file.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("updater-ran.txt"))));
    }

    // The updater's download breaks off half-way: the server stalls with the connection open, or closes it. The
    // check says so, leaves the earlier updater as it was and starts nothing; a new check can run.
    void brokenDownloadKeepsTheEarlierUpdater_data()
    {
        QTest::addColumn<bool>("stall");
        QTest::addColumn<QString>("message");
        QTest::newRow("server stalls") << true
                                       << QStringLiteral("Chyba při stahování programu update: Server přestal "
                                                         "posílat data (1 s nepřišlo nic).");
        QTest::newRow("connection closed") << false << QStringLiteral("Chyba při stahování programu update: ");
    }
    void brokenDownloadKeepsTheEarlierUpdater()
    {
        QFETCH(bool, stall);
        QFETCH(QString, message);
        UpdateFixture f;
        f.offerUpdater(FakeUpdater);
        // The server sends the first half of the updater's bytes, then stalls or closes the
        // connection.
        f.server.setBroken("/updates/update", FakeUpdater, FakeUpdater.size() / 2,
                           stall ? TestHttpServer::Break::Stall : TestHttpServer::Break::Close);
        // One second of silence ends the download, matching the "1 s" in the stall message.
        f.window->updateCheck()->setDownloadStallTimeout(1000);
        QVERIFY(writeBytes(f.updaterPath(), "earlier"));
        f.prompts.confirmAnswers = {true};
        QVERIFY(f.runCheck(30000));
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY2(f.prompts.messages.first().startsWith(message), qPrintable(f.prompts.messages.first()));
        QCOMPARE(readBytes(f.updaterPath()), QByteArray("earlier"));
        // Only "update" matches update*, so no partly downloaded file is left in the folder.
        QCOMPARE(QDir(f.folder.path()).entryList({QStringLiteral("update*")}, QDir::Files), texts({"update"}));
        QVERIFY(f.window->isVisible());
        // The check has ended, so a new one can be started.
        QVERIFY(!f.window->updateCheck()->isRunning());
        QTest::qWait(200);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("updater-ran.txt"))));
    }

    void onlineHelpOpensTheHelpPage()
    {
        UpdateFixture f;
        UrlCatcher catcher;
        // The handler takes only https, and it is removed straight after the trigger, so the page
        // must be opened within the trigger itself.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "openUrl");
        f.action("MenuItem10")->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // help.html is appended to the configured help address.
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1:1/docs/help.html"))});
    }

    void aboutNamesTheBuildVersion()
    {
        UpdateFixture f;
        f.action("MenuItem11")->trigger();
        QCOMPARE(f.prompts.messages.size(), 1);
        const QString text = f.prompts.messages.first();
        // The about text starts with the build version from VELMORA_EXPECTED_VERSION, stays on one
        // line and contains an "@".
        QVERIFY2(text.startsWith(QStringLiteral("Velmora " VELMORA_EXPECTED_VERSION " ")), qPrintable(text));
        QVERIFY(!text.contains(u'\n'));
        QVERIFY(text.contains(u'@'));
    }
};

// QTEST_MAIN supplies main and the application; the moc include is needed because this file
// declares Q_OBJECT classes.
QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
