// Unsaved maps survive a run that ends without closing, and two runs at once never share their tables. One file,
// since the cases share the program-folder fixture and follow one run into the next.
#include "app/ProgramPaths.h"
#include "app/RunFolder.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "shell/UpdateCheck.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// "elements/links" as far as the tables in the run folder can be read, and whether the run has recorded the file
// its map belongs to: the whole state that a run killed now leaves behind.
QString leftState(const QString &runFolder)
{
    QList<Element> elements;
    QList<Link> links;
    if (!MapTables::readLeftBehind(runFolder, elements, links))
        return QStringLiteral("unreadable");
    const bool recorded = QFile::exists(QDir(runFolder).filePath(RunFolder::documentFileName()));
    return QStringLiteral("%1/%2%3")
        .arg(elements.size())
        .arg(links.size())
        .arg(recorded ? QStringLiteral(" with its file") : QString());
}

// The map as a window shows it, one line per element (its record and where it is drawn) and per link.
QStringList shownMap(MainWindow &window)
{
    window.mapView()->redrawMap();
    const MapCanvas *canvas = window.mapView()->canvas();
    QStringList lines;
    for (const Element &e : window.tables()->elements()) {
        const QPoint drawn = canvas->itemRect(e.jmeno).topLeft();
        lines << QStringLiteral("%1 kind %2 at %3,%4 caption %5 text \"%6\" drawn at %7,%8")
                     .arg(e.jmeno)
                     .arg(e.prvek)
                     .arg(e.x)
                     .arg(e.y)
                     .arg(e.nadpis)
                     .arg(e.hostname)
                     .arg(drawn.x())
                     .arg(drawn.y());
    }
    for (const Link &l : window.tables()->links())
        lines
            << QStringLiteral("link %1 to %2 kind %3 %4/%5").arg(l.id).arg(l.idCile).arg(l.typ).arg(l.intloc, l.intrem);
    return lines;
}

const QString ShownFile = QStringLiteral("shown.txt");

// A session of this test program acting as the user of a main window (see crashChildMain); it writes what the
// window shows into ShownFile in the program folder when the scenario is done, and then waits to be killed.
void runScenarioThenKill(const QString &scenario, const QString &programDir, const QString &map,
                         const QProcessEnvironment &environment, QStringList &shown)
{
    QProcessEnvironment env = environment;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--crash-child"), scenario, programDir, map});
    QVERIFY(child.waitForStarted());
    const QString shownPath = QDir(programDir).filePath(ShownFile);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(shownPath) || child.state() == QProcess::NotRunning, 60000);
    QCOMPARE(child.state(), QProcess::Running);
    child.kill(); // SIGKILL: nothing of the closing runs
    QVERIFY(child.waitForFinished());
    QFile file(shownPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    shown = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(!shown.isEmpty());
}

// Answers the first modal question with Enter, as a user in a hurry does, and notes what it looked like.
struct HurriedUser
{
    QString question;
    QString defaultButton;
    bool overTheShownWindow = false;
    QTimer timer;

