#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "dialogs/SearchDialog.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MainWindow.h"
#include "shell/MapFileCommands.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

Element device(int id, int x, int y, const QString &hostname = {})
{
    Element e = test::device(id, u"Pict%1"_s.arg(id, 16, 16, QLatin1Char('0')), KindRouter, hostname,
                             u"10.%1.%2.1"_s.arg(id / 250).arg(id % 250), x, y);
    e.nadpis = CaptionBelow;
    return e;
}

// columns x rows devices "dev-N", spacing map units apart, row by row.
QList<Element> grid(int columns, int rows, int spacing)
{
    QList<Element> elements;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int n = row * columns + column;
            elements.append(device(n + 1, column * spacing, row * spacing, u"dev-%1"_s.arg(n)));
        }
    }
    return elements;
}

struct NavigationWindow
{
    test::ProgramFolder folder;
    test::ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;

    NavigationWindow()
    {
        window = std::make_unique<MainWindow>(folder.path(), &prompts);
        window->startUp(QString());
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
    }
    ~NavigationWindow() { window->close(); }

    MapView *view() const { return window->mapView(); }
    MapCanvas *canvas() const { return window->mapView()->canvas(); }
    QAction *action(const QString &name) const { return window->findChild<QAction *>(name); }
    // The map is opened from a file, as the user opens it.
    bool open(const QList<Element> &elements)
    {
        MapTables scratch;
        if (!scratch.create(folder.filePath(u"Scratch"_s)) || !scratch.replaceAll(elements, {}))
            return false;
        const QString path = folder.filePath(u"map.kavix"_s);
        if (!saveMapFile(scratch, path))
            return false;
        prompts.openNames << path;
        window->fileCommands()->openMap();
        window->document()->clearModified();
        return window->tables()->elementCount() == elements.size();
    }
    // The map area right of the palette strip, in canvas pixels.
    QRect visibleArea() const { return QRect(100, 0, canvas()->width() - 100, canvas()->height()); }
    void wheel(const QPoint &at, bool forward)
    {
        QWheelEvent event(QPointF(at), canvas()->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, forward ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &event);
    }
};

