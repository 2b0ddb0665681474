// Switching the language at run time: every window's texts against the catalogue. One file, since the walk over all
// windows is one list that must stay complete.
#include "app/IniFile.h"
#include "app/QtTranslation.h"
#include "automation/windows/CdpWindow.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "automation/windows/MacSearchWindow.h"
#include "automation/windows/SwitchStatusWindow.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "dialogs/ElementDialog.h"
#include "dialogs/LinkEditorDialog.h"
#include "dialogs/SearchDialog.h"
#include "export/PictureExportCommand.h"
#include "model/MapTables.h"
#include "nettools/windows/RangePingDialog.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "tests/language/ReadableTexts.h"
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
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

// Reads each literal as UTF-8, so expected texts with Czech letters compare as written.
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
    // QFile::copy does not overwrite, so this fails if the catalogue is already there; without it
    // the program stays Czech, as the last test shows.
    QDir(folder.path()).mkpath(QStringLiteral("translations"));
    return QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/translations/velmora_en.qm"),
                       folder.filePath(QStringLiteral("translations/velmora_en.qm")));
}

QStringList menuTitles(const MainWindow &window)
{
    QStringList titles;
    // Hidden menu-bar entries are left out, so the list holds only the titles a user sees.
    for (QAction *a : window.menuBar()->actions()) {
        if (a->isVisible())
            titles << a->text();
    }
    return titles;
}

QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    // Separators are skipped, since they would add empty entries to the compared list.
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
    // Actions are looked up by object name; this returns null when no action has that name.
    return window.findChild<QAction *>(QLatin1String(name));
}

QString buttonText(const QWidget *window, const char *objectName)
{
    const auto *button = window->findChild<QAbstractButton *>(QLatin1String(objectName));
    // A missing button gives a marked text instead of null, so a caption check fails with a
    // readable message.
    return button ? button->text() : QStringLiteral("(no %1)").arg(QLatin1String(objectName));
}

// One caption of one window, read where the user sees it.
struct Caption
{
    // Names the caption in the failure message.
    const char *where;
    // Reads the text anew on each call, so one list serves before and after a language switch.
    std::function<QString()> read;
    // The expected English text, as UTF-8.
    const char *english;
};

// Proper names that are Czech in every language: the language menu names Czech in its own words.
const QStringList AllowedCzech = {QStringLiteral("Čeština")};

// The readable texts of every window there is now, shown or hidden, that are still Czech.
QStringList czechLeft(const test::CzechTexts &czech)
{
    QStringList left;
    // Every top-level widget counts, hidden ones included, so windows made but not shown are
    // checked too.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const QString &entry : test::readableTexts(window)) {
            // Entries read "class name what: text"; everything after the first ": " is kept, so a
            // text that itself holds ": " stays whole.
            const QString text = entry.section(QStringLiteral(": "), 1);
            if (czech.isCzech(text) && !AllowedCzech.contains(test::withoutMnemonics(text)))
                left << entry;
        }
    }
    return left;
}

// A map of one router at a loopback address, with the windows that are made on first use made, and the status
// bar showing texts of the moment: a pending link, the continuous ping and a running trace.
struct BusyWindow
{
    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    test::FakeProber prober;
    // Members are built in declaration order, and the window takes the folder's path and the
    // prompts' address, so it must follow them.
    MainWindow window{folder.path(), &prompts};
    // Stays false when writing the settings or copying the catalogue fails, since the constructor
    // then returns before startUp.
    bool started = false;

    explicit BusyWindow(const QByteArray &settings = {})
    {
        // Settings are written before startUp so the program reads them, such as the language,
        // when it starts.
        if (!settings.isEmpty()) {
            QFile ini(folder.filePath(QStringLiteral("settings.ini")));
            if (!ini.open(QIODevice::WriteOnly) || ini.write(settings) != settings.size())
                return;
        }
        if (!copyCatalogue(folder))
            return;
        // The fake prober answers the router's loopback address, so the continuous ping gets a
        // reply without the network.
        prober.setEchoReply(QStringLiteral("127.0.0.1"), 2000);
        window.setIcmpProber(&prober);
        started = window.startUp(QString());
        window.show();
        window.tables()->appendElement(test::device(1, QStringLiteral("PictR"), KindRouter, QStringLiteral("core"),
                                                    QStringLiteral("127.0.0.1"), 300, 200));
        window.tables()->appendElement(test::device(2, QStringLiteral("PictP"), KindPc, QString(), QString(), 500));
        window.tables()->appendLink(test::link(1, 2));
        window.mapView()->redrawMap();
        // Both windows are otherwise made on first use; creating them here puts their texts in the
        // check.
        window.rangePingDialog();
        window.passwordManager();
    }

