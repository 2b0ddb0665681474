// Where settings and working tables live, which run folder a run gets, and how left-behind tables are read.
#include "app/ProgramPaths.h"
#include "app/RunFolder.h"
#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;
using test::device;
using test::link;

// Checks how ProgramPaths places settings and tables, how RunFolder hands out run folders, and how
// MapTables repairs tables a run left behind.
class TestProgramPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutFollowsTheProgramFolder_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("data");
        // A writable, non-package program folder "/p" keeps settings.ini and Data directly inside
        // itself.
        const QString portableIni = QStringLiteral("/p/settings.ini");
        QTest::newRow("writable folder: portable")
            << false << true << QString() << QString() << portableIni << QStringLiteral("/p/Data");
        QTest::newRow("read-only folder, XDG unset")
            << false << false << QString() << QString() << QStringLiteral("/home/u/.config/Velmora2/settings.ini")
            << QStringLiteral("/home/u/.local/share/Velmora2/Data");
        // A trailing slash in XDG_DATA_HOME leaves no double slash: "/d/" gives
        // "/d/Velmora2/Data".
        QTest::newRow("read-only folder, XDG set")
            << false << false << QStringLiteral("/c") << QStringLiteral("/d/")
            << QStringLiteral("/c/Velmora2/settings.ini") << QStringLiteral("/d/Velmora2/Data");
        // Relative XDG values count as unset, so the HOME-based defaults apply.
        QTest::newRow("relative XDG values are ignored")
            << false << false << QStringLiteral("rel") << QStringLiteral("./x")
            << QStringLiteral("/home/u/.config/Velmora2/settings.ini")
            << QStringLiteral("/home/u/.local/share/Velmora2/Data");
        // The package flag wins over writability. Only XDG_CONFIG_HOME is set, so the data folder
        // falls back to HOME.
        QTest::newRow("package, even when writable (root)")
            << true << true << QStringLiteral("/c") << QString() << QStringLiteral("/c/Velmora2/settings.ini")
            << QStringLiteral("/home/u/.local/share/Velmora2/Data");
    }

    void layoutFollowsTheProgramFolder()
    {
        QFETCH(bool, package);
        QFETCH(bool, writable);
        QFETCH(QString, configHome);
        QFETCH(QString, dataHome);
        QFETCH(QString, settings);
        QFETCH(QString, data);
        // Starts from an empty environment apart from HOME, so nothing from the machine running
        // the tests reaches decide().
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
        if (!configHome.isEmpty())
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        if (!dataHome.isEmpty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        const ProgramPaths paths = ProgramPaths::decide(QStringLiteral("/p"), package, writable, env);
        QCOMPARE(paths.settingsFile, settings);
        QCOMPARE(paths.dataDir, data);
        // Portable exactly when the folder is writable and not a package.
        QCOMPARE(paths.portable, !package && writable);
        QCOMPARE(paths.programDir, QStringLiteral("/p"));
    }

    // The temporary folder is writable, so it is portable until the marker appears. An empty
    // marker file alone makes forProgramDir treat the folder as a package.
    void packageMarkerIsFoundInTheProgramFolder()
    {
        QTemporaryDir dir;
        QVERIFY(!isInstalledPackage(dir.path()));
        QVERIFY(ProgramPaths::forProgramDir(dir.path()).portable);
        QFile marker(QDir(dir.path()).filePath(packageMarkerName()));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QVERIFY(isInstalledPackage(dir.path()));
        QVERIFY(!ProgramPaths::forProgramDir(dir.path()).portable);
    }

    // Living runs keep their folders; the first free one is reused; a lock whose holder is gone marks an ended run.
    void runsNeverShareAFolder()
    {
        // While first holds Data, second gets Data/run-2. After first releases, its lock is gone,
        // so third gets Data back and finds no ended run.
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("Data"));
        RunFolder first;
        RunFolder second;
        QVERIFY(first.claim(data));
        QVERIFY(second.claim(data));
        QCOMPARE(first.path(), data);
        QCOMPARE(second.path(), data + QStringLiteral("/run-2"));
        QVERIFY(!first.leftByEndedRun());
        first.release();
        QVERIFY(!QFile::exists(QDir(data).filePath(RunFolder::lockFileName())));
        RunFolder third;
        QVERIFY(third.claim(data));
        QCOMPARE(third.path(), data);
        QVERIFY(!third.leftByEndedRun());
    }

    void lockOfADeadRunMarksItEnded()
    {
        QTemporaryDir dir;
        QFile lock(dir.filePath(RunFolder::lockFileName()));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999999\n\n\n"); // no process has this number
        lock.close();
        // The lock names a process that does not exist, so claim takes the folder over and reports
        // it as left by an ended run.
        RunFolder run;
        QVERIFY(run.claim(dir.path()));
        QCOMPARE(run.path(), dir.path());
        QVERIFY(run.leftByEndedRun());
    }

    // A run that ended between the commits of the two tables never yields a half-written map.
    void leftBehindTablesAreReadWhole()
    {
        QTemporaryDir dir;
        {
            MapTables tables;
            QVERIFY(tables.create(dir.path()));
            QVERIFY(tables.appendElement(device(1, QStringLiteral("PictA"))));
            QVERIFY(tables.appendElement(device(2, QStringLiteral("PictB"))));
            QVERIFY(tables.appendLink(link(1, 2)));
            QVERIFY(tables.appendLink(link(2, 1)));
            // As if the element table's commit of a deletion had landed and the link table's had not.
            QVERIFY(tables.replaceAll({device(1, QStringLiteral("PictA"))}, {link(1, 2), link(2, 1)}));
        }
        QList<Element> elements;
        QList<Link> links;
        QString error;
        QVERIFY2(MapTables::readLeftBehind(dir.path(), elements, links, &error), qPrintable(error));
        QCOMPARE(elements.size(), 1);
        QVERIFY(links.isEmpty());
        QCOMPARE(elements.first().propojeIndex, 0);
        QVERIFY(!elements.first().show);

        QTemporaryDir empty;
        // A folder with no tables reads as success, and the lists come back empty even though
        // elements held one entry before.
        QVERIFY(MapTables::readLeftBehind(empty.path(), elements, links));
        QVERIFY(elements.isEmpty());
    }

    // Links naming unknown element 9 are dropped, duplicates stay, leaving (1,2),(1,2),(2,1).
    // propojeIndex becomes the number of links that start at the element: 2 for element 1 and 1
    // for element 2. show is reset.
    void makeConsistentRecountsLinks()
    {
        QList<Element> elements{device(1, QStringLiteral("PictA")), device(2, QStringLiteral("PictB"))};
        elements[0].propojeIndex = 5;
        elements[1].show = true;
        QList<Link> links{link(1, 2), link(1, 2), link(2, 1), link(2, 9), link(9, 1)};
        makeConsistent(elements, links);
        QCOMPARE(links.size(), 3);
        QCOMPARE(elements.at(0).propojeIndex, 2);
        QCOMPARE(elements.at(1).propojeIndex, 1);
        QVERIFY(!elements.at(1).show);
    }
};

QTEST_GUILESS_MAIN(TestProgramPaths)
#include "tst_programpaths.moc"
