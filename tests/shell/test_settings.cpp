/*
 * Exercises the settings layer against real files in temporary folders: each test writes INI text,
 * reads it through Settings or IniFile, and for saves commits a Settings::Writer and then loads
 * the file back to see what reached disk. The cases cover defaults for a missing file, how
 * booleans and the zoom become text, and that a commit keeps other sections and their order. They
 * also cover header and byte order mark quirks, a commit that fails, and the window title kept by
 * DocumentState.
 */
#include "app/IniFile.h"
#include "app/Settings.h"
#include "shell/DocumentState.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class TestSettings : public QObject
{
    Q_OBJECT

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // Writes raw bytes, so each test sets line endings and leading marks exactly; a file that
        // cannot be opened fails the test through QVERIFY.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        // No file is written, so every read falls back to the key's built-in default.
        Settings settings(dir.filePath(QStringLiteral("settings.ini")));
        QCOMPARE(settings.readFloat(SettingKeys::Zoom), 1.0);
        QCOMPARE(settings.readInt(SettingKeys::Width), 1247);
        QCOMPARE(settings.readInt(SettingKeys::Height), 777);
        QCOMPARE(settings.readInt(SettingKeys::Left), 351);
        QCOMPARE(settings.readInt(SettingKeys::Top), 90);
        QCOMPARE(settings.readBool(SettingKeys::Max), true);
        QCOMPARE(settings.readBool(SettingKeys::Rastr), false);
        QCOMPARE(settings.readBool(SettingKeys::Hostname), true);
        QCOMPARE(settings.readText(SettingKeys::Language), QStringLiteral("cz"));
        QCOMPARE(settings.readText(SettingKeys::MasterPassword), QStringLiteral("x"));
    }

    void booleansReadByFirstCharacter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << QByteArray("1") << true;
        // Only the first character counts: "10" starts with 1 and reads true, while "true" starts
        // with t and reads false.
        QTest::newRow("10") << QByteArray("10") << true;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        // An empty value counts as unset and gives Hostname's default, true, the same as
        // missingFileGivesDefaults expects.
        QTest::newRow("empty gives default") << QByteArray("") << true;
    }
    void booleansReadByFirstCharacter()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // The key sits in the Main section under the lower-case name hostname.
        writeFile(path, "[Main]\nhostname=" + value + "\n");
        QCOMPARE(Settings(path).readBool(SettingKeys::Hostname), expected);
    }

    void zoomRoundsHalfToEvenInShortestForm_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("written");
        // Whole numbers are written without a decimal point.
        QTest::newRow("1.0") << 1.0 << QStringLiteral("1");
        // 1.25 lies exactly halfway between 1.2 and 1.3 and goes to the even digit, giving 1.2.
        QTest::newRow("1.25") << 1.25 << QStringLiteral("1.2");
        QTest::newRow("1.35") << 1.35 << QStringLiteral("1.4");
        // Three additions of 0.1 give 1.3000000000000003, not 1.3, yet the written text must still
        // be the one-decimal form.
        QTest::newRow("after steps") << (1.0 + 0.1 + 0.1 + 0.1) << QStringLiteral("1.3");
        QTest::newRow("0.3") << 0.3 << QStringLiteral("0.3");
        QTest::newRow("2") << 2.0 << QStringLiteral("2");
    }
    void zoomRoundsHalfToEvenInShortestForm()
    {
        QFETCH(double, zoom);
        QFETCH(QString, written);
        QCOMPARE(formatZoomSetting(zoom), written);
    }

    void writerKeepsOtherSectionsInFileOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // Other sections sit on both sides of Main, so the order check sees whether Main is moved
        // or the others are reordered.
        writeFile(path, "[zeta]\njmeno=a\nheslo=b\n[Main]\nzoom=1.5\n[alpha]\njmeno=c\n");
        Settings settings(path);
        Settings::Writer writer(settings);
        writer.setBool(SettingKeys::Rastr, true);
        // The zoom is set as text through setText and read back later as a number.
        writer.setText(SettingKeys::Zoom, QStringLiteral("1.2"));
        QVERIFY(writer.commit());

        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.sections(),
                 (QStringList{QStringLiteral("zeta"), QStringLiteral("Main"), QStringLiteral("alpha")}));
        QCOMPARE(ini.value(QStringLiteral("zeta"), QStringLiteral("heslo")), QStringLiteral("b"));
        // Reading through the Settings object the writer committed to gives the new values.
        QCOMPARE(settings.readFloat(SettingKeys::Zoom), 1.2);
        QCOMPARE(settings.readBool(SettingKeys::Rastr), true);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.contains("sIP")); // only what was set is written
        // Booleans are written as 1, on a line of their own.
        QVERIFY(text.contains("\nrastr=1\n"));
    }

    void headerWithoutClosingBracketKeepsTheKeysBelowIt_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("first line") << QByteArray();
        // Windows editors start a UTF-8 file with a byte order mark, in front of the first header.
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF");
    }
    void headerWithoutClosingBracketKeepsTheKeysBelowIt()
    {
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // CRLF line endings and a header missing its closing bracket; the keys below it must still
        // belong to router1.
        writeFile(path, start + "[router1\r\njmeno=admin\r\nheslo=v2:AAAA\r\n[Main]\r\nzoom=1.5\r\n");
        Settings settings(path);
        Settings::Writer writer(settings);
        writer.setBool(SettingKeys::Rastr, true);
        QVERIFY(writer.commit());

        IniFile ini(path);
        QVERIFY(ini.load());
        // After the save the section is still named router1 and keeps both its keys, and Main
        // still gives zoom 1.5.
        QCOMPARE(ini.sections(), (QStringList{QStringLiteral("router1"), QStringLiteral("Main")}));
        QCOMPARE(ini.value(QStringLiteral("router1"), QStringLiteral("heslo")), QStringLiteral("v2:AAAA"));
        QCOMPARE(settings.readFloat(SettingKeys::Zoom), 1.5);
    }

    // Two files joined together: the second one's byte order mark starts a line inside the file. The names behind
    // it read as written, before a save as after one.
    void byteOrderMarkInsideTheFileIsNoPartOfAName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        writeFile(path, "[Main]\r\nzoom=1.5\r\n\xEF\xBB\xBF[router1]\r\njmeno=admin\r\n\xEF\xBB\xBFheslo=v2:AAAA\r\n");
        // The second round loads the file as the first round saved it, so the names must come
        // through a save unchanged.
        for (int round = 0; round < 2; ++round) {
            IniFile ini(path);
            QVERIFY(ini.load());
            QCOMPARE(ini.sections(), (QStringList{QStringLiteral("Main"), QStringLiteral("router1")}));
            QCOMPARE(ini.value(QStringLiteral("router1"), QStringLiteral("jmeno")), QStringLiteral("admin"));
            QCOMPARE(ini.value(QStringLiteral("router1"), QStringLiteral("heslo")), QStringLiteral("v2:AAAA"));
            QVERIFY(ini.save());
        }
    }

    void writerFailsOnUnwritableFolder()
    {
        // A folder under /proc cannot be created, so the commit must report failure.
        Settings settings(QStringLiteral("/proc/velmora-no-such-dir/settings.ini"));
        Settings::Writer writer(settings);
        writer.setBool(SettingKeys::Rastr, true);
        QString error;
        // commit takes an optional error text and fills it when it fails.
        QVERIFY(!writer.commit(&error));
        QVERIFY(!error.isEmpty());
    }

    void titleFollowsFileAndChanges()
    {
        // A fresh document has no file and is unmodified, so the title is the bare program name.
        DocumentState doc;
        QSignalSpy titles(&doc, &DocumentState::titleChanged);
        QCOMPARE(doc.title(), QStringLiteral("Velmora2"));
        doc.markModified();
        QCOMPARE(doc.title(), QStringLiteral("Velmora2*"));
        // A second markModified leaves the title with a single star.
        doc.markModified();
        QCOMPARE(doc.title(), QStringLiteral("Velmora2*"));
        // Setting a file clears the modified flag and shows only the file's name, without its
        // folder.
        doc.setFile(QStringLiteral("/tmp/maps/site.kavix"));
        QCOMPARE(doc.title(), QStringLiteral("Velmora2 - site.kavix"));
        QVERIFY(!doc.isModified());
        QCOMPARE(doc.currentFileName(), QStringLiteral("/tmp/maps/site.kavix"));
        doc.startNewMap();
        QCOMPARE(doc.title(), QStringLiteral("Velmora2 - nová mapa"));
        // After a new map, currentFileName reports x.
        QCOMPARE(doc.currentFileName(), QStringLiteral("x"));
        // The spy's last signal carries the title as its argument, so listeners receive the final
        // text.
        QCOMPARE(titles.last().at(0).toString(), doc.title());
    }
};

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
