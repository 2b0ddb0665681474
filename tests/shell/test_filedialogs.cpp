/*
 * Tests the program's file dialogs with real QFileDialog windows while every other prompt stays
 * scripted. Each test arms answerFileDialog() or its own zero-delay timer before calling the
 * command that opens a modal dialog. The timer fires inside that dialog's event loop, so the
 * lambda finds the dialog as the active modal widget, fills it in and accepts or closes it.
 * ShownDialog carries what the dialog showed back to the test once the command returns. Fixture
 * builds a started main window in a temporary program folder and forgets the remembered dialog
 * folder, so no test depends on another's choices.
 */
#include "app/DialogFolder.h"
#include "automation/windows/CredentialBoxes.h"
#include "automation/windows/HwReportWindow.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

// Scripted questions, but the real file dialogs.
class DialogPrompts : public test::ScriptedPrompts
{
public:
    QString openFileName(QWidget *parent, const QString &filter) override
    {
        // Calls the UserPrompts implementation directly, skipping ScriptedPrompts, so a real
        // dialog opens and blocks until the timer lambda answers it.
        return UserPrompts::openFileName(parent, filter);
    }
    QString saveFileName(QWidget *parent, const QString &filter) override
    {
        return UserPrompts::saveFileName(parent, filter);
    }
};

// What the user saw of a file dialog that answerFileDialog() filled in.
struct ShownDialog
{
    // Set only once the lambda has found a QFileDialog, so a false value after the command means
    // no file dialog was shown.
    bool seen = false;
    // The folder the dialog opened in, read before the name is typed, as an absolute path.
    QString folder;
};

// Fills in a file dialog as soon as it is shown: picks the file type typeSteps further down the list, types the
// name and presses the dialog's "Save" or "Open" button.
void answerFileDialog(QObject *context, const QString &name, ShownDialog *shown, int typeSteps = 0)
{
    // A zero-delay single shot runs at the first event loop pass, which is inside the dialog's
    // modal loop, so the dialog is already the active modal widget; tying it to context drops the
    // timer if that object goes away first.
    QTimer::singleShot(0, context, [name, shown, typeSteps] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // On failure the message names the class of whatever modal window is shown instead, or
        // says there is none.
        QVERIFY2(dialog, modal ? modal->metaObject()->className() : "no modal window");
        shown->seen = true;
        shown->folder = dialog->directory().absolutePath();
        // These object names belong to the children of Qt's widget-based file dialog.
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
        QVERIFY(types);
        // Each Down press moves one entry down the type list, so typeSteps 1 picks the second
        // type, CSV in the save-as rows.
        for (int step = 0; step < typeSteps; ++step)
            QTest::keyClick(types, Qt::Key_Down);
        auto *nameBox = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        QVERIFY(nameBox);
        nameBox->setText(name);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
        QVERIFY(buttons);
        // A save dialog shows "Save" and an open dialog shows "Open", so the button is chosen from
        // the accept mode.
        QPushButton *accept = buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                              : QDialogButtonBox::Open);
        QVERIFY(accept);
        // Waits because the button may only become enabled once the typed name has been processed.
        QTRY_VERIFY(accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
    });
}

// A started main window whose file dialogs are real.
struct Fixture
{
    // Members are built in declaration order, so folder and prompts exist before window takes the
    // folder's path and the prompts' address.
    test::ProgramFolder folder;
    DialogPrompts prompts;
    MainWindow window{folder.path(), &prompts};

