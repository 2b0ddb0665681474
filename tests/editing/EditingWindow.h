/*
 * Builds a shown main window over a fresh program folder with scripted prompts, and gives the
 * editing tests helpers that drive its map canvas with the mouse, keys and context menu. Elements
 * go in through the map tables. The map view is then redrawn so the canvas has an item for each
 * element. The modified flag is cleared afterwards, so the title's trailing star shows only what a
 * test does after that. Positions are read back either from the canvas item rectangles or from the
 * stored element.
 */
#pragma once

// The main window the editing tests drive, with devices placed where a test needs them.

#include "export/DrawIoWriter.h"
#include "dialogs/ElementDialog.h"
#include "dialogs/ElementDialogMessage.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "canvas/PaletteStrip.h"
#include "export/PictureExportImage.h"
#include "dialogs/SearchDialog.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "app/UserPrompts.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace velmora;
using velmora::test::ScriptedPrompts;

namespace {

// The name is "Pict" followed by the id in upper-case hex, padded to 16 digits: id 3 gives
// "Pict0000000000000003", id 255 gives "Pict00000000000000FF".
Element device(int id, int x, int y, const QString &hostname, const QString &ip = QString())
{
    const QString name = QStringLiteral("Pict") + QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
    Element e = test::device(id, name, KindRouter, hostname, ip, x, y);
    e.nadpis = CaptionBelow;
    e.show = true;
    return e;
}

// A started, shown main window over a fresh program folder with no unsaved changes.
struct EditingWindow
{
    // Members are destroyed in reverse order, so the window goes first while the folder and the
    // prompts it was given are still alive.
    test::ProgramFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    EditingWindow()
    {
        // The window keeps a pointer to prompts; the member order above keeps that pointer valid
        // for the window's whole life.
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        window->startUp(QString());
        window->show();
        // A window that is never exposed only warns; the test goes on and fails later at its own
        // checks.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
    }
    // The modified flag is cleared first, so closing the window finds no unsaved changes to ask
    // about.
    ~EditingWindow()
    {
        window->document()->clearModified();
        window->close();
    }

    MapTables *tables() const { return window->tables(); }
    MapCanvas *canvas() const { return window->mapView()->canvas(); }
    // Adds the devices and brings the canvas up to date; the title starts clean.
    void add(const QList<Element> &elements)
    {
        for (const Element &element : elements)
            QVERIFY(tables()->appendElement(element));
        window->mapView()->redrawMap();
        window->document()->clearModified();
    }
    // Canvas coordinates of the element's item, looked up by jmeno; the item exists only after a
    // redraw.
    QPoint centreOf(const Element &element) const { return canvas()->itemRect(element.jmeno).center(); }
    QPoint positionOf(const Element &element) const
    {
        const std::optional<Element> stored = tables()->elementByName(element.jmeno);
        // (-1, -1) stands for an element that is no longer in the tables.
        return stored ? QPoint(stored->x, stored->y) : QPoint(-1, -1);
    }
    bool starred() const { return window->windowTitle().endsWith(u'*'); }
    void dragTo(const Element &element, const QPoint &drop)
    {
        // One press at the item's centre, one move and a release at the drop point make a whole
        // drag; all points are relative to the canvas.
        QTest::mousePress(canvas(), Qt::LeftButton, {}, centreOf(element));
        QTest::mouseMove(canvas(), drop);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, drop);
    }
    void select(const Element &element)
    {
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, centreOf(element));
        // Cleared so that only what comes after the selecting click can set the star.
        window->document()->clearModified();
    }
    QAction *action(const QString &objectName) const { return window->findChild<QAction *>(objectName); }
    // Opens PopupMenu1 on the element as a right click does and chooses "Propojit".
    void chooseLink(const Element &element)
    {
        // Carries both the canvas-local point and its global position, as a real right click does,
        // and is delivered synchronously.
        QContextMenuEvent event(QContextMenuEvent::Mouse, centreOf(element), canvas()->mapToGlobal(centreOf(element)));
        QApplication::sendEvent(canvas(), &event);
        QCOMPARE(window->contextElementName(), element.jmeno);
        QMenu *menu = window->elementMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("Propojit"));
        menu->actions().constFirst()->trigger();
        menu->close();
    }
    QList<QMessageBox *> messageBoxes() const { return window->findChildren<QMessageBox *>(); }
};

} // namespace
