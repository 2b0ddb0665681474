// Saving when the disk says no: a full folder, a read-only folder, a file another process holds open, and the
// program's own folders disappearing or turning read-only under a running window.
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "export/VectorMapExport.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "tests/faults/MountLab.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using namespace Qt::StringLiterals;
using namespace velmora::test::mountlab;
using SaveChoice = UserPrompts::SaveChoice;

namespace {

bool g_privateMounts = false;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The names of the elements a map file holds, read back the way "Otevřít" reads it.
QStringList namesIn(const QString &path)
{
    QTemporaryDir scratch;
    MapTables tables;
    if (!tables.create(scratch.path()) || !loadMapFile(tables, path).ok())
        return {u"unreadable"_s};
    QStringList names;
    for (const Element &e : tables.elements())
        names << e.jmeno;
    return names;
}

// A started main window over a fresh program folder, answering its questions from a script.
struct Fixture
{
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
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

    QString path(const QString &name) const { return folder.filePath(name); }
    QAction *fileAction(const QString &text) const
    {
        for (QAction *a : window.findChildren<QAction *>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
    QStringList elementNames() const
    {
        QStringList names;
        for (const Element &e : window.tables()->elements())
            names << e.jmeno;
        return names;
    }
    // The user adds a router from the palette; its name, empty when the map refused it.
    QString addRouter()
    {
        const QStringList before = elementNames();
        QTest::mouseClick(window.mapView()->palette()->picture(1), Qt::LeftButton);
        const QStringList after = elementNames();
        return after.size() == before.size() + 1 ? after.constLast() : QString();
    }
    // Two routers saved through "Uložit jako" as path: the map is bound to it and unchanged.
    void saveTwoRoutersAs(const QString &path)
    {
        QVERIFY(!addRouter().isEmpty());
        QVERIFY(!addRouter().isEmpty());
        prompts.saveNames = {path};
        fileAction(u"Uložit jako"_s)->trigger();
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!window.document()->isModified());
    }
};

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "Uložit" onto a folder that cannot take the file: the old file stays whole, one Czech sentence names the file
    // and the reason, the title keeps its "*" and the map can still go elsewhere; closing keeps the window open.
    void failedSaveKeepsTheOldFileAndTheMap_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full folder") << true << u"na disku není místo"_s;
        QTest::newRow("read-only folder") << false << u"disk je jen pro čtení"_s;
    }
    void failedSaveKeepsTheOldFileAndTheMap()
    {
        QFETCH(bool, full);
        QFETCH(QString, reason);
        if (!g_privateMounts)
            QSKIP("No private mount namespace here (unshare or mount not permitted).");
        Fixture f;
        const QString maps = f.path(u"maps"_s);
        QVERIFY(QDir().mkpath(maps));
        TinyDisk disk(maps, "64k");
        QVERIFY(disk.isMounted());
        const QString site = maps + u"/site.kavix"_s;
        f.saveTwoRoutersAs(site);
        const QByteArray before = readAll(site);
        const QString added = f.addRouter();
        QVERIFY(!added.isEmpty());
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - site.kavix*"_s);

        std::unique_ptr<ReadOnlyView> readOnly;
        if (full) {
            QVERIFY(disk.fill(u"filler"_s));
        } else {
            readOnly = std::make_unique<ReadOnlyView>(maps);
            QVERIFY(readOnly->isReadOnly());
        }
        const QStringList filesBefore = entries(maps);
        f.fileAction(u"Uložit"_s)->trigger();

        QCOMPARE(readAll(site), before);
        QCOMPARE(entries(maps), filesBefore); // no half-written temporary file is left behind
        QCOMPARE(f.prompts.messages,
                 QStringList{u"Mapu nelze uložit do souboru „%1“: %2."_s.arg(QDir::toNativeSeparators(site), reason)});
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - site.kavix*"_s);
        QVERIFY(f.window.document()->isModified());
        QCOMPARE(f.window.document()->currentFileName(), site);

        // Closing asks to save; the save fails again and the window stays with the map.
        f.prompts.messages.clear();
        f.prompts.saveAnswers = {SaveChoice::Save};
        QVERIFY(!f.window.close());
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY(f.window.isVisible());
        QVERIFY(f.elementNames().contains(added));

        // "Uložit jako" to a folder that works keeps every element, the one added last included.
        const QString elsewhere = f.path(u"elsewhere.kavix"_s);
        f.prompts.saveNames = {elsewhere};
        f.fileAction(u"Uložit jako"_s)->trigger();
        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(namesIn(elsewhere), f.elementNames());
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - elsewhere.kavix"_s);
        QCOMPARE(readAll(site), before);
    }

