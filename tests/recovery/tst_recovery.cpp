// Unsaved maps survive a run that ends without closing, and two runs at once never share their tables.
#include "canvas/MapView.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/ProgramPaths.h"
#include "shell/RunFolder.h"
#include "shell/UpdateCheck.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace velmora;
using test::device;
using test::link;

namespace {

const QString Question = QStringLiteral("Obnovit neuloženou mapu z předchozího spuštění?");

// Records the text of every question as well as answering it.
struct RecordingPrompts : test::ScriptedPrompts
{
    QStringList questions;
    bool confirm(QWidget *parent, const QString &title, const QString &text) override
    {
        questions << text;
        return ScriptedPrompts::confirm(parent, title, text);
    }
};

// The real program in a program folder of its own (its folder decides where its tables go).
bool installProgram(const test::ProgramFolder &folder)
{
    const QString target = folder.filePath(QStringLiteral("Velmora2"));
    if (::link(VELMORA_PROGRAM, QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(QStringLiteral(VELMORA_PROGRAM), target);
}

int tableElements(const QString &runFolder)
{
    QList<Element> elements;
    QList<Link> links;
    return MapTables::readLeftBehind(runFolder, elements, links) ? int(elements.size()) : -1;
}

QString writeMap(const test::ProgramFolder &folder, const QString &name, int devices)
{
    const QString path = folder.filePath(name);
    MapTables tables;
    if (!tables.create(folder.filePath(QStringLiteral("scratch-") + name)))
        return {};
    for (int i = 1; i <= devices; ++i)
        tables.appendElement(device(i, QStringLiteral("Pict%1").arg(i, 16, 10, QLatin1Char('0')), KindRouter,
                                    QStringLiteral("r%1").arg(i), QString(), 100 * i, 100));
    for (int i = 2; i <= devices; ++i)
        tables.appendLink(link(1, i));
    return saveMapFile(tables, path) ? path : QString();
}

void startProgram(QProcess &process, const test::ProgramFolder &folder, const QString &map)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(folder.filePath(QStringLiteral("Velmora2")), {map});
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A real run is killed with its map in the tables; the next start offers it back and "Ano" restores it.
    void killedRunIsOfferedBack()
    {
        test::ProgramFolder folder;
        QVERIFY(installProgram(folder));
        const QString map = writeMap(folder, QStringLiteral("site.kavix"), 4);
        QVERIFY(!map.isEmpty());
        QProcess program;
        startProgram(program, folder, map);
        QVERIFY(program.waitForStarted());
        const QString data = folder.filePath(QStringLiteral("Data"));
        QTRY_COMPARE_WITH_TIMEOUT(tableElements(data), 4, 30000);
        program.kill(); // SIGKILL: nothing of the closing runs
        QVERIFY(program.waitForFinished());
        QVERIFY(QFile::exists(QDir(data).filePath(RunFolder::lockFileName())));

        RecordingPrompts prompts;
        prompts.confirmAnswers = {true};
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        QCOMPARE(prompts.questions, QStringList{Question});
        QCOMPARE(window.runFolder(), data);
        QCOMPARE(window.tables()->elementCount(), 4);
        QCOMPARE(window.tables()->links().size(), 3);
        QCOMPARE(window.tables()->elementByName(QStringLiteral("Pict0000000000000001"))->propojeIndex, 3);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - obnovená mapa*"));
        QVERIFY(window.document()->isModified());
        QCOMPARE(window.document()->currentFileName(), DocumentState::NoFile);
    }

    // Edits made through the main window are in the tables as they happen; "Ne" discards them for good, and a
    // normal close leaves nothing to offer.
    void editedMapComesBackOrIsDiscarded_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Ano") << true;
        QTest::newRow("Ne") << false;
    }

    void editedMapComesBackOrIsDiscarded()
    {
        QFETCH(bool, answer);
        test::ProgramFolder first;
        test::ProgramFolder second;
        test::ScriptedPrompts quiet;
        QStringList names;
        {
            MainWindow window(first.path(), &quiet);
            QVERIFY(window.startUp(QString()));
            for (int kind : {KindRouter, KindSwitch, KindText})
                names << window.mapView()->placeElement(kind);
            const int a = window.tables()->elementIdByName(names.at(0));
            const int b = window.tables()->elementIdByName(names.at(1));
            QVERIFY(window.tables()->appendLink(link(a, b, LinkFibre, QStringLiteral("g0/1"))));
            QVERIFY(window.document()->isModified());
            // A crash now: what is on disk, under a lock whose holder is gone, is all the next run gets.
            const QDir from(window.runFolder());
            const QDir to(second.filePath(QStringLiteral("Data")));
            for (const QString &file : from.entryList({QStringLiteral("DB*")}, QDir::Files))
                QVERIFY(QFile::copy(from.filePath(file), to.filePath(file)));
            QFile lock(to.filePath(RunFolder::lockFileName()));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write("999999999\n\n\n");
            lock.close();
            window.close();
        }
        RecordingPrompts prompts;
        prompts.confirmAnswers = {answer};
        {
            MainWindow window(second.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            QCOMPARE(prompts.questions, QStringList{Question});
            QCOMPARE(window.tables()->elementCount(), answer ? 3 : 0);
            if (answer) {
                for (const QString &name : std::as_const(names))
                    QVERIFY2(window.tables()->elementByName(name), qPrintable(name));
                const QList<Link> links = window.tables()->links();
                QCOMPARE(links.size(), 1);
                QCOMPARE(links.first().intloc, QStringLiteral("g0/1"));
                QCOMPARE(links.first().typ, int(LinkFibre));
            } else {
                QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2"));
                QVERIFY(!window.document()->isModified());
            }
            window.close();
        }
        // Both the restored-then-closed run and the declined one leave nothing behind.
        for (const test::ProgramFolder *folder : {&first, &second}) {
            RecordingPrompts again;
            MainWindow window(folder->path(), &again);
            QVERIFY(window.startUp(QString()));
            QVERIFY(again.questions.isEmpty());
            window.close();
        }
    }

    // An installed package keeps settings.ini and the tables in the user's folders, never in its own.
    void packageKeepsUserFilesInTheUsersFolders()
    {
        test::ProgramFolder folder;
        QTemporaryDir home;
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("conf")));
        QFile marker(folder.filePath(packageMarkerName()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const ProgramPaths paths = ProgramPaths::decide(folder.path(), true, true, env);
        test::ScriptedPrompts prompts;
        {
            MainWindow window(paths, &prompts);
            QVERIFY(window.startUp(QString()));
            QCOMPARE(window.runFolder(), home.filePath(QStringLiteral(".local/share/Velmora2/Data")));
            QVERIFY(QFile::exists(window.runFolder() + QStringLiteral("/DBprvek.dbf")));
            // The package manager updates it: the check says so and fetches nothing into the program folder.
            window.findChild<QAction *>(QStringLiteral("MenuItem18"))->trigger();
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(prompts.messages.first().contains(QStringLiteral("správce balíčků")));
            QVERIFY(window.updateCheck() && !window.updateCheck()->isRunning());
            window.close();
        }
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{packageMarkerName()});
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("conf/Velmora2/settings.ini"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("settings.ini"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Data/DBprvek.dbf"))));
    }

    // Two real runs from one program folder at the same time: each keeps its own tables under its own lock.
    void twoRunsKeepTheirOwnTables()
    {
        test::ProgramFolder folder;
        QVERIFY(installProgram(folder));
        const QString small = writeMap(folder, QStringLiteral("small.kavix"), 2);
        const QString large = writeMap(folder, QStringLiteral("large.kavix"), 5);
        const QString data = folder.filePath(QStringLiteral("Data"));
        QProcess one;
        QProcess two;
        startProgram(one, folder, small);
        QTRY_COMPARE_WITH_TIMEOUT(tableElements(data), 2, 30000);
        startProgram(two, folder, large);
        QTRY_COMPARE_WITH_TIMEOUT(tableElements(data + QStringLiteral("/run-2")), 5, 30000);
        QCOMPARE(tableElements(data), 2);
        QCOMPARE(one.state(), QProcess::Running);
        QCOMPARE(two.state(), QProcess::Running);
        one.kill();
        two.kill();
        QVERIFY(one.waitForFinished());
        QVERIFY(two.waitForFinished());
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