    Fixture()
    {
        // Clears the remembered folder so an earlier test's choice does not decide where the first
        // dialog opens.
        forgetDialogFolder();
        QVERIFY(window.startUp(QString()));
        window.show();
        // Leaves the document modified, which the isModified() check after a cancelled save relies
        // on.
        QTest::mouseClick(window.mapView()->palette()->picture(1), Qt::LeftButton);
    }
    ~Fixture()
    {
        // Closing a modified document asks whether to save; the scripted Discard lets close()
        // finish without a dialog.
        prompts.saveAnswers = {UserPrompts::SaveChoice::Discard};
        window.close();
    }
    QString path(const QString &name) const { return folder.filePath(name); }
};

} // namespace

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "Uložit jako" gives a name typed without an extension the extension of the chosen type; one typed with an
    // extension is kept as it is.
    void saveAsAddsTheTypeExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("typeSteps"); // 0: Kavix, 1: CSV
        QTest::addColumn<QString>("written");
        // A name without an extension takes the chosen type's: "site" with one step down becomes
        // "site.csv"; "site.v2" and "site.csv" are kept as typed.
        QTest::newRow("no extension") << u"site"_s << 0 << u"site.kavix"_s;
        QTest::newRow("no extension, CSV chosen") << u"site"_s << 1 << u"site.csv"_s;
        QTest::newRow("own extension") << u"site.v2"_s << 0 << u"site.v2"_s;
        QTest::newRow("CSV typed, Kavix chosen") << u"site.csv"_s << 0 << u"site.csv"_s;
    }

    void saveAsAddsTheTypeExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, typeSteps);
        QFETCH(QString, written);
        Fixture f;
        ShownDialog shown;
        // Armed before saveAs(), which blocks in the dialog until the lambda presses its button.
        answerFileDialog(this, f.path(typed), &shown, typeSteps);
        QVERIFY(f.window.fileCommands()->saveAs());
        QVERIFY(shown.seen);
        QVERIFY(QFile::exists(f.path(written)));
        // When an extension was added, nothing may be written under the bare typed name.
        if (typed != written)
            QVERIFY(!QFile::exists(f.path(typed)));
        QCOMPARE(f.window.document()->currentFileName(), f.path(written));
        // The title shows the file name alone, without its folder.
        QCOMPARE(f.window.windowTitle(), u"Velmora2 - "_s + written);
    }

    // The dialog asks before replacing a file that the added extension names, and "Ne" keeps the file.
    void addedExtensionNamingAFileAsksFirst()
    {
        Fixture f;
        const QString existing = f.path(u"site.kavix"_s);
        QFile file(existing);
        // Known bytes let the test prove later that the file was not overwritten; write() returns
        // the 6 bytes written.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept\r\n") == 6);
        file.close();
        QString question;
        bool dialogStayed = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // Typed without an extension; the dialog adds ".kavix" and so names the existing file.
            dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(f.path(u"site"_s));
            // Armed before the click because pressing Save opens the replace question modally and
            // the click does not return until it is answered; this lambda runs in the question's
            // own loop.
            QTimer::singleShot(0, this, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                question = box->text();
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            });
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Save),
                              Qt::LeftButton);
            // Read after "No" has been pressed: the dialog must still be open, offering another
            // name.
            dialogStayed = dialog->isVisible();
            // Rejecting closes the dialog so that saveAs() returns false.
            dialog->reject();
        });
        QVERIFY(!f.window.fileCommands()->saveAs());
        // The question names the file with the added extension, not the typed name.
        QVERIFY2(question.contains(u"site.kavix"_s), qPrintable(question));
        QVERIFY(dialogStayed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept\r\n"));
        // Nothing was saved, so the document keeps its change.
        QVERIFY(f.window.document()->isModified());
    }

    // The HW report's "Uložit" adds ".csv" to a name typed without an extension.
    void hwReportSaveAddsCsv()
    {
        // The report window is tested on its own, without a main window.
        test::ProgramFolder folder;
        forgetDialogFolder();
        MapTables tables;
        QVERIFY(tables.create(folder.filePath(u"Data"_s)));
        DialogPrompts prompts;
        CredentialSource credentials;
        // Stub credentials so the report needs no password dialog.
        credentials.chosen = [] { return std::pair{u"x"_s, u"x"_s}; };
        HwReportWindow window(&tables, &prompts, credentials);
        window.show();
        ShownDialog shown;
        answerFileDialog(this, folder.filePath(u"report"_s), &shown);
        QTest::mouseClick(window.saveButton(), Qt::LeftButton);
        QVERIFY(shown.seen);
        QVERIFY(!QFile::exists(folder.filePath(u"report"_s)));
        QFile file(folder.filePath(u"report.csv"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A report with no devices holds only its header line, ended by CR LF.
        QCOMPARE(file.readAll(), QByteArray("hostname,model,IP,SN,Popis\r\n"));
        // No message may be shown on success.
        QVERIFY(prompts.messages.isEmpty());
    }

    // Every file dialog opens in the folder where the user last chose a file, whichever dialog that was.
    void dialogsOpenInTheFolderLastUsed()
    {
        Fixture f;
        for (const QString &sub : {u"a"_s, u"b"_s, u"c"_s})
            QVERIFY(QDir(f.folder.path()).mkdir(sub));

        ShownDialog saveAs;
        answerFileDialog(this, f.path(u"a/site"_s), &saveAs);
        // The first save-as writes a/site.kavix, which makes "a" the remembered folder.
        QVERIFY(f.window.fileCommands()->saveAs());
        QVERIFY(QFile::exists(f.path(u"a/site.kavix"_s)));

        ShownDialog open;
        answerFileDialog(this, f.path(u"a/site.kavix"_s), &open);
        f.window.fileCommands()->openMap();
        // The open dialog starts where save-as last chose.
        QCOMPARE(open.folder, f.path(u"a"_s));
        QCOMPARE(f.window.document()->currentFileName(), f.path(u"a/site.kavix"_s));

        // Chosen in another folder, that folder is the next dialog's.
        ShownDialog saveAgain;
        answerFileDialog(this, f.path(u"b/copy"_s), &saveAgain);
        QVERIFY(f.window.fileCommands()->saveAs());
        // This dialog still opens in "a"; choosing "b" here makes "b" the next dialog's folder.
        QCOMPARE(saveAgain.folder, f.path(u"a"_s));

        CredentialSource credentials;
        credentials.chosen = [] { return std::pair{u"x"_s, u"x"_s}; };
        // The report uses the main window's tables and prompts, so its dialog shares the
        // remembered folder.
        HwReportWindow report(f.window.tables(), &f.prompts, credentials, &f.window);
        report.show();
        ShownDialog csv;
        answerFileDialog(this, f.path(u"c/report"_s), &csv);
        QTest::mouseClick(report.saveButton(), Qt::LeftButton);
        // The CSV dialog opens in "b", where the last save-as chose, although it is a different
        // dialog.
        QCOMPARE(csv.folder, f.path(u"b"_s));
        QVERIFY(QFile::exists(f.path(u"c/report.csv"_s)));
        report.close();

        // The picture export's dialog does not block: it is looked for among the window's children.
        f.window.findChild<QAction *>(u"MenuItem20"_s)->trigger();
        auto *picture = f.window.findChild<QFileDialog *>(u"pictureExportDialog"_s);
        QVERIFY(picture);
        QTRY_VERIFY(picture->isVisible());
        // The export dialog opens in "c", where the report was saved.
        QCOMPARE(picture->directory().absolutePath(), f.path(u"c"_s));
        picture->selectFile(f.path(u"a/map.png"_s));
        // Invoked by name as if the user had accepted the selected file.
        QMetaObject::invokeMethod(picture, "accept");
        // Waits because the picture may be written after accept returns.
        QTRY_VERIFY(QFile::exists(f.path(u"a/map.png"_s)));

        ShownDialog afterExport;
        answerFileDialog(this, f.path(u"a/last"_s), &afterExport);
        QVERIFY(f.window.fileCommands()->saveAs());
        // The export's choice of "a" also sets where the next save-as opens.
        QCOMPARE(afterExport.folder, f.path(u"a"_s));

        // A cancelled dialog leaves the folder as it was.
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY(!f.window.fileCommands()->saveAs());
        // The cancelled dialog left the remembered folder at "a".
        QCOMPARE(lastDialogFolder(), f.path(u"a"_s));
    }
};

QTEST_MAIN(TestFileDialogs)
#include "test_filedialogs.moc"
