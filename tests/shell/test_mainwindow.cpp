#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "shell/UserPrompts.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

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

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartUsesDefaultsAndClosingWritesMainKeys()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        {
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
        QVERIFY(prompts.messages.isEmpty());
        IniFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.load());
        const QStringList keys{QStringLiteral("zoom"),     QStringLiteral("width"),    QStringLiteral("height"),
                               QStringLiteral("left"),     QStringLiteral("top"),      QStringLiteral("rastr"),
                               QStringLiteral("hostname"), QStringLiteral("sIP"),      QStringLiteral("listaPrvku"),
                               QStringLiteral("language"), QStringLiteral("max")};
        for (const QString &key : keys)
            QVERIFY2(!ini.value(QStringLiteral("Main"), key).isEmpty(), qPrintable(key));
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("zoom")), QStringLiteral("1"));
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("language")), QStringLiteral("cz"));
    }

    void zoomFromSettingsIsWrittenBackRounded()
    {
        test::ProgramFolder folder;
        QFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Main]\nzoom=1.25\nmax=0\n");
        ini.close();
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            window.close();
        }
        IniFile written(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(written.load());
        QCOMPARE(written.value(QStringLiteral("Main"), QStringLiteral("zoom")), QStringLiteral("1.2"));
        QCOMPARE(written.value(QStringLiteral("Main"), QStringLiteral("max")), QStringLiteral("0"));
    }

    void unwritableFolderEndsWithoutWritingSettings()
    {
        if (::geteuid() == 0)
            QSKIP("running as root: a read-only folder is still writable");
        test::ProgramFolder folder;
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(folder.filePath(QStringLiteral("Data")), QFile::ReadOwner | QFile::ExeOwner);
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(!window.startUp(QString()));
        }
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Adresář kde je umístěn program musí být zapisovatelný.")});
        QCOMPARE(prompts.confirmations, 0);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
        QFile::setPermissions(folder.filePath(QStringLiteral("Data")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void dataFolderBlockedByAFileEndsTheProgram()
    {
        // Works as root too: "Data" cannot be made when a plain file holds its name.
        test::ProgramFolder folder;
        QDir(folder.path()).rmdir(QStringLiteral("Data"));
        QFile blocker(folder.filePath(QStringLiteral("Data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(!window.startUp(QString()));
        }
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Adresář kde je umístěn program musí být zapisovatelný.")});
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
    }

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
            QVERIFY(window.startUp(mapPath));
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix"));
            QCOMPARE(window.elementCount(), 1);
            QCOMPARE(window.tables()->elementXById(5), 100);
            window.close();
        }
        QVERIFY(prompts.messages.isEmpty());

        const QString missing = folder.filePath(QStringLiteral("new.kavix"));
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(missing));
            QCOMPARE(prompts.messages, QStringList{QStringLiteral("Soubor nelze otevřít.")});
            QCOMPARE(window.document()->currentFileName(), missing);
            QCOMPARE(window.elementCount(), 0);
            // "Uložit" then creates the file under that name.
            window.fileCommands()->save();
            QVERIFY(QFile::exists(missing));
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - new.kavix"));
            window.close();
        }
    }

    void closingWithChangesAndCancelledSaveStillCloses()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {true};
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.document()->markModified();
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2*"));
        QVERIFY(window.close());
        QCOMPARE(prompts.confirmations, 1);
        QCOMPARE(prompts.messages, QStringList{QStringLiteral("Nebyl vybrán žádný soubor.")});
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
    }

    void saveAsThenOpenRoundTripsTheMap()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        QVERIFY(window.tables()->appendElement(router(7, QStringLiteral("Pict00000000000000AB"), 10, 20)));
        window.document()->markModified();

        const QString path = folder.filePath(QStringLiteral("noextension"));
        prompts.saveNames = {path};
        window.fileCommands()->saveAs();
        QVERIFY(QFile::exists(path)); // no extension is added
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - noextension"));
        QVERIFY(!window.document()->isModified());

        window.fileCommands()->newMap();
        QCOMPARE(prompts.confirmations, 0); // nothing unsaved, no question
        QCOMPARE(window.elementCount(), 0);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - nová mapa"));

        prompts.openNames = {folder.filePath(QStringLiteral("absent.kavix")), path};
        window.fileCommands()->openMap();
        QCOMPARE(prompts.messages.last(), QStringLiteral("Soubor nelze otevřít."));
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - nová mapa"));
        window.fileCommands()->openMap();
        QCOMPARE(window.elementCount(), 1);
        QCOMPARE(window.tables()->elementNameById(7), QStringLiteral("Pict00000000000000AB"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - noextension"));
        window.close();
    }

    void failedSaveKeepsOldFileNameTitleAndChanges()
    {
        test::ProgramFolder folder;
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        const QString good = folder.filePath(QStringLiteral("good.kavix"));
        prompts.saveNames = {good};
        window.fileCommands()->saveAs();
        const QByteArray before = readAll(good);
        QVERIFY(!before.isEmpty());

        QVERIFY(window.tables()->appendElement(router(9, QStringLiteral("Pict0000000000000009"), 1, 2)));
        window.document()->markModified();
        prompts.saveNames = {folder.filePath(QStringLiteral("no/such/folder/bad.kavix"))};
        window.fileCommands()->saveAs();
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.first().contains(QStringLiteral("bad.kavix")));
        QCOMPARE(window.document()->currentFileName(), good);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - good.kavix*"));
        QVERIFY(window.document()->isModified());
        QCOMPARE(readAll(good), before);
        prompts.confirmAnswers = {false};
        window.close();
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
