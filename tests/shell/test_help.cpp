/*
 * Tests the Help menu's online help by checking which addresses the program hands to the desktop.
 * HelpFixture copies the shipped help pages into a temporary program folder, writes a help address
 * to settings.ini when one is given, and only then creates and starts the main window. It
 * registers UrlCatcher for file, http and https URLs, so each opened address is recorded and no
 * browser starts; the destructor removes those handlers again. Tests trigger the menu action and
 * compare the caught addresses or the messages shown.
 */
#include "app/Settings.h"
#include "shell/MainWindow.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

using namespace velmora;

namespace {

// Takes the address that the desktop would open, so no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Each address opened, in the order it was opened.
    QList<QUrl> urls;
public Q_SLOTS:
    // Called by name through QDesktopServices, so it must stay a slot named exactly as the
    // "openUrl" string passed to setUrlHandler().
    void openUrl(const QUrl &url) { urls << url; }
};

// A program folder with the help pages as the build ships them, and its main window.
struct HelpFixture
{
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    UrlCatcher catcher;

    // A null helpServer, the default, leaves settings.ini unwritten; any other value, even an
    // empty one, is stored as the help address.
    explicit HelpFixture(const QString &helpServer = QString(), bool withPages = true)
    {
        if (withPages) {
            QDir(folder.path()).mkpath(QStringLiteral("help"));
            for (const char *page : {"help/help_cz.html", "help/help_en.html"})
                QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/") + QLatin1String(page),
                            folder.filePath(QLatin1String(page)));
        }
        if (!helpServer.isNull()) {
            Settings settings(folder.filePath(QStringLiteral("settings.ini")));
            Settings::Writer writer(settings);
            writer.setText(SettingKeys::HelpAddress, helpServer);
            // Written before the window is created so that the window reads this address.
            writer.commit();
        }
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        window->startUp(QString());
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "openUrl");
    }
    ~HelpFixture()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // "Nápověda" → "Online nápověda".
    void openHelp() { window->findChild<QAction *>(QStringLiteral("MenuItem10"))->trigger(); }
    // A file URL for the page in the temporary folder, in the form the catcher receives.
    QUrl page(const char *name) const { return QUrl::fromLocalFile(folder.filePath(QLatin1String(name))); }
};

QByteArray fileText(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so every contains() check on it fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Out of the box the help address is a placeholder: the page in the program folder opens, in the language shown.
    void placeholderServerOpensTheShippedPageOfTheLanguage()
    {
        HelpFixture f;
        f.openHelp();
        f.window->findChild<QAction *>(QStringLiteral("MenuItem41"))->trigger(); // English
        f.openHelp();
        // The first opening uses Czech, the default language; after switching to English the
        // English page opens.
        QCOMPARE(f.catcher.urls, (QList<QUrl>{f.page("help/help_cz.html"), f.page("help/help_en.html")}));
        QVERIFY(f.prompts.messages.isEmpty());
        // Each page covers the map, the network tools, the SSH features and the password manager.
        const QByteArray czech = fileText(f.folder.filePath(QStringLiteral("help/help_cz.html")));
        const QByteArray english = fileText(f.folder.filePath(QStringLiteral("help/help_en.html")));
        for (const char *section : {"Mapa", "Síťové nástroje", "SSH", "Správce hesel", "updateServer"})
            QVERIFY2(czech.contains(section), section);
        for (const char *section : {"The map", "Network tools", "SSH", "Password manager", "updateServer"})
            QVERIFY2(english.contains(section), section);
    }

    void configuredServerOrMissingPage_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("withPages");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        // A configured server gets "help.html" appended to its address; the placeholder written
        // out behaves like no address and opens the Czech page.
        QTest::newRow("own server") << "https://127.0.0.1:1/docs/" << true << "https://127.0.0.1:1/docs/help.html";
        QTest::newRow("placeholder written out") << "https://velmora.example/" << true << "";
        // Without pages and with an empty address nothing opens and one message names the missing
        // page.
        QTest::newRow("page missing") << "" << false << "";
    }
    void configuredServerOrMissingPage()
    {
        QFETCH(QString, server);
        QFETCH(bool, withPages);
        QFETCH(QString, opened);
        HelpFixture f(server, withPages);
        f.openHelp();
        if (!opened.isEmpty()) {
            QCOMPARE(f.catcher.urls, QList<QUrl>{QUrl(opened)});
        } else if (withPages) {
            QCOMPARE(f.catcher.urls, QList<QUrl>{f.page("help/help_cz.html")});
        } else {
            QVERIFY(f.catcher.urls.isEmpty());
            QCOMPARE(f.prompts.messages.size(), 1);
            QVERIFY(f.prompts.messages.first().contains(QStringLiteral("help_cz.html")));
        }
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
