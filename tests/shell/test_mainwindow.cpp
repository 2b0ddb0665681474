/*
 * Tests how the main window starts up and shuts down. Each case makes a fresh program folder,
 * builds a MainWindow over it with ScriptedPrompts that record every message, and calls startUp,
 * optionally with a map path. It then checks the title, size, zoom, the files created and the
 * messages shown. Settings are read from settings.ini at startUp and written back only when the
 * window closes, so cases close the window inside an inner block before reading the file. Map
 * files are prepared with MapTables and saveMapFile, then opened from the command line or through
 * the file commands.
 */
#include "app/IniFile.h"
#include "app/QtTranslation.h"
#include "app/UserPrompts.h"
#include "canvas/MapView.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

// Builds a KindRouter element from the given id, name and coordinates, with a fixed hostname, IP
// and CaptionBelow, and presnapoloha set.
Element router(int id, const QString &name, int x, int y)
{
    Element e;
    e.id = id;
    e.jmeno = name;
    e.x = x;
    e.y = y;
    e.prvek = KindRouter;
    e.hostname = QStringLiteral("core1");
    e.ip = QStringLiteral("127.0.0.1");
    e.nadpis = CaptionBelow;
    e.presnapoloha = true;
    return e;
}

} // namespace

// Every slot except the translation check makes its own ProgramFolder, so cases share no files.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no settings.ini, startUp uses the defaults: a 1247x777 window that is also the minimum
    // size, and language cz. It creates both dbf tables in Data and leaves settings.ini unwritten
    // until close.
    void firstStartUsesDefaultsAndClosingWritesMainKeys()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        {
            // The window lives only in this block, so settings.ini is read below after the window
            // has been closed and destroyed.
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2"));
            QCOMPARE(window.minimumSize(), QSize(1247, 777));
            QCOMPARE(window.size(), QSize(1247, 777));
            QCOMPARE(window.viewSettings().language, QStringLiteral("cz"));
            QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/DBprvek.dbf"))));
            QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/DBpropoj.dbf"))));
            QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
            window.close();
        }
        // A first start shows no message at all.
        QVERIFY(prompts.messages.isEmpty());
        IniFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.load());
        const QStringList keys{QStringLiteral("zoom"),     QStringLiteral("width"), QStringLiteral("height"),
                               QStringLiteral("left"),     QStringLiteral("top"),   QStringLiteral("rastr"),
                               QStringLiteral("hostname"), QStringLiteral("sIP"),   QStringLiteral("listaPrvku"),
                               QStringLiteral("language"), QStringLiteral("max")};
        // Every key must be present in [Main] and non-empty; QVERIFY2 names the failing key.
        for (const QString &key : keys)
            QVERIFY2(!ini.value(QStringLiteral("Main"), key).isEmpty(), qPrintable(key));
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("zoom")), QStringLiteral("1"));
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("language")), QStringLiteral("cz"));
    }

    // The zoom of settings.ini is kept within 0.3 to 2.0, shown at start (also with a map named on the command
    // line) and written back rounded to one decimal place.
    void zoomFromSettings_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("withMap");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("1.25") << QByteArray("1.25") << false << 1.25 << QStringLiteral("1.2");
        QTest::newRow("above 2") << QByteArray("5") << false << 2.0 << QStringLiteral("2");
        QTest::newRow("below 0.3") << QByteArray("0.1") << false << 0.3 << QStringLiteral("0.3");
        QTest::newRow("negative") << QByteArray("-3") << false << 0.3 << QStringLiteral("0.3");
        QTest::newRow("not a number") << QByteArray("abc") << false << 1.0 << QStringLiteral("1");
        QTest::newRow("infinite") << QByteArray("inf") << false << 1.0 << QStringLiteral("1");
        QTest::newRow("1.5 with a map") << QByteArray("1.5") << true << 1.5 << QStringLiteral("1.5");
        QTest::newRow("above 2 with a map") << QByteArray("9") << true << 2.0 << QStringLiteral("2");
    }

    // Writes a settings.ini holding only zoom and max before startUp. For example, "5" is clamped
    // to 2.0, "-3" to 0.3, and "abc" or "inf" fall back to 1.0. "1.25" is shown as 1.25 but
    // written as "1.2".
    void zoomFromSettings()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, withMap);
        QFETCH(double, shown);
        QFETCH(QString, written);
        test::ProgramFolder folder;
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // max=0 is stored so the check at the end can confirm it comes back unchanged.
        ini.write("[Main]\nzoom=" + stored + "\nmax=0\n");
        ini.close();
        const QString mapPath = folder.filePath(QStringLiteral("site.kavix"));
        // With a map, a one-router map is saved first, to show that opening a map at start keeps
        // the zoom from the settings.
        if (withMap) {
            MapTables tables;
            // The tables are built in a scratch folder, apart from the window's Data folder.
            QVERIFY(tables.create(folder.filePath(QStringLiteral("scratch"))));
            QVERIFY(tables.appendElement(router(5, QStringLiteral("Pict0000000000000001"), 100, 200)));
            QVERIFY(saveMapFile(tables, mapPath));
        }
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(withMap ? mapPath : QString()));
            QCOMPARE(window.elementCount(), withMap ? 1 : 0);
            // The map view and the view settings must both hold the clamped value.
            QCOMPARE(window.mapView()->view().zoom, shown);
            QCOMPARE(window.viewSettings().zoom, shown);
            window.close();
        }
        QVERIFY(prompts.messages.isEmpty());
        IniFile saved(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(saved.load());
        QCOMPARE(saved.value(QStringLiteral("Main"), QStringLiteral("zoom")), written);
        QCOMPARE(saved.value(QStringLiteral("Main"), QStringLiteral("max")), QStringLiteral("0"));
    }

    // A settings.ini that cannot be read is never written over: the password store's accounts live in it too.
    void unreadableSettingsAreNeverOverwritten()
    {
        test::ProgramFolder folder;
        const QString path = folder.filePath(QStringLiteral("settings.ini"));
        // Reading this process's memory file opens fine and then fails, even for a superuser.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            // The unreadable file leaves the defaults in place, so the zoom is 1.0.
            QCOMPARE(window.viewSettings().zoom, 1.0); // defaults
            window.close();
        }
        // The only message is the warning that the program folder must be writable.
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Adresář kde je umístěn program musí být zapisovatelný.")});
        // After close, settings.ini is still the same link, so nothing was written in its place.
        QCOMPARE(QFileInfo(path).symLinkTarget(), QStringLiteral("/proc/self/mem"));

        IniFile ini(path);
        QString error;
        // IniFile itself reports the failed load and gives a non-empty reason.
        QVERIFY(!ini.load(&error));
        QVERIFY(!error.isEmpty());
    }

    // Qt's own dialogs speak Czech with the Czech interface.
    void qtDialogsSpeakTheInterfaceLanguage()
    {
        // Before any translation is installed, the Qt string stays English.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(installQtTranslation(QStringLiteral("en")));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        // Installing "cz" translates the strings of Qt's own dialogs, such as QPlatformTheme and
        // QFileDialog.
        QVERIFY(installQtTranslation(QStringLiteral("cz")));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Zrušit"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Otevřít"));
    }

    // A program folder the user cannot write keeps settings.ini and the tables in the user's folders.
    void unwritableFolderUsesTheUsersFolders()
    {
        // A superuser can write into a read-only folder, so this case cannot work as root.
        if (::geteuid() == 0)
            QSKIP("running as root: a read-only folder is still writable");
        test::ProgramFolder folder;
        QTemporaryDir home;
        // The XDG variables send the user's config and data folders into a temporary folder, so
        // the real home is never touched.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        // Leaves the program folder readable and enterable but not writable.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            // The tables move to Velmora2/Data under XDG_DATA_HOME.
            QCOMPARE(window.runFolder(), home.filePath(QStringLiteral("data/Velmora2/Data")));
            window.close();
        }
        QVERIFY(prompts.messages.isEmpty());
        // settings.ini is written under XDG_CONFIG_HOME, not in the program folder.
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("config/Velmora2/settings.ini"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
        // Restores write permission and unsets the variables, so the folder can be removed and
        // later cases see the normal locations.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    void dataFolderBlockedByAFileEndsTheProgram()
    {
        // Works as root too: "Data" cannot be made when a plain file holds its name.
        test::ProgramFolder folder;
        // Replaces the Data folder with a plain file of the same name.
        QDir(folder.path()).rmdir(QStringLiteral("Data"));
        QFile blocker(folder.filePath(QStringLiteral("Data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            // startUp returns false when Data cannot be made.
            QVERIFY(!window.startUp(QString()));
        }
        QCOMPARE(prompts.messages,
                 QStringList{QStringLiteral("Adresář kde je umístěn program musí být zapisovatelný.")});
        // A failed start writes no settings.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
    }

    // First opens a saved one-router map named on the command line, then a path that does not
    // exist.
    void commandLineMapOpensOrIsReportedMissing()
    {
        test::ProgramFolder folder;
        const QString mapPath = folder.filePath(QStringLiteral("site.kavix"));
        {
            MapTables tables;
            QVERIFY(tables.create(folder.filePath(QStringLiteral("scratch"))));
            QVERIFY(tables.appendElement(router(5, QStringLiteral("Pict0000000000000001"), 100, 200)));
            QString error;
            QVERIFY2(saveMapFile(tables, mapPath, &error), qPrintable(error));
        }
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            // The saved map holds one router with ID 5 at x 100, so opening it must show one
            // element at that position.
            QVERIFY(window.startUp(mapPath));
            // The title becomes "Velmora2 - " followed by the file name without its folder.
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix"));
            QCOMPARE(window.elementCount(), 1);
            QCOMPARE(window.tables()->elementXById(5), 100);
            window.close();
        }
        QVERIFY(prompts.messages.isEmpty());

        const QString missing = folder.filePath(QStringLiteral("new.kavix"));
        {
            MainWindow window(folder.path(), &prompts);
            // A missing file still lets startUp succeed: it reports the file and the reason, keeps
            // the name as the map's file and shows an empty map.
            QVERIFY(window.startUp(missing));
            QCOMPARE(prompts.messages,
                     QStringList{QStringLiteral("Mapu ze souboru „%1“ nelze otevřít: soubor nebo složka neexistuje.")
                                     .arg(QDir::toNativeSeparators(missing))});
            QCOMPARE(window.document()->currentFileName(), missing);
            QCOMPARE(window.elementCount(), 0);
            // "Uložit" then creates the file under that name.
            window.fileCommands()->save();
            QVERIFY(QFile::exists(missing));
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - new.kavix"));
            window.close();
        }
    }

    // Covers save-as, a new map, a failed open and a successful open, all in one window.
    void saveAsThenOpenRoundTripsTheMap()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        QVERIFY(window.tables()->appendElement(router(7, QStringLiteral("Pict00000000000000AB"), 10, 20)));
        // Marks the document modified, so the check after saveAs can confirm that saving clears
        // the flag.
        window.document()->markModified();

        const QString path = folder.filePath(QStringLiteral("noextension"));
        // saveNames scripts the name the save dialog returns.
        prompts.saveNames = {path};
        window.fileCommands()->saveAs();
        QVERIFY(QFile::exists(path)); // the name the dialog gave is used as it is
        // The title takes the name exactly as the dialog gave it, with no extension added.
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - noextension"));
        QVERIFY(!window.document()->isModified());

        window.fileCommands()->newMap();
        QCOMPARE(prompts.saveQuestions, 0); // nothing unsaved, no question
        QCOMPARE(window.elementCount(), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - nová mapa"));

        // The two scripted names serve the two openMap calls in order: the absent file first, then
        // the saved map.
        prompts.openNames = {folder.filePath(QStringLiteral("absent.kavix")), path};
        window.fileCommands()->openMap();
        QCOMPARE(prompts.messages.last(),
                 QStringLiteral("Mapu ze souboru „%1“ nelze otevřít: soubor nebo složka neexistuje.")
                     .arg(QDir::toNativeSeparators(folder.filePath(QStringLiteral("absent.kavix")))));
        // The failed open keeps the new map and its title.
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - nová mapa"));
        window.fileCommands()->openMap();
        // Reopening the saved map brings back the router with ID 7 and its name.
        QCOMPARE(window.elementCount(), 1);
        QCOMPARE(window.tables()->elementNameById(7), QStringLiteral("Pict00000000000000AB"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - noextension"));
        window.close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
