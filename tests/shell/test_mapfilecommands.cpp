// New, open, save and save-as through the main window with scripted prompts; one file because every case shares the
// same window and file fixture and the cases build on one another's states (modified, saved, changed on disk).
#include "app/UserPrompts.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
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

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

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

enum class NodeKind { Device, Fifo, Folder };

// Puts something that is not a regular file at path; false (with the reason) where the system refuses.
bool makeNode(NodeKind kind, const QString &path, QString *whyNot)
{
    const QByteArray name = QFile::encodeName(path);
    int result = 0;
    switch (kind) {
    case NodeKind::Device: // the same device as /dev/null
        result = ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3));
        break;
    case NodeKind::Fifo:
        result = ::mkfifo(name.constData(), 0666);
        break;
    case NodeKind::Folder:
        result = ::mkdir(name.constData(), 0777);
        break;
    }
    if (result != 0)
        *whyNot = QString::fromLocal8Bit(std::strerror(errno));
    return result == 0;
}

// The kind of file at path, to see that nothing replaced it.
mode_t fileType(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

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

    // A file that cannot be taken whole, or is not there, leaves the open map exactly as it was; the message names
    // the file and the reason.
    void openingABadFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("content"); // "mem": a file that fails while it is read; "none": no file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bad third line")
            << Header + "1; PictA; 0; 0; 10; a; ; 0; 0\r\n2; PictB; 0; 0; 10; core 1; ; 0; 0\r\n3; PictC; 0; 0; 10\r\n"
            << u"bad.kavix"_s << u"na řádku 3 ve sloupci 8 (Nadpis) chybí celé číslo."_s;
        QTest::newRow("read error") << QByteArray("mem") << u"bad.kavix"_s << u"chyba při čtení nebo zápisu na disk."_s;
        QTest::newRow("missing") << QByteArray("none") << u"gone.kavix"_s << u"soubor nebo složka neexistuje."_s;
        QTest::newRow("under a file") << QByteArray("none") << u"good.kavix/map.kavix"_s
                                      << u"část cesty není složka."_s;
    }

    void openingABadFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        Fixture f;
        f.openSavedMap(u"good.kavix"_s);
        f.addRouterFromPalette();
        f.window.mapView()->zoomIn();
        const Snapshot before(f.window);
        QCOMPARE(before.undoEntries, 1);

        const QString bad = f.path(name);
        if (content == "mem")
            QVERIFY(QFile::link(u"/proc/self/mem"_s, bad));
        else if (content != "none")
            QVERIFY(writeFile(bad, content));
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

    // Something that is not a regular file never becomes the map's file nor is written over: named at start it
    // leaves the map untitled (so "Uložit" and "Ano" on closing ask for a name), and where the map's file was
    // replaced by one, "Uložit" says so and offers "Uložit jako".
    void pathsThatAreNoFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("device") << int(NodeKind::Device) << u"je to zařízení, ne soubor"_s;
        QTest::newRow("FIFO") << int(NodeKind::Fifo) << u"je to roura (FIFO), ne soubor"_s;
        QTest::newRow("folder") << int(NodeKind::Folder) << u"na tomto místě je složka"_s;
    }

    void pathsThatAreNoFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        test::ProgramFolder folder;
        const QString node = folder.filePath(u"node.kavix"_s);
        QString whyNot;
        if (!makeNode(NodeKind(kind), node, &whyNot))
            QSKIP(qPrintable(u"cannot make the node here: "_s + whyNot));
        const mode_t type = fileType(node);
        {
            ScriptedPrompts prompts;
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(node));
            QCOMPARE(prompts.messages, QStringList{u"Mapu ze souboru „%1“ nelze otevřít: %2."_s.arg(
                                           QDir::toNativeSeparators(node), reason)});
            QCOMPARE(window.document()->currentFileName(), DocumentState::NoFile);
            QCOMPARE(window.windowTitle(), u"Velmora2"_s);
            QTest::mouseClick(window.mapView()->palette()->picture(1), Qt::LeftButton);
            prompts.saveAnswers = {SaveChoice::Save};
            QVERIFY(!window.close()); // the save dialog is cancelled
            QCOMPARE(prompts.messages.last(), u"Nebyl vybrán žádný soubor."_s);
            prompts.saveAnswers = {SaveChoice::Discard};
            QVERIFY(window.close());
        }
        QCOMPARE(fileType(node), type);

        Fixture f;
        const QString site = f.openSavedMap(u"site.kavix"_s);
        QVERIFY(QFile::remove(site));
        QVERIFY(makeNode(NodeKind(kind), site, &whyNot));
        f.addRouterFromPalette();
        const QString other = f.path(u"other.kavix"_s);
        f.prompts.saveAsOffers = {true};
        f.prompts.saveNames = {other};
        QVERIFY(f.window.fileCommands()->save());
        QCOMPARE(f.prompts.offers, QStringList{u"Mapu nelze uložit do souboru „%1“: %2. Uložit ji jinam?"_s.arg(
                                       QDir::toNativeSeparators(site), reason)});
        QCOMPARE(fileType(site), type);
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - other.kavix"_s);
        QCOMPARE(readAll(other).count("\r\n"), 4);

        // Chosen in the save dialog, it is refused the same way; "Zrušit" keeps the map unsaved.
        f.addRouterFromPalette();
        f.prompts.saveNames = {site};
        QVERIFY(!f.window.fileCommands()->saveAs());
        QCOMPARE(f.prompts.offers.size(), 2);
        QCOMPARE(fileType(site), type);
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - other.kavix*"_s);
    }

    // Two windows on one file: what one saved is not silently undone by the other. "Ne" keeps the other's file,
    // "Uložit jako" writes elsewhere, "Ano" writes over it; a file nobody else touched is saved without a question.
    void fileChangedByAnotherWindowIsNotOverwrittenSilently_data()
    {
        QTest::addColumn<int>("answer"); // UserPrompts::ReplaceChoice
        QTest::newRow("Ne") << int(UserPrompts::ReplaceChoice::Cancel);
        QTest::newRow("Uložit jako") << int(UserPrompts::ReplaceChoice::SaveAs);
        QTest::newRow("Ano") << int(UserPrompts::ReplaceChoice::Replace);
    }

    void fileChangedByAnotherWindowIsNotOverwrittenSilently()
    {
        QFETCH(int, answer);
        Fixture a;
        const QString lab = a.openSavedMap(u"lab.kavix"_s);
        Fixture b;
        b.prompts.openNames = {lab};
        b.window.fileCommands()->openMap();
        QCOMPARE(b.window.elementCount(), 2);
        QVERIFY(b.window.mapView()->deleteElement(u"Pict0000000000000002"_s));
        QVERIFY(b.window.fileCommands()->save());
        QVERIFY(b.prompts.replaceQuestions.isEmpty());
        const QByteArray savedByB = readAll(lab);
        QVERIFY(!savedByB.contains("Pict0000000000000002"));

        a.addRouterFromPalette();
        const QString copy = a.path(u"copy.kavix"_s);
        a.prompts.replaceAnswers = {UserPrompts::ReplaceChoice(answer)};
        a.prompts.saveNames = {copy};
        const bool saved = a.window.fileCommands()->save();
        QCOMPARE(a.prompts.replaceQuestions, QStringList{QDir::toNativeSeparators(lab)});
        switch (UserPrompts::ReplaceChoice(answer)) {
        case UserPrompts::ReplaceChoice::Cancel:
            QVERIFY(!saved);
            QCOMPARE(readAll(lab), savedByB);
            QCOMPARE(a.window.windowTitle(), u"Velmora2 - lab.kavix*"_s);
            break;
        case UserPrompts::ReplaceChoice::SaveAs:
            QVERIFY(saved);
            QCOMPARE(readAll(lab), savedByB);
            QVERIFY(readAll(copy).contains("Pict0000000000000002"));
            QCOMPARE(a.window.windowTitle(), u"Velmora2 - copy.kavix"_s);
            break;
        case UserPrompts::ReplaceChoice::Replace:
            QVERIFY(saved);
            QVERIFY(readAll(lab).contains("Pict0000000000000002"));
            QCOMPARE(a.window.windowTitle(), u"Velmora2 - lab.kavix"_s);
            // From now on the file is the one A wrote: the next save asks nothing.
            a.addRouterFromPalette();
            QVERIFY(a.window.fileCommands()->save());
            QCOMPARE(a.prompts.replaceQuestions.size(), 1);
            break;
        }
    }

    // The real questions of recovery, of a file changed meanwhile and of a refused save: their buttons, the one
    // that a reflexive Enter presses, and what Enter then means.
    void questionsDefaultToTheSafeAnswer_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("recovery") << 0 << QStringList({u"Ano"_s, u"Ne"_s}) << u"Ano"_s;
        QTest::newRow("file changed meanwhile") << 1 << QStringList({u"Ano"_s, u"Ne"_s, u"Uložit jako"_s}) << u"Ne"_s;
        QTest::newRow("not a regular file") << 2 << QStringList({u"Uložit jako"_s, u"Zrušit"_s}) << u"Uložit jako"_s;
    }

    void questionsDefaultToTheSafeAnswer()
    {
        QFETCH(int, question);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        UserPrompts prompts;
        QStringList shownButtons;
        QString shownDefault;
        QString text;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            for (QAbstractButton *button : box->buttons())
                shownButtons << button->text();
            shownDefault = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        switch (question) {
        case 0:
            QVERIFY(prompts.confirmDefaultYes(nullptr, u"Velmora2"_s, u"Obnovit?"_s));
            break;
        case 1:
            QCOMPARE(prompts.askReplaceChangedFile(nullptr, u"/maps/lab.kavix"_s), UserPrompts::ReplaceChoice::Cancel);
            QCOMPARE(text, u"Soubor „/maps/lab.kavix“ byl mezitím změněn jiným programem. Přepsat?"_s);
            break;
        default:
            QVERIFY(prompts.offerSaveAs(nullptr, u"Nelze."_s));
            break;
        }
        shownButtons.sort();
        QCOMPARE(shownButtons, buttons);
        QCOMPARE(shownDefault, defaultButton);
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
