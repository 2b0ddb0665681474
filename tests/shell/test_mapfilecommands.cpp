#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "shell/UserPrompts.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::ScriptedPrompts;
using SaveChoice = UserPrompts::SaveChoice;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

const QByteArray Header = "ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                          "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva\r\n";

// A started main window over a fresh program folder, answering its questions from a script.
struct Fixture
{
    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    MainWindow window{folder.path(), &prompts};

    Fixture()
    {
        QVERIFY(window.startUp(QString()));
        window.show();
    }
    ~Fixture()
    {
        prompts.saveAnswers = {SaveChoice::Discard};
        window.close();
    }

    QAction *action(const char *name) const { return window.findChild<QAction *>(QLatin1String(name)); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // A map of two routers saved as name, open and unchanged.
    QString openSavedMap(const QString &name)
    {
        const QString file = path(name);
        window.tables()->appendElement(test::device(1, u"Pict0000000000000001"_s, KindRouter, u"r1"_s, {}, 35, 35));
        window.tables()->appendElement(test::device(2, u"Pict0000000000000002"_s, KindRouter, u"r2"_s, {}, 135, 35));
        prompts.saveNames = {file};
        window.fileCommands()->saveAs();
        return file;
    }

    // The user adds a router from the palette: the map changes and gets an undo entry.
    void addRouterFromPalette() { QTest::mouseClick(window.mapView()->palette()->picture(1), Qt::LeftButton); }
};

// What the user sees of the open map; equal before and after a command that must change nothing.
struct Snapshot
{
    QList<Element> elements;
    QString fileName;
    QString title;
    bool modified;
    int undoEntries;
    double zoom;

    explicit Snapshot(const MainWindow &w)
        : elements(w.tables()->elements()), fileName(w.document()->currentFileName()), title(w.windowTitle()),
          modified(w.document()->isModified()), undoEntries(w.undoJournal()->count()), zoom(w.mapView()->view().zoom)
    {
    }
    bool operator==(const Snapshot &) const = default;
};

} // namespace

class TestMapFileCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // After "Ano", a cancelled save dialog or a failed save stops "Nový", "Otevřít" and closing; so does "Zrušit".
    void saveQuestionStopsTheCommandUnlessSaved_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");         // SaveChoice
        QTest::addColumn<QString>("saveTarget"); // "": save dialog cancelled; otherwise the map's current file
        for (const QString &command : {u"Nový"_s, u"Otevřít"_s, u"zavřít"_s}) {
            QTest::addRow("%s, Ano, dialog cancelled", qPrintable(command))
                << command << int(SaveChoice::Save) << QString();
            QTest::addRow("%s, Ano, save fails", qPrintable(command))
                << command << int(SaveChoice::Save) << u"no/such/folder/map.kavix"_s;
            QTest::addRow("%s, Zrušit", qPrintable(command)) << command << int(SaveChoice::Cancel) << QString();
        }
    }

    void saveQuestionStopsTheCommandUnlessSaved()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(QString, saveTarget);
        Fixture f;
        if (!saveTarget.isEmpty())
            f.window.document()->setFile(f.path(saveTarget));
        f.addRouterFromPalette();
        const Snapshot before(f.window);
        QVERIFY(before.modified);
        f.prompts.saveAnswers = {SaveChoice(answer)};
        f.prompts.openNames = {f.path(u"never-asked.kavix"_s)};

        bool closed = false;
        if (command == u"Nový"_s)
            f.window.fileCommands()->newMap();
        else if (command == u"Otevřít"_s)
            f.window.fileCommands()->openMap();
        else
            closed = f.window.close();

        QCOMPARE(f.prompts.saveQuestions, 1);
        QVERIFY(!closed);
        QCOMPARE(Snapshot(f.window), before);
        QCOMPARE(f.prompts.openNames.size(), 1); // "Otevřít" did not go on to its file dialog
        if (answer == int(SaveChoice::Save))
            QCOMPARE(f.prompts.messages.size(), 1);         // the cancelled dialog or the failed save was reported
        QVERIFY(!QFile::exists(f.path(u"settings.ini"_s))); // closing did not go on either
    }

    void saveQuestionThenSaveOrDiscardGoesOn()
    {
        Fixture f;
        const QString file = f.openSavedMap(u"site.kavix"_s);
        f.addRouterFromPalette();
        f.prompts.saveAnswers = {SaveChoice::Save};
        f.window.fileCommands()->newMap();
        QCOMPARE(f.window.elementCount(), 0);
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - nová mapa"_s);
        QVERIFY(readAll(file).count("\r\n") == 4); // header and the three routers

        f.addRouterFromPalette();
        f.prompts.saveAnswers = {SaveChoice::Discard};
        QVERIFY(f.window.close());
        QVERIFY(QFile::exists(f.path(u"settings.ini"_s)));
    }

    // The real question: "Ano", "Ne" and "Zrušit", "Ano" the default and Escape cancelling.
    void saveQuestionDialogButtons()
    {
        UserPrompts prompts;
        QStringList buttons;
        QString defaultButton;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), u"Uložit"_s);
            QCOMPARE(box->text(), u"Chcete uložit změny?"_s);
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            defaultButton = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(prompts.askSaveChanges(nullptr), SaveChoice::Cancel);
        buttons.sort();
        QCOMPARE(buttons, QStringList({u"Ano"_s, u"Ne"_s, u"Zrušit"_s}));
        QCOMPARE(defaultButton, u"Ano"_s);

        QTimer::singleShot(0, this, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
        QCOMPARE(prompts.askSaveChanges(nullptr), SaveChoice::Save);
    }

    void failedSaveKeepsOldFileNameTitleAndChanges()
    {
        Fixture f;
        const QString folder = f.path(u"maps"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString good = f.openSavedMap(u"maps/good.kavix"_s);
        const QByteArray before = readAll(good);
        QVERIFY(before.contains("Pict0000000000000002"));

        f.addRouterFromPalette();
        if (!test::setFolderLocked(folder, true))
            QSKIP("This file system cannot lock a folder.");
        const bool saved = f.window.fileCommands()->save();
        QVERIFY(test::setFolderLocked(folder, false));
        QVERIFY(!saved);
        // The file the failed save targeted is untouched, and the map is still bound to it with its changes.
        QCOMPARE(readAll(good), before);
        QCOMPARE(f.window.document()->currentFileName(), good);
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - good.kavix*"_s);
        QVERIFY(f.window.document()->isModified());
        // One Czech sentence naming the file once, with the reason.
        QCOMPARE(f.prompts.messages.size(), 1);
        const QString message = f.prompts.messages.constFirst();
        QVERIFY2(message.startsWith(u"Mapu nelze uložit do souboru „%1“: "_s.arg(QDir::toNativeSeparators(good))),
                 qPrintable(message));
        QCOMPARE(message.count(u"good.kavix"_s), 1);
        QVERIFY2(message.endsWith(u"chybí oprávnění."_s) || message.endsWith(u"operace není povolena."_s),
                 qPrintable(message));
    }

    // A file that cannot be taken whole leaves the open map exactly as it was.
    void openingABadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: a file that fails while it is read
        QTest::addColumn<QString>("reason");
        QTest::newRow("bad third line")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n2; PictB; 0; 0; 10; core 1; ; 0; 0\r\n3; PictC; 0; 0; 10\r\n"
            << u"na řádku 3 ve sloupci 8 (Nadpis) chybí celé číslo."_s;
        QTest::newRow("read error") << QByteArray() << u"chyba při čtení nebo zápisu na disk."_s;
    }

    void openingABadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Fixture f;
        f.openSavedMap(u"good.kavix"_s);
        f.addRouterFromPalette();
        f.window.mapView()->zoomIn();
        const Snapshot before(f.window);
        QCOMPARE(before.undoEntries, 1);

        const QString bad = f.path(u"bad.kavix"_s);
        QVERIFY(content.isEmpty() ? QFile::link(u"/proc/self/mem"_s, bad) : writeFile(bad, content));
        f.prompts.saveAnswers = {SaveChoice::Discard};
        f.prompts.openNames = {bad};
        f.window.fileCommands()->openMap();
        QCOMPARE(Snapshot(f.window), before);
        QCOMPARE(f.prompts.messages,
                 QStringList{u"Mapu ze souboru „%1“ nelze otevřít: %2"_s.arg(QDir::toNativeSeparators(bad), reason)});
    }

    void badMapOnTheCommandLineLeavesAnEmptyUntitledMap()
    {
        test::ProgramFolder folder;
        const QString bad = folder.filePath(u"bad.kavix"_s);
        const QByteArray content = Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n2; PictB; x\r\n";
        QVERIFY(writeFile(bad, content));
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(bad));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.constFirst().contains(u"na řádku 3 ve sloupci 3"_s));
        QCOMPARE(window.elementCount(), 0);
        QCOMPARE(window.document()->currentFileName(), DocumentState::NoFile);
        QCOMPARE(window.windowTitle(), u"Velmora2"_s);
        // "Uložit" asks for a name instead of writing over the file.
        window.fileCommands()->save();
        QCOMPARE(prompts.messages.last(), u"Nebyl vybrán žádný soubor."_s);
        QCOMPARE(readAll(bad), content);
        window.close();
    }

    void undoMarksTheMapChangedAndLoadingEmptiesTheJournal()
    {
        Fixture f;
        const QString file = f.openSavedMap(u"site.kavix"_s);
        QAction *undo = f.action("MenuItem36");
        f.addRouterFromPalette();
        QVERIFY(f.window.fileCommands()->save());
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - site.kavix"_s);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QCOMPARE(f.window.elementCount(), 2);
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - site.kavix*"_s);
        QVERIFY(f.window.document()->isModified());

        // Loading a map empties the journal.
        f.addRouterFromPalette();
        QVERIFY(undo->isEnabled());
        f.prompts.saveAnswers = {SaveChoice::Discard};
        f.prompts.openNames = {file};
        f.window.fileCommands()->openMap();
        QCOMPARE(f.window.undoJournal()->count(), 0);
        QVERIFY(!undo->isEnabled());

        // Closing after an undo asks the save question.
        f.addRouterFromPalette();
        QVERIFY(f.window.fileCommands()->save());
        undo->trigger();
        f.prompts.saveAnswers = {SaveChoice::Cancel};
        QVERIFY(!f.window.close());
        QCOMPARE(f.prompts.saveQuestions, 2);
    }

    // With every ID taken, the palette and the undo of a delete add nothing and say that the map is full.
    void fullMapSaysSo()
    {
        Fixture f;
        QList<Element> all;
        for (int id = 1; id <= MaxElementId; ++id)
            all.append(test::device(id, u"Pict%1"_s.arg(id, 16, 10, QLatin1Char('0')), KindPc, {}, {}, 35, 35));
        QVERIFY(f.window.tables()->replaceAll(all, {}));

        f.addRouterFromPalette();
        QCOMPARE(f.prompts.messages, QStringList{mapFullMessage()});
        QCOMPARE(f.window.elementCount(), MaxElementId);
        QVERIFY(!f.window.tables()->elementExistsById(0));
        QVERIFY(!f.window.document()->isModified());

        // A deleted element whose ID is taken again meanwhile cannot come back on a full map.
        QVERIFY(f.window.mapView()->deleteElement(u"Pict%1"_s.arg(7, 16, 10, QLatin1Char('0'))));
        QVERIFY(f.window.tables()->appendElement(test::device(7, u"PictNew"_s)));
        f.action("MenuItem36")->trigger();
        QTRY_COMPARE(f.prompts.messages.size(), 2);
        QCOMPARE(f.prompts.messages.last(), mapFullMessage());
        QCOMPARE(f.window.elementCount(), MaxElementId);
        QCOMPARE(f.window.undoJournal()->count(), 1); // kept for when there is room again
    }
};

QTEST_MAIN(TestMapFileCommands)
#include "test_mapfilecommands.moc"