    // An export onto a full disk: the bytes that still sat in the file's buffer cannot be written, so the old
    // export stays as it was and the message names the file, for the exports written as one piece and as vectors.
    void exportOntoFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("draw.io") << u"site.drawio"_s;
        QTest::newRow("SVG") << u"site.svg"_s;
        QTest::newRow("PDF") << u"site.pdf"_s;
    }
    void exportOntoFullDiskKeepsTheOldFile()
    {
        QFETCH(QString, name);
        if (!g_privateMounts)
            QSKIP("No private mount namespace here (unshare or mount not permitted).");
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(u"exports"_s);
        QVERIFY(QDir().mkpath(folder));
        TinyDisk disk(folder, "64k");
        QVERIFY(disk.isMounted());
        const QString target = folder + u'/' + name;
        const QByteArray old = "the export of yesterday\n";
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        QVERIFY(disk.fill(u"filler"_s));
        const QStringList filesBefore = entries(folder);

        const MapPaint paint = [](QPainter &painter) {
            painter.drawLine(0, 0, 140, 70);
            painter.drawText(QPoint(10, 60), u"core-sw1"_s);
        };
        QString error;
        bool written = true;
        if (name.endsWith(u".drawio"_s))
            written = writeExportBytes(target, QByteArray(1000, 'x'), &error);
        else if (name.endsWith(u".svg"_s))
            written = writeSvgMap(target, QSize(140, 70), 96, paint, &error);
        else
            written = writePdfMap(target, QSize(140, 70), 96, PdfPageSize::A4, paint, &error);

        QVERIFY(!written);
        QCOMPARE(readAll(target), old);
        QCOMPARE(entries(folder), filesBefore);
        QCOMPARE(error.count(target), 1);
        QVERIFY2(error.contains(u"na disku není místo"_s), qPrintable(error));
    }

    // Another program holds the map file open for writing. The save replaces the file by a new one: the file on
    // disk is the whole new map, and the holder goes on writing into the old file it opened, never into the map.
    void fileHeldByAnotherProcessIsReplacedWhole()
    {
        Fixture f;
        const QString site = f.path(u"site.kavix"_s);
        f.saveTwoRoutersAs(site);
        const QByteArray before = readAll(site);
        QProcess holder;
        holder.start(u"sh"_s, {u"-c"_s,
                               u"exec 3>>\"$1\"; echo ready; read a; printf 'holder\\n' >&3; echo wrote; "
                               u"read b"_s,
                               u"sh"_s, site});
        QVERIFY(holder.waitForStarted());
        QVERIFY2(holder.waitForReadyRead(10000), holder.readAllStandardError().constData());
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("ready\n"));

        const QString added = f.addRouter();
        f.fileAction(u"Uložit"_s)->trigger();
        QVERIFY(f.prompts.messages.isEmpty());
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - site.kavix"_s);
        QVERIFY(!f.window.document()->isModified());

        holder.write("go\n");
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput(), QByteArray("wrote\n"));
        QCOMPARE(namesIn(site), f.elementNames());
        QVERIFY(namesIn(site).contains(added));
        QVERIFY(!readAll(site).contains("holder"));
        QCOMPARE(readAll(u"/proc/%1/fd/3"_s.arg(holder.processId())), before + "holder\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
    }

    // The program's own folders stop taking writes while the window runs. Editing goes on or says why it cannot,
    // nothing crashes, the map in memory reaches another folder through "Uložit jako", and closing says that the
    // settings could not be written while it keeps the settings.ini that was there.
    void programFolderTurnsUnwritable_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("settingsWritten");
        QTest::addColumn<bool>("editRefused");
        // The tables' files stay open, so on this system a removed or read-only Data folder still takes edits.
        QTest::newRow("Data removed") << u"Data removed"_s << true << false;
        QTest::newRow("Data read-only") << u"Data read-only"_s << true << false;
        QTest::newRow("program folder read-only") << u"folder read-only"_s << false << false;
        QTest::newRow("program folder full") << u"folder full"_s << false << true;
    }
    void programFolderTurnsUnwritable()
    {
        QFETCH(QString, fault);
        QFETCH(bool, settingsWritten);
        QFETCH(bool, editRefused);
        if (!g_privateMounts)
            QSKIP("No private mount namespace here (unshare or mount not permitted).");
        QTemporaryDir outside;
        const QString program = outside.filePath(u"program"_s);
        QVERIFY(QDir().mkpath(program));
        TinyDisk disk(program, "8m");
        QVERIFY(disk.isMounted());
        // The device pictures, so the window draws as usual.
        test::ProgramFolder pictures;
        QVERIFY(QDir().mkpath(program + u"/img"_s));
        for (const QString &name : QDir(pictures.filePath(u"img"_s)).entryList(QDir::Files))
            QVERIFY(QFile::copy(pictures.filePath(u"img/"_s + name), program + u"/img/"_s + name));
        const QByteArray settings = "[Main]\nzoom=1\nmax=0\n\n[core]\njmeno=encrypted-user\nheslo=encrypted-password\n";
        {
            QFile file(program + u"/settings.ini"_s);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size());
        }

        test::ScriptedPrompts prompts;
        auto window = std::make_unique<MainWindow>(program, &prompts);
        QVERIFY(window->startUp(QString()));
        window->show();
        QTest::mouseClick(window->mapView()->palette()->picture(1), Qt::LeftButton);
        QCOMPARE(window->tables()->elementCount(), 1);
        const QString dataFolder = window->runFolder();

        std::unique_ptr<ReadOnlyView> readOnly;
        if (fault == u"Data removed"_s) {
            QVERIFY(QDir(dataFolder).removeRecursively());
        } else if (fault == u"Data read-only"_s) {
            readOnly = std::make_unique<ReadOnlyView>(dataFolder);
            QVERIFY(readOnly->isReadOnly());
        } else if (fault == u"folder read-only"_s) {
            readOnly = std::make_unique<ReadOnlyView>(program);
            QVERIFY(readOnly->isReadOnly());
        } else {
            QVERIFY(disk.fill(u"filler"_s));
        }

        // Editing after the fault: the element is added, or the user is told why not.
        QTest::mouseClick(window->mapView()->palette()->picture(1), Qt::LeftButton);
        QTest::qWait(0); // a refused change is reported from the event loop
        QCOMPARE(window->tables()->elementCount(), editRefused ? 1 : 2);
        if (editRefused) {
            QCOMPARE(prompts.messages,
                     QStringList{u"Pracovní tabulky ve složce „%1“ nelze zapsat (na disku není místo), poslední změna "
                                 u"mapy se proto neprovedla; mapu můžete uložit jinam příkazem „Uložit jako“."_s.arg(
                                     dataFolder)});
        } else {
            QCOMPARE(prompts.messages, QStringList());
        }
        QCOMPARE(window->windowTitle(), u"Velmora2*"_s);
        prompts.messages.clear();

        // The map in memory goes elsewhere whole.
        const QString rescued = outside.filePath(u"rescued.kavix"_s);
        prompts.saveNames = {rescued};
        QList<Element> before = window->tables()->elements();
        QVERIFY(!before.isEmpty());
        window->fileCommands()->saveAs();
        QCOMPARE(prompts.messages, QStringList());
        QCOMPARE(namesIn(rescued).size(), before.size());
        QCOMPARE(window->windowTitle(), u"Velmora2 - rescued.kavix"_s);

        QVERIFY(window->close());
        window.reset();
        if (settingsWritten) {
            QVERIFY(prompts.messages.isEmpty());
        } else {
            QCOMPARE(prompts.messages, QStringList{u"Adresář kde je umístěn program musí být zapisovatelný."_s});
            QCOMPARE(readAll(program + u"/settings.ini"_s), settings);
        }
    }
};

int main(int argc, char *argv[])
{
    // Before QApplication: the namespace must be entered while this process has a single thread.
    g_privateMounts = enterPrivateNamespace();
    QApplication app(argc, argv);
    TestSaveFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savefaults.moc"