    explicit HurriedUser(QWidget *window)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, window] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            timer.stop();
            question = box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            overTheShownWindow = box->parentWidget() == window && window->isVisible();
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer.start();
    }
};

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

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    // A real run is killed with the map it opened. Unchanged, the map is in its file and nothing is asked. Once
    // another program has changed the file meanwhile, the map is only in the tables: "Ano" brings it back under the
    // file's name, still unsaved.
    void killedRunIsOfferedBack()
    {
        test::ProgramFolder folder;
        QVERIFY(installProgram(folder));
        const QString map = writeMap(folder, QStringLiteral("site.kavix"), 4);
        QVERIFY(!map.isEmpty());
        const QString data = folder.filePath(QStringLiteral("Data"));
        for (const bool fileChanged : {false, true}) {
            QProcess program;
            startProgram(program, folder, map);
            QVERIFY(program.waitForStarted());
            QTRY_COMPARE_WITH_TIMEOUT(leftState(data), QStringLiteral("4/3 with its file"), 30000);
            if (fileChanged)
                QVERIFY(!writeMap(folder, QStringLiteral("site.kavix"), 1).isEmpty());
            program.kill(); // SIGKILL: nothing of the closing runs
            QVERIFY(program.waitForFinished());
            QVERIFY(QFile::exists(QDir(data).filePath(RunFolder::lockFileName())));

            RecordingPrompts prompts;
            prompts.confirmAnswers = {true};
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            QCOMPARE(window.runFolder(), data);
            if (!fileChanged) {
                QVERIFY(prompts.questions.isEmpty());
                QCOMPARE(window.tables()->elementCount(), 0);
                QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2"));
                window.close();
                continue;
            }
            QCOMPARE(prompts.questions, QStringList{Question});
            QCOMPARE(window.tables()->elementCount(), 4);
            QCOMPARE(window.tables()->links().size(), 3);
            QCOMPARE(window.tables()->elementByName(QStringLiteral("Pict0000000000000001"))->propojeIndex, 3);
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix*"));
            QVERIFY(window.document()->isModified());
            QCOMPARE(window.document()->currentFileName(), map);
            prompts.saveAnswers = {UserPrompts::SaveChoice::Discard};
            window.close();
        }
    }

    // Everything added from the palette and moved comes back exactly as it was shown (places, kinds, captions,
    // links, texts), in a portable program folder and in an installed package's user folders. The question is
    // asked over the shown window and a reflexive Enter keeps the map.
    void paletteMapComesBackAsShown_data()
    {
        QTest::addColumn<bool>("packaged");
        QTest::newRow("portable") << false;
        QTest::newRow("packaged") << true;
    }

    void paletteMapComesBackAsShown()
    {
        QFETCH(bool, packaged);
        test::ProgramFolder folder;
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("conf")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        if (packaged) {
            QFile marker(folder.filePath(packageMarkerName()));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        QStringList shown;
        runScenarioThenKill(QStringLiteral("palette"), folder.path(), QString(), env, shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown.size(), 5); // router, switch, text, PC and the link

        MainWindow window(ProgramPaths::decide(folder.path(), packaged, true, env)); // the real questions
        HurriedUser user(&window);
        QVERIFY(window.startUp(QString()));
        QCOMPARE(user.question, Question);
        QCOMPARE(user.defaultButton, QStringLiteral("Ano"));
        QVERIFY(user.overTheShownWindow);
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - obnovená mapa*"));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shownMap(window), shown);
        window.document()->clearModified(); // closing would ask with a real dialog
        window.close();
    }

    // After a save nothing is left to ask about. A map changed after it was opened comes back under its file's
    // name, and "Uložit" asks before writing over the file only if another program changed it meanwhile.
    void recoveredMapKeepsItsFile_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("fileChangedMeanwhile");
        QTest::newRow("saved") << QStringLiteral("saved") << false;
        QTest::newRow("edited") << QStringLiteral("edited") << false;
        QTest::newRow("edited, file changed meanwhile") << QStringLiteral("edited") << true;
    }

    void recoveredMapKeepsItsFile()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, fileChangedMeanwhile);
        test::ProgramFolder folder;
        const QString map = writeMap(folder, QStringLiteral("site.kavix"), 2);
        QVERIFY(!map.isEmpty());
        QStringList shown;
        runScenarioThenKill(scenario, folder.path(), map, QProcessEnvironment::systemEnvironment(), shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown.size(), 4); // the two routers of the file, their link and a router from the palette
        if (fileChangedMeanwhile)
            QVERIFY(!writeMap(folder, QStringLiteral("site.kavix"), 1).isEmpty());
        const QByteArray onDisk = readAll(map);

        RecordingPrompts prompts;
        prompts.confirmAnswers = {true};
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        if (scenario == QStringLiteral("saved")) {
            QVERIFY(prompts.questions.isEmpty());
            QCOMPARE(window.elementCount(), 0);
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2"));
            QCOMPARE(readAll(map).count("\r\n"), 4); // the header and the three routers
            window.close();
            return;
        }
        QCOMPARE(prompts.questions, QStringList{Question});
        QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix*"));
        QCOMPARE(window.document()->currentFileName(), map);
        QCOMPARE(shownMap(window), shown);

        prompts.replaceAnswers = {UserPrompts::ReplaceChoice::Cancel};
        const bool saved = window.fileCommands()->save();
        QCOMPARE(prompts.replaceQuestions,
                 fileChangedMeanwhile ? QStringList{QDir::toNativeSeparators(map)} : QStringList());
        QCOMPARE(saved, !fileChangedMeanwhile);
        if (saved) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix"));
            QCOMPARE(readAll(map).count("\r\n"), 4);
        } else {
            QCOMPARE(window.windowTitle(), QStringLiteral("Velmora2 - site.kavix*"));
            QCOMPARE(readAll(map), onDisk);
        }
        prompts.saveAnswers = {UserPrompts::SaveChoice::Discard};
        window.close();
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

namespace {

// The session that runScenarioThenKill() starts: a main window over the given program folder, used with the mouse
// as a user would, then left running. Every scenario adds a router from the palette and drags it away; "palette"
// also adds a switch and a text, drags them, links the two devices, writes the text and adds a PC while scrolled;
// "saved" then saves the map to the file it was opened from.
int crashChildMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString scenario = args.value(2);
    const QString programDir = args.value(3);
    test::ScriptedPrompts prompts;
    MainWindow window(ProgramPaths::forProgramDir(programDir), &prompts);
    if (!window.startUp(args.value(4)))
        return 2;
    window.showAtStart();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    MapView *view = window.mapView();
    MapCanvas *canvas = view->canvas();
    const auto addFromPalette = [&](int group, int picture) {
        view->palette()->groupSelector()->setCurrentIndex(group);
        QTest::mouseClick(view->palette()->picture(picture), Qt::LeftButton);
        return window.tables()->elements().constLast();
    };
    const auto dragTo = [&](const Element &element, const QPoint &drop) {
        QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->itemRect(element.jmeno).center());
        QTest::mouseMove(canvas, drop);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, drop);
    };
    const Element router = addFromPalette(0, 1);
    dragTo(router, QPoint(520, 330));
    if (scenario == QStringLiteral("palette")) {
        const Element switch_ = addFromPalette(0, 2);
        dragTo(switch_, QPoint(760, 480));
        Element text = addFromPalette(2, 13);
        dragTo(text, QPoint(400, 560));
        window.tables()->appendLink(
            link(router.id, switch_.id, LinkFibre, QStringLiteral("g0/1"), QStringLiteral("g0/2")));
        text = *window.tables()->elementByName(text.jmeno);
        text.hostname = QStringLiteral("Páteř|sítě");
        window.tables()->updateElement(text);
        // A PC placed while the map was scrolled and left where the palette put it.
        view->horizontalBar()->setValue(2);
        addFromPalette(1, 7);
        view->horizontalBar()->setValue(0);
    } else if (scenario == QStringLiteral("saved") && !window.fileCommands()->save()) {
        return 4;
    }
    QSaveFile shown(QDir(programDir).filePath(ShownFile));
    if (!shown.open(QIODevice::WriteOnly) || shown.write(shownMap(window).join(u'\n').toUtf8()) < 0 || !shown.commit())
        return 5;
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--crash-child") == 0)
        return crashChildMain(argc, argv);
    QApplication app(argc, argv);
    TestRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