// Distance of a point from another along both axes.
int offBy(const QPoint &a, const QPoint &b)
{
    return qMax(std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

} // namespace

class MapNavigationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "Hledat" brings the picked element to the middle of the window, wherever it lies on a large map.
    void searchCentresThePickedElement_data()
    {
        QTest::addColumn<QString>("hostname");
        QTest::newRow("far corner") << u"dev-1999"_s;
        QTest::newRow("middle") << u"dev-1025"_s;
        QTest::newRow("top-left") << u"dev-0"_s;
    }
    void searchCentresThePickedElement()
    {
        QFETCH(QString, hostname);
        NavigationWindow w;
        QVERIFY(w.open(grid(50, 40, 150)));
        w.action(u"MenuItem28"_s)->trigger();
        SearchDialog *dialog = w.window->searchDialog();
        QTRY_VERIFY(dialog->isVisible());
        dialog->findChild<QLineEdit *>(u"searchEdit"_s)->setText(hostname);
        dialog->findChild<QPushButton *>(u"searchButton"_s)->click();
        auto *results = dialog->findChild<QListWidget *>(u"results"_s);
        const QList<QListWidgetItem *> exact = results->findItems(hostname + u" - "_s, Qt::MatchStartsWith);
        QCOMPARE(exact.size(), 1);
        exact.first()->setCheckState(Qt::Checked);
        dialog->findChild<QPushButton *>(u"pickButton"_s)->click();

        const QString name = w.canvas()->selectedName();
        QCOMPARE(w.canvas()->itemElement(name)->hostname, hostname);
        QVERIFY(w.canvas()->isItemVisible(name));
        const QPoint centre = w.canvas()->itemRect(name).center();
        QVERIFY2(offBy(centre, w.visibleArea().center()) <= 2,
                 qPrintable(u"%1,%2 in %3,%4"_s.arg(centre.x()).arg(centre.y()).arg(w.visibleArea().center().x())
                                .arg(w.visibleArea().center().y())));
        // The bars show where the view went: moving one by hand goes on from there.
        QCOMPARE(w.view()->horizontalBar()->value(), w.canvas()->view().scrollX);
        QCOMPARE(w.view()->verticalBar()->value(), w.canvas()->view().scrollY);
        const QPoint before = w.canvas()->itemRect(name).topLeft();
        w.view()->horizontalBar()->setValue(w.view()->horizontalBar()->value() + 1);
        QVERIFY(std::abs(w.canvas()->itemRect(name).left() - (before.x() - 70)) <= 70);
    }

    // The wheel zooms about the mouse: the element under it stays under it, in both directions and at the limits.
    void wheelKeepsWhatIsUnderTheMouse()
    {
        NavigationWindow w;
        const QList<Element> map = grid(30, 30, 200);
        QVERIFY(w.open(map));
        const Element &target = map.at(15 * 30 + 12);
        w.view()->centreOn(target.jmeno);
        // The mouse a little off the picture's middle, so a zoom about the middle of the window would move it.
        const QPoint mouse = w.canvas()->itemRect(target.jmeno).center() + QPoint(-150, 90);
        const auto mapPointUnderMouse = [&] {
            const QRect rect = w.canvas()->itemRect(target.jmeno);
            const double zoom = w.canvas()->view().zoom;
            return QPointF(target.x + (mouse.x() - rect.left()) / zoom, target.y + (mouse.y() - rect.top()) / zoom);
        };
        // Up past 200 %, then down past 30 %.
        QList<bool> turns(12, true);
        turns.append(QList<bool>(18, false));
        for (const bool forward : std::as_const(turns)) {
            const QPointF before = mapPointUnderMouse();
            const double zoomBefore = w.canvas()->view().zoom;
            w.wheel(mouse, forward);
            const QPointF now = mapPointUnderMouse();
            // A pixel of rounding on each side of the turn, in map units.
            const double slack = 1.0 / zoomBefore + 1.0 / w.canvas()->view().zoom;
            QVERIFY2(std::abs(now.x() - before.x()) <= slack && std::abs(now.y() - before.y()) <= slack,
                     qPrintable(u"zoom %1: %2,%3 instead of %4,%5"_s.arg(w.canvas()->view().zoom)
                                    .arg(now.x()).arg(now.y()).arg(before.x()).arg(before.y())));
        }
        QCOMPARE(w.canvas()->view().zoom, MinZoom);
        QCOMPARE(w.view()->horizontalBar()->value(), w.canvas()->view().scrollX);
    }

    // "Zobrazení" -> "Přizpůsobit oknu" shows the whole map, as large as the window and the zoom limits allow.
    void fitToWindowShowsTheWholeMap_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<double>("zoom"); // 0: whatever fits, below 100 %
        QTest::newRow("small map, largest zoom") << 2 << 1 << 100 << MaxZoom;
        QTest::newRow("wider than the window") << 12 << 4 << 200 << 0.0;
        QTest::newRow("too large for the smallest zoom") << 40 << 40 << 300 << MinZoom;
    }
    void fitToWindowShowsTheWholeMap()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, spacing);
        QFETCH(double, zoom);
        NavigationWindow w;
        const QList<Element> map = grid(columns, rows, spacing);
        QVERIFY(w.open(map));
        w.view()->horizontalBar()->setValue(w.view()->horizontalBar()->maximum());
        QAction *fit = w.action(u"FitToWindow"_s);
        QVERIFY(fit);
        QCOMPARE(fit->text(), u"Přizpůsobit oknu"_s);
        QVERIFY(w.window->menu(MainWindow::Menu::View)->actions().contains(fit));
        fit->trigger();

        const double shown = w.canvas()->view().zoom;
        if (zoom > 0)
            QCOMPARE(shown, zoom);
        else
            QVERIFY2(shown > MinZoom && shown < 1.0, qPrintable(QString::number(shown)));
        QRect covered;
        for (const Element &e : map)
            covered |= w.canvas()->itemRect(e.jmeno);
        if (zoom != MinZoom) {
            QVERIFY2(w.visibleArea().contains(covered),
                     qPrintable(u"%1,%2 %3x%4"_s.arg(covered.x()).arg(covered.y()).arg(covered.width())
                                    .arg(covered.height())));
            // As large as fits: one step more would not.
            if (zoom == 0)
                QVERIFY(covered.width() > 0.85 * w.visibleArea().width() ||
                        covered.height() > 0.85 * w.visibleArea().height());
        }
        // The map's middle is in the window's middle.
        QVERIFY(offBy(covered.center(), w.visibleArea().center()) <= 60);
    }

    // The bars reach the map and half a window around it: each end of the map can come to the middle, and no
    // further, at every zoom; an empty map scrolls half a window.
    void scrollRangeIsTheMapWithAWindowOfMargin_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("30 %") << 0.3;
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void scrollRangeIsTheMapWithAWindowOfMargin()
    {
        QFETCH(double, zoom);
        NavigationWindow w;
        const double step = 70 / zoom;
        w.view()->setZoom(zoom);
        QVERIFY(w.view()->horizontalBar()->maximum() * step <= w.visibleArea().width() / 2.0 + step);
        QVERIFY(w.view()->verticalBar()->maximum() * step <= w.visibleArea().height() / 2.0 + step);
        const Element first = device(1, 0, 0);
        const Element last = device(2, 3000, 2000);
        QVERIFY(w.open({first, last}));
        w.view()->setZoom(zoom);
        QScrollBar *bars[2] = {w.view()->horizontalBar(), w.view()->verticalBar()};
        const QPoint middle = w.visibleArea().center();
        // The captions are narrower than the pictures: the map's edges are the pictures' edges.
        for (QScrollBar *bar : bars)
            bar->setValue(bar->minimum());
        const QRect atStart = w.canvas()->itemRect(first.jmeno);
        QVERIFY2(atStart.left() >= middle.x() - 1 && atStart.left() <= middle.x() + step + 1,
                 qPrintable(QString::number(atStart.left())));
        QVERIFY2(atStart.top() >= middle.y() - 1 && atStart.top() <= middle.y() + step + 1,
                 qPrintable(QString::number(atStart.top())));
        for (QScrollBar *bar : bars)
            bar->setValue(bar->maximum());
        const QRect atEnd = w.canvas()->itemRect(last.jmeno);
        // A map smaller than the window scrolls until the window's far edge reaches the middle.
        const QSize visible = w.visibleArea().size();
        const int beyondX = qMax(0, visible.width() - int(3070 * zoom));
        const int beyondY = qMax(0, visible.height() - int(2070 * zoom));
        QVERIFY2(atEnd.right() <= middle.x() + 1 && atEnd.right() >= middle.x() - beyondX - step - 1,
                 qPrintable(QString::number(atEnd.right())));
        QVERIFY2(atEnd.bottom() <= middle.y() + 1 && atEnd.bottom() >= middle.y() - beyondY - step - 1,
                 qPrintable(QString::number(atEnd.bottom())));
    }

    // An element at the map's left edge with a caption wider than its picture: after opening, the whole caption
    // is right of the palette strip, not under it.
    void captionAtTheLeftEdgeIsNotUnderThePalette()
    {
        NavigationWindow w;
        const QString hostname = u"core-router-main-building-01"_s;
        Element edge = device(1, 0, 40, hostname);
        QVERIFY(w.open({edge, device(2, 400, 300)}));
        const QImage shown = w.view()->grab().toImage();
        const QRect picture = w.canvas()->itemRect(edge.jmeno);
        QVERIFY(picture.left() >= 100);
        // The host-name line below the picture: its dark pixels right of the palette span the whole name.
        const int width = QFontMetrics(w.canvas()->font()).horizontalAdvance(hostname);
        int left = shown.width();
        int right = -1;
        for (int y = picture.bottom() + 1; y < picture.bottom() + 14; ++y) {
            for (int x = 100; x < shown.width() / 2; ++x) {
                if (QColor(shown.pixel(x, y)).lightness() < 100) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY2(right - left + 1 >= width - 4, qPrintable(u"%1 of %2"_s.arg(right - left + 1).arg(width)));
        QVERIFY(left > 100);
    }
};

QTEST_MAIN(MapNavigationTest)
#include "tst_mapnavigation.moc"
