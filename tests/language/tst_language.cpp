#include "automation/CdpWindow.h"
#include "automation/CredentialBoxes.h"
#include "automation/HwReportWindow.h"
#include "automation/MacSearchWindow.h"
#include "automation/SwitchStatusWindow.h"
#include "canvas/ElementDialog.h"
#include "canvas/LinkEditorDialog.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "canvas/SearchDialog.h"
#include "model/MapTables.h"
#include "nettools/RangePingDialog.h"
#include "shell/DocumentState.h"
#include "shell/IniFile.h"
#include "shell/MainWindow.h"
#include "tests/nettools/FakeProber.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"
#include "updater/UpdaterWindow.h"
#include "vault/PasswordManagerDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

QStringList utf8(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Puts the built English catalogue into the program folder, where the program looks for it.
bool copyCatalogue(const test::ProgramFolder &folder)
{
    QDir(folder.path()).mkpath(QStringLiteral("translations"));
    return QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/translations/velmora_en.qm"),
                       folder.filePath(QStringLiteral("translations/velmora_en.qm")));
}

QStringList menuTitles(const MainWindow &window)
{
    QStringList titles;
    for (QAction *a : window.menuBar()->actions()) {
        if (a->isVisible())
            titles << a->text();
    }
    return titles;
}

QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions()) {
        if (!a->isSeparator())
            texts << a->text();
    }
    return texts;
}

QStringList paletteGroups(const MainWindow &window)
{
    QComboBox *groups = window.mapView()->palette()->groupSelector();
    QStringList names;
    for (int i = 0; i < groups->count(); ++i)
        names << groups->itemText(i);
    return names;
}