    void startStatusTexts()
    {
        // The element name set here is the one the following menu actions work on.
        window.setContextElementName(QStringLiteral("PictR"));
        action(window, "MenuItem22")->trigger(); // "Propojit": waits for the second element
        action(window, "MenuItem13")->trigger(); // continuous ping on
        action(window, "MenuItem24")->trigger(); // trace
    }

    ~BusyWindow()
    {
        // Triggering the checked toggle again turns the continuous ping off before the window
        // closes.
        if (action(window, "MenuItem13")->isChecked())
            action(window, "MenuItem13")->trigger();
        window.close();
    }
};

// Qt's own dialogs as the program opens them: Open, Save as (its file commands) and the picture export.
QList<QWidget *> openStandardDialogs(MainWindow &window)
{
    // Qt's own dialog widgets are used instead of the system's, so readableTexts can reach their
    // labels and buttons.
    auto *open = new QFileDialog(&window);
    open->setOption(QFileDialog::DontUseNativeDialog);
    // Closing the box at the end of a test also deletes it.
    open->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog without blocking, so the test goes on while it is visible.
    open->open();
    auto *save = new QFileDialog(&window);
    save->setOption(QFileDialog::DontUseNativeDialog);
    save->setAcceptMode(QFileDialog::AcceptSave);
    save->setAttribute(Qt::WA_DeleteOnClose);
    save->open();
    // The title and text are not read as Czech; the question box adds its standard Yes, No and
    // Cancel buttons.
    auto *question = new QMessageBox(QMessageBox::Question, QStringLiteral("Velmora2"), QStringLiteral("?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &window);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->open();
    window.pictureExport()->start();
    // The picture export dialog is found by object name and is null if start() made none, which
    // the caller checks.
    return {open, save, question, window.findChild<QFileDialog *>(QStringLiteral("pictureExportDialog"))};
}

} // namespace

// Each test builds its own program folder and main window. MenuItem41 chooses English and
// MenuItem40 Czech, and the texts are read after processEvents delivers Qt's LanguageChange
// events.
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
        // The working copy lives in a temporary folder so the catalogue in the sources is never
        // rewritten.
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/translations/velmora_en.ts"), ts));
        // The copy may keep a read-only mode from its source, and lupdate has to write it.
        QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
        // Folders whose texts are not part of the program are not scanned.
        const QStringList skipped = utf8({"build", "tests", "bench", "tools", "docs", "translations"});
        // Source locations and obsolete entries are left out; -I makes the source root an include
        // path.
        QStringList arguments = utf8({"-silent", "-locations", "none", "-no-obsolete", "-I", VELMORA_SOURCE_DIR});
        QDir source(QStringLiteral(VELMORA_SOURCE_DIR));
        // Every other top-level source folder is passed to lupdate.
        for (const QString &folder : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!skipped.contains(folder))
                arguments << source.filePath(folder);
        }
        arguments << QStringLiteral("-ts") << ts;
        QProcess lupdate;
        lupdate.start(QStringLiteral(VELMORA_LUPDATE), arguments);
        // Scanning all sources may take up to two minutes.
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
            // Each context's name comes before its messages, and each source before its
            // translation, so the latest context and source belong to the translation read next.
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                sourceText = xml.readElementText();
                ++messages;
            } else if (xml.name() == QLatin1String("translation")) {
                // The attribute is read first, since readElementText moves the reader past the
                // element.
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                if (xml.readElementText().isEmpty() || unfinished)
                    untranslated << context + QStringLiteral(": ") + sourceText;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // A scan that found no texts would also find none untranslated; the count shows the
        // sources were read.
        QVERIFY(messages > 100);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    }

    void switchingToEnglishLeavesNoCzech()
    {
        test::CzechTexts czech;
        QString error;
        // lconvert is expected in the same folder as lupdate.
        const QString lconvert = QFileInfo(QStringLiteral(VELMORA_LUPDATE)).dir().filePath(QStringLiteral("lconvert"));
        QVERIFY2(czech.load(QStringLiteral(VELMORA_SOURCE_DIR "/translations/velmora_en.ts"), lconvert, &error),
                 qPrintable(error));
        installQtTranslation(QStringLiteral("cz")); // as the program starts with the Czech interface
        BusyWindow busy;
        QVERIFY(busy.started);
        UpdaterWindow updater(busy.folder.path()); // its own program, but it shares the catalogue and the switch
        busy.startStatusTexts();
        QVERIFY(!czechLeft(czech).isEmpty()); // the check sees Czech where it is

        // The switch comes after the status texts started in Czech, so texts already showing must
        // change too.
        action(busy.window, "MenuItem41")->trigger();
        // Delivers Qt's LanguageChange events before anything is read.
        QCoreApplication::processEvents();
        // These dialogs are opened after the switch, so they must come up in English.
        const QList<QWidget *> dialogs = openStandardDialogs(busy.window);
        // A null entry means the picture export made no dialog.
        QVERIFY(!dialogs.contains(nullptr));
        const QStringList left = czechLeft(czech);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        auto *traceStatus = busy.window.findChild<QLabel *>(QStringLiteral("traceRunningStatus"));
        QVERIFY(traceStatus && traceStatus->isVisible());
        // The trace started before the switch shows its status text in English.
        QCOMPARE(traceStatus->text(), QStringLiteral("Tracing the route to 127.0.0.1…"));

        // The trace started in Czech reports in English, and the status bar lets it go.
        QTRY_VERIFY_WITH_TIMEOUT(busy.window.findChild<QMessageBox *>(QStringLiteral("traceRouteReport")), 15000);
        // The report's first line and its CR LF line end are checked, not the rest of the route.
        QVERIFY2(busy.window.findChild<QMessageBox *>(QStringLiteral("traceRouteReport"))
                     ->text()
                     .startsWith(QStringLiteral("Tracing route to 127.0.0.1\r\n")),
                 qPrintable(busy.window.findChild<QMessageBox *>(QStringLiteral("traceRouteReport"))->text()));
        // The status label is hidden once the report is there.
        QVERIFY(!traceStatus->isVisible());
        // Three of these delete themselves on close.
        for (QWidget *dialog : dialogs)
            dialog->close();
    }

    void startingInEnglishLeavesNoCzech()
    {
        test::CzechTexts czech;
        QString error;
        const QString lconvert = QFileInfo(QStringLiteral(VELMORA_LUPDATE)).dir().filePath(QStringLiteral("lconvert"));
        QVERIFY2(czech.load(QStringLiteral(VELMORA_SOURCE_DIR "/translations/velmora_en.ts"), lconvert, &error),
                 qPrintable(error));
        // Qt's own texts are in English before the window is made.
        installQtTranslation(QStringLiteral("en"));
        // The settings ask for English before startUp, so the program starts in it without a
        // switch.
        BusyWindow busy("[Main]\nlanguage=en\n");
        QVERIFY(busy.started);
        // Startup has already selected the English menu item.
        QVERIFY(action(busy.window, "MenuItem41")->isChecked());
        QCoreApplication::processEvents(); // Qt's LanguageChange events, before anything is shown
        busy.startStatusTexts();
        const QList<QWidget *> dialogs = openStandardDialogs(busy.window);
        const QStringList left = czechLeft(czech);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
        for (QWidget *dialog : dialogs)
            dialog->close();
    }

    void englishWordingAndWholeMessageTitles()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.tables()->appendElement(test::device(1, QStringLiteral("PictA"), KindSwitch, QStringLiteral("a")));
        window.tables()->appendElement(test::device(2, QStringLiteral("PictB"), KindRouter, QStringLiteral("b")));
        window.tables()->appendLink(test::link(1, 2));
        // The window is not shown; the texts are read from its widgets and catalogue all the same.
        action(window, "MenuItem41")->trigger();
        QCoreApplication::processEvents();
        ElementDialog *element = window.elementDialog();
        LinkEditorDialog *links = element->linkEditor();
        // Opens the link editor on the switch, which has a link, so its labels and boxes exist.
        QVERIFY(links->openFor(QStringLiteral("PictA")));
        auto *cdp = window.findChild<CdpWindow *>();
        // Returns the text itself when some label holds it and "(none)" otherwise, so a failure
        // shows the missing caption.
        const auto hasLabel = [](const QWidget *parent, const QString &text) {
            for (const QLabel *label : parent->findChildren<QLabel *>()) {
                if (label->text() == text)
                    return text;
            }
            return QStringLiteral("(none)");
        };
        const QList<Caption> captions = {
            {"search pick", [&] { return buttonText(window.searchDialog(), "pickButton"); }, "Select on map"},
            {"continuous ping menu", [&] { return action(window, "MenuItem13")->text(); }, "Continuous ping"},
            {"ping sweep menu", [&] { return action(window, "MenuItem25")->text(); }, "Ping sweep"},
            {"element dialog kind hint",
             [&] {
                 // The hint is the placeholder of the combo's line edit.
                 return element->findChild<QComboBox *>(QStringLiteral("kindCombo"))->lineEdit()->placeholderText();
             },
             "Device type"},
            {"link editor kind column", [&] { return hasLabel(links, QStringLiteral("Link type")); }, "Link type"},
            {"credential user hint", [&] { return cdp->credentialBoxes()->userBox()->placeholderText(); }, "User name"},
            {"credential password hint", [&] { return cdp->credentialBoxes()->passwordBox()->placeholderText(); },
             "Password"},
            {"palette printer hint", [&] { return window.mapView()->palette()->picture(10)->toolTip(); }, "printer"},
            {"update check failed",
             [] { return QCoreApplication::translate("velmora::UpdateCheck", "Nelze zkontrolovat."); },
             "Cannot check for updates."},
            {"update check current",
             [] { return QCoreApplication::translate("velmora::UpdateCheck", "Máte aktuální verzi."); },
             "You have the latest version."},
            {"CDP nothing found",
             [] {
                 // These messages are looked up by context and Czech source text, so their
                 // catalogue entries are checked without causing the events that show them.
                 return QCoreApplication::translate("velmora::CdpWindow",
                                                    "Nic nenalezeno nebo se nedá na prvek připojit.");
             },
             "Nothing found, or cannot connect to the device."},
        };
        // A failure names the caption and the text actually read.
        for (const Caption &caption : captions)
            QVERIFY2(caption.read() == QString::fromUtf8(caption.english),
                     qPrintable(QLatin1String(caption.where) + QStringLiteral(": ") + caption.read()));
        // value(0) gives an empty text when there are no groups, so the compare fails without a
        // crash.
        QCOMPARE(paletteGroups(window).value(0), QStringLiteral("Network devices"));
        // The longest group name shows whole in the strip's selector, not cut at its arrow.
        QComboBox *groups = window.mapView()->palette()->groupSelector();
        QStyleOptionComboBox shown;
        shown.initFrom(groups);
        // The style's edit-field rectangle leaves out the combo's arrow, so this is the room the
        // text really has.
        const int room =
            groups->style()->subControlRect(QStyle::CC_ComboBox, &shown, QStyle::SC_ComboBoxEditField, groups).width();
        // Item 0, "Network devices", is the longest of the three English group names.
        QVERIFY2(groups->fontMetrics().horizontalAdvance(groups->itemText(0)) <= room,
                 qPrintable(QString::number(room)));

        // The link editor's refusal in English names all three characters; its box shows the whole title.
        auto *own = links->findChild<QLineEdit *>(QStringLiteral("E0"));
        QVERIFY(own);
        // Typing a semicolon into the editor's first field brings up the refusal box.
        QTest::keyClick(own, Qt::Key_Semicolon);
        QTRY_VERIFY(links->findChild<QMessageBox *>());
        auto *box = links->findChild<QMessageBox *>();
        QCOMPARE(box->text(), QStringLiteral("Characters not allowed: space, “-” and “;”."));
        QTRY_VERIFY(box->isVisible());
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(box->windowTitle()) + 120,
                 qPrintable(QString::number(box->width())));
        box->close();
        // Closes the link editor.
        links->reject();
        window.close();
    }

    void switchingTranslatesMenusAndPaletteAtOnce()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        MainWindow window(folder.path(), &prompts);
        QVERIFY(window.startUp(QString()));
        window.show();
        // With no settings file the program starts with Czech chosen.
        QVERIFY(action(window, "MenuItem40")->isChecked());
        // The Czech help entries are kept as read, to compare after switching back.
        const QStringList czechHelp = menuTexts(window.menu(MainWindow::Menu::Help));

        action(window, "MenuItem41")->trigger();
        QVERIFY(action(window, "MenuItem41")->isChecked());
        // The two language items exclude each other.
        QVERIFY(!action(window, "MenuItem40")->isChecked());
        QCoreApplication::processEvents(); // Qt's LanguageChange events
        QCOMPARE(menuTitles(window), utf8({"File", "Edit", "View", "Search", "Tools", "Help"}));
        QCOMPARE(menuTexts(window.menu(MainWindow::Menu::Help)),
                 utf8({"Online help", "Check for updates", "About Velmora"}));
        QVERIFY(menuTexts(window.menu(MainWindow::Menu::View)).contains(QStringLiteral("Language")));
        QCOMPARE(paletteGroups(window), utf8({"Network devices", "End devices", "Other devices"}));
        // The message goes to the scripted prompts, where the first recorded message is read.
        action(window, "MenuItem11")->trigger();
        QVERIFY2(prompts.messages.value(0).contains(QStringLiteral("by the Velmora team")),
                 qPrintable(prompts.messages.value(0)));

        // Switching back must restore Czech at once, again without a restart.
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
        // The automation windows are children of the main window, so findChild reaches them even
        // while hidden.
        QVERIFY(rangePing && vault && cdp && switchStatus && hwReport && macSearch);
        ElementDialog *element = window.elementDialog();
        SearchDialog *search = window.searchDialog();
        search->show();                   // one window open, the others hidden
        window.document()->startNewMap(); // an untitled map's title is translated

        // The list mixes the open search window with hidden ones and the updater, so both cases
        // are covered.
        const QList<Caption> captions = {
            {"main window title", [&] { return window.windowTitle(); }, "Velmora2 - new map"},
            {"element dialog Ssave", [&] { return buttonText(element, "saveButton"); }, "Save"},
            {"element dialog Sopen", [&] { return buttonText(element, "openUrlButton"); }, "Open"},
            {"link editor title", [&] { return element->linkEditor()->windowTitle(); }, "Links"},
            {"search title", [&] { return search->windowTitle(); }, "Search"},
            {"search pick", [&] { return buttonText(search, "pickButton"); }, "Select on map"},
            {"range ping title", [&] { return rangePing->windowTitle(); }, "Ping sweep"},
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
        // Every caption is read in Czech first, to compare after the round trip.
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
        // Captions and their Czech texts are in the same order, so they pair by index.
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
        // The Czech name holds a letter outside Latin-1, hence the UTF-8 literal.
        QCOMPARE(kind->currentText(), QString::fromUtf8("Tiskárna"));

        action(window, "MenuItem41")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(kind->currentText(), QStringLiteral("Printer"));
        // The list itself is translated, not only its current entry.
        QCOMPARE(kind->itemText(0), QStringLiteral("Router"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        // The dialog hides only when the save went through.
        QVERIFY(!dialog->isVisible()); // saved, not refused
        // The kind is compared as the stored number, so a printer saved from a mistranslated list
        // would show here.
        QCOMPARE(window.tables()->elementByName(QStringLiteral("Pict1"))->prvek, int(KindPrinter));
        window.close();
    }

    void choiceSurvivesARestart()
    {
        test::ProgramFolder folder;
        QVERIFY(copyCatalogue(folder));
        ScriptedPrompts prompts;
        {
            // The inner scope destroys this window before the settings are read below, so what it
            // writes on closing is on disk.
            MainWindow window(folder.path(), &prompts);
            QVERIFY(window.startUp(QString()));
            action(window, "MenuItem41")->trigger();
            window.close();
        }
        IniFile ini(folder.filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.load());
        // The choice is stored as "en" under the Main section.
        QCOMPARE(ini.value(QStringLiteral("Main"), QStringLiteral("language")), QStringLiteral("en"));

        MainWindow again(folder.path(), &prompts);
        QVERIFY(again.startUp(QString()));
        // Lets the LanguageChange events of the restored choice arrive before the menus are read.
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
        // The choice is recorded even though no catalogue could be loaded.
        QCOMPARE(window.viewSettings().language, QStringLiteral("en"));
        // Without the catalogue file the menus keep their Czech titles.
        QCOMPARE(menuTitles(window), utf8({"Soubor", "Úpravy", "Zobrazení", "Hledat", "Nástroje", "Nápověda"}));
        // The test expects the palette group names to switch even so.
        QCOMPARE(paletteGroups(window), utf8({"Network devices", "End devices", "Other devices"}));
        window.close();
    }
};

// Widgets need a full application object, which QTEST_MAIN creates.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