QAction *action(const MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

QString buttonText(const QWidget *window, const char *objectName)
{
    const auto *button = window->findChild<QAbstractButton *>(QLatin1String(objectName));
    return button ? button->text() : QStringLiteral("(no %1)").arg(QLatin1String(objectName));
}

// One caption of one window, read where the user sees it.
struct Caption
{
    const char *where;
    std::function<QString()> read;
    const char *english;
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySourceTextHasAnEnglishTranslation()
    {
        // lupdate gathers the texts of today's sources into a copy of the catalogue; a new or changed text shows up
        // there as unfinished.
        QTemporaryDir dir;
        const QString ts = dir.filePath(QStringLiteral("velmora_en.ts"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/translations/velmora_en.ts"), ts));
        QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
        const QStringList skipped = utf8({"build", "tests", "bench", "tools", "docs", "translations"});
        QStringList arguments = utf8({"-silent", "-locations", "none", "-no-obsolete", "-I", VELMORA_SOURCE_DIR});
        QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
        for (const QString &folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!skipped.contains(folder))
                arguments << source.filePath(folder);
        }
        arguments << QStringLiteral("-ts") << ts;
        QProcess lupdate;
        lupdate.start(QStringLiteral(VELMORA_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);

        QFile file(ts);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context;
        QString sourceText;
        QStringList untranslated;
        int messages = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                sourceText = xml.readElementText();
                ++messages;
            } else if (xml.name() == QLatin1String("translation")) {
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                if (xml.readElementText().isEmpty() || unfinished)
                    untranslated << context + QStringLiteral(": ") + sourceText;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 100);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    }

    void switchingTranslatesMenusAndPaletteAtOnce()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.show();
        QVERIFY(action(window, "MenuItem40")->isChecked());
        const QStringList czechHelp = menuTexts(window.menu(MainWindow::Menu::Help));

        action(window, "MenuItem41")->trigger();
        QVERIFY(action(window, "MenuItem41")->isChecked());
        QVERIFY(!action(window, "MenuItem40")->isChecked());
        QCoreApplication::processEvents(); // Qt's LanguageChange events
        QCOMPARE(menuTitles(window), utf8({"File", "Edit", "View", "Search", "Tools", "Help"}));
        QCOMPARE(menuTexts(window.menu(MainWindow::Menu::Help)),
                 utf8({"Online help", "Check for updates", "About Velmora"}));
        QVERIFY(menuTexts(window.menu(MainWindow::Menu::View)).contains(QStringLiteral("Language")));
        QCOMPARE(paletteGroups(window), utf8({"Network devices", "End devices", "Other devices"}));
        action(window, "MenuItem11")->trigger();
        QVERIFY2(prompts.messages.value(0).contains(QStringLiteral("by the Velmora team")),
                 qPrintable(prompts.messages.value(0)));

        action(window, "MenuItem40")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(menuTitles(window), utf8({"Soubor", "Úpravy", "Zobrazení", "Hledat", "Nástroje", "Nápověda"}));
        QCOMPARE(menuTexts(window.menu(MainWindow::Menu::Help)), czechHelp);
        QCOMPARE(paletteGroups(window), utf8({"Síťové prvky", "Koncové prvky", "Ostatní"}));
        window.close();
    }

    void everyWindowSwitchesShownOrHidden()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        test::FakeProber prober; // the range ping is only created, nothing is sent
        MainWindow window(folder.path(), &prompts);
        window.setIcmpProber(&prober);
        QVERIFY(window.startUp(QString()));
        window.show();
        UpdaterWindow updater(folder.path()); // its own program, but it shares the catalogue and the switch
        RangePingDialog *rangePing = window.rangePingDialog();
        PasswordManagerDialog *vault = window.passwordManager();
        auto *cdp = window.findChild<CdpWindow *>();
        auto *switchStatus = window.findChild<SwitchStatusWindow *>();
        auto *hwReport = window.findChild<HwReportWindow *>();
        auto *macSearch = window.findChild<MacSearchWindow *>();
        QVERIFY(rangePing && vault && cdp && switchStatus && hwReport && macSearch);
        ElementDialog *element = window.elementDialog();
        SearchDialog *search = window.searchDialog();
        search->show();                   // one window open, the others hidden
        window.document()->startNewMap(); // an untitled map's title is translated

        const QList<Caption> captions = {
            {"main window title", [&] { return window.windowTitle(); }, "Velmora2 - new map"},
            {"element dialog Ssave", [&] { return buttonText(element, "saveButton"); }, "Save"},
            {"element dialog Sopen", [&] { return buttonText(element, "openUrlButton"); }, "Open"},
            {"link editor title", [&] { return element->linkEditor()->windowTitle(); }, "Links"},
            {"search title", [&] { return search->windowTitle(); }, "Search"},
            {"search pick", [&] { return buttonText(search, "pickButton"); }, "Select the chosen one"},
            {"range ping title", [&] { return rangePing->windowTitle(); }, "Range ping"},
            {"range ping Sform6selectall", [&] { return rangePing->tickAllBox()->text(); }, "Select all"},
            {"password manager title", [&] { return vault->windowTitle(); }, "Password manager"},
            {"password manager copy", [&] { return buttonText(vault, "Button2"); }, "Copy"},
            {"CDP accept", [&] { return cdp->acceptButton()->text(); }, "Accept the ticked proposals"},
            {"credential boxes connect", [&] { return cdp->credentialBoxes()->connectButton()->text(); }, "Connect"},
            {"credential boxes manager", [&] { return cdp->credentialBoxes()->managerButton()->text(); },
             "Password manager"},
            {"switch status title", [&] { return switchStatus->windowTitle(); }, "Switch status"},
            {"HW report save", [&] { return hwReport->saveButton()->text(); }, "Save"},
            {"HW report column", [&] { return hwReport->table()->horizontalHeaderItem(4)->text(); }, "Description"},
            {"MAC search title", [&] { return macSearch->windowTitle(); }, "Find MAC addresses"},
            {"MAC search find", [&] { return macSearch->findButton()->text(); }, "Find"},
            {"updater close", [&] { return buttonText(&updater, "Button1"); }, "Close"},
        };
        QStringList czech;
        for (const Caption &caption : captions)
            czech << caption.read();

        action(window, "MenuItem41")->trigger();
        QCoreApplication::processEvents(); // Qt's LanguageChange events
        for (const Caption &caption : captions)
            QVERIFY2(caption.read() == QString::fromUtf8(caption.english),
                     qPrintable(QLatin1String(caption.where) + QStringLiteral(": ") + caption.read()));

        action(window, "MenuItem40")->trigger();
        QCoreApplication::processEvents();
        for (int i = 0; i < captions.size(); ++i)
            QVERIFY2(captions[i].read() == czech[i],
                     qPrintable(QLatin1String(captions[i].where) + QStringLiteral(": ") + captions[i].read()));
        search->close();
        window.close();
    }

    void openElementDialogKeepsItsKindAcrossTheSwitch()
    {
        // The kind is saved by its shown name: a list left in the old language would save a printer as a router.
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.tables()->appendElement(test::device(1, QStringLiteral("Pict1"), KindPrinter, QStringLiteral("tisk")));
        ElementDialog *dialog = window.elementDialog();
        QVERIFY(dialog->openFor(QStringLiteral("Pict1")));
        auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("kindCombo"));
        QCOMPARE(kind->currentText(), QString::fromUtf8("Tiskárna"));

        action(window, "MenuItem41")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(kind->currentText(), QStringLiteral("Printer"));
        QCOMPARE(kind->itemText(0), QStringLiteral("Router"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        QVERIFY(!dialog->isVisible()); // saved, not refused
        QCOMPARE(window.tables()->elementByName(QStringLiteral("Pict1"))->prvek, int(KindPrinter));
        window.close();
    }

    void choiceSurvivesARestart()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        {
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            action(window, "MenuItem41")->trigger();
            window.close();
        }
        IniFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("language")), QStringLiteral("en"));

        MainWindow again(folder.path(), &prompts);
        QVERIFY(again.startUp(QString()));
        QCoreApplication::processEvents();
        QVERIFY(action(again, "MenuItem41")->isChecked());
        QCOMPARE(menuTitles(again), utf8({"File", "Edit", "View", "Search", "Tools", "Help"}));
        QCOMPARE(paletteGroups(again), utf8({"Network devices", "End devices", "Other devices"}));
        again.close();
    }

    void missingCatalogueKeepsCzechButSwitchesThePalette()
    {
        test::ProgramFolder folder; // no translations folder
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        action(window, "MenuItem41")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(action(window, "MenuItem41")->isChecked());
        QCOMPARE(window.viewSettings().language, QStringLiteral("en"));
        QCOMPARE(menuTitles(window), utf8({"Soubor", "Úpravy", "Zobrazení", "Hledat", "Nástroje", "Nápověda"}));
        QCOMPARE(paletteGroups(window), utf8({"Network devices", "End devices", "Other devices"}));
        window.close();
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
