#include "shell/MainWindow.h"

#include "app/LanguageCatalogue.h"
#include "app/ProgramPaths.h"
#include "app/RunFolder.h"
#include "app/Settings.h"
#include "app/UserPrompts.h"
#include "canvas/MapCanvas.h"
#include "canvas/MapView.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "shell/DocumentState.h"
#include "shell/MapFileCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>

namespace velmora {

namespace {
constexpr int MinimumWidth = 1247;
constexpr int MinimumHeight = 777;

// Distance between two rectangles, squared; 0 when they touch or overlap.
qint64 squaredGap(const QRect &a, const QRect &b)
{
    const qint64 dx = qMax(0, qMax(b.left() - a.right(), a.left() - b.right()));
    const qint64 dy = qMax(0, qMax(b.top() - a.bottom(), a.top() - b.bottom()));
    return dx * dx + dy * dy;
}

// Window bounds from settings.ini, kept reachable: the size limited to the screen the window lies on (not below
// the minimum), and a window whose title bar shows on no screen pulled onto the nearest one.
QRect keptOnScreen(const QRect &wanted, const QSize &minimum)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return wanted;
    const QRect titleBar(wanted.topLeft(), QSize(wanted.width(), 30));
    QRect area = screens.constFirst()->availableGeometry();
    qint64 bestGap = -1;
    bool titleShown = false;
    for (const QScreen *screen : screens) {
        const QRect available = screen->availableGeometry();
        const QRect shown = titleBar.intersected(available);
        titleShown = titleShown || (shown.width() >= qMin(100, wanted.width()) && shown.height() >= 10);
        const qint64 gap = squaredGap(wanted, available);
        if (bestGap < 0 || gap < bestGap) {
            bestGap = gap;
            area = available;
        }
    }
    const QSize size = wanted.size().boundedTo(area.size()).expandedTo(minimum);
    if (titleShown)
        return QRect(wanted.topLeft(), size);
    const int left = qMax(area.left(), qMin(wanted.left(), area.right() + 1 - size.width()));
    const int top = qMax(area.top(), qMin(wanted.top(), area.bottom() + 1 - size.height()));
    return QRect(QPoint(left, top), size);
}
// The normal bounds of a window that starts maximised. Bounds that fill the screen (written by a maximised window
// before the normal size was kept) would make un-maximising change nothing, so they give way to three quarters
// of the screen, centred, not below the minimum.
QRect normalBoundsBehindMaximized(const QRect &bounds, const QSize &minimum)
{
    const QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return bounds;
    const QRect area = screen->availableGeometry();
    if (bounds.width() < area.width() || bounds.height() < area.height())
        return bounds;
    const QSize size = (area.size() * 3 / 4).expandedTo(minimum);
    return QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
}
} // namespace

QString zoomStatusText(double zoom)
{
    return QStringLiteral("Zoom: ") + QLocale::system().toString(zoom * 100.0, 'g', 15) + u'%';
}

MainWindow::MainWindow(const QString &programDir, UserPrompts *prompts, QWidget *parent)
    : MainWindow(ProgramPaths::forProgramDir(programDir), prompts, parent)
{
}

MainWindow::MainWindow(const ProgramPaths &paths, UserPrompts *prompts, QWidget *parent)
    : QMainWindow(parent), m_programDir(paths.programDir), m_dataDir(paths.dataDir), m_portable(paths.portable),
      m_runFolder(std::make_unique<RunFolder>()), m_ownPrompts(prompts ? nullptr : std::make_unique<UserPrompts>()),
      m_prompts(prompts ? prompts : m_ownPrompts.get()), m_settings(std::make_unique<Settings>(paths.settingsFile)),
      m_tables(new MapTables(this)), m_document(new DocumentState(this)),
      m_fileCommands(new MapFileCommands(m_tables, m_document, m_prompts, this)), m_journal(new UndoJournal(this))
{
    setWindowTitle(m_document->title());
    setMinimumSize(MinimumWidth, MinimumHeight);
    setWindowIcon(QIcon(QDir(m_programDir).filePath(QStringLiteral("img/app.png"))));
    m_mapView = new MapView(m_tables, m_journal, m_programDir, this);
    setCentralWidget(m_mapView);
    connect(m_mapView, &MapView::mapEdited, m_document, &DocumentState::markModified);
    connect(m_mapView, &MapView::zoomStatusChanged, this, [this](const QString &text) {
        m_view.zoom = m_mapView->view().zoom;
        setZoomStatusText(text);
        updateStatusBar();
    });
    connect(m_fileCommands, &MapFileCommands::mapReplaced, this, [this] {
        m_journal->clear();
        m_mapView->canvas()->clearSelection();
        m_mapView->resetView();
    });
    // The map named on the command line is shown at the zoom kept in settings.ini.
    connect(m_fileCommands, &MapFileCommands::mapOpenedAtStart, this, [this] {
        m_journal->clear();
        m_mapView->canvas()->clearSelection();
        m_mapView->showMapStart();
    });
    // An undo changes the map; a full map refuses to take elements back or add new ones, and says so.
    connect(m_journal, &UndoJournal::undone, m_document, &DocumentState::markModified);
    const auto sayMapFull = [this] { m_prompts->message(this, mapFullMessage()); };
    connect(m_journal, &UndoJournal::undoRefusedMapFull, this, sayMapFull, Qt::QueuedConnection);
    connect(m_mapView, &MapView::mapFull, this, sayMapFull);
    // The working tables stopped taking changes (a full or read-only disk): the map so far is still readable and
    // can be saved as a map file elsewhere.
    connect(m_tables, &MapTables::storageFailed, this, [this](const QString &reason) {
        m_prompts->message(this, tr("Pracovní tabulky ve složce „%1“ nelze zapsat (%2), poslední změna mapy se proto "
                                    "neprovedla; mapu můžete uložit jinam příkazem „Uložit jako“.")
                                     .arg(QDir::toNativeSeparators(runFolder()), reason));
    });

    connect(m_document, &DocumentState::titleChanged, this, &QWidget::setWindowTitle);
    // Kept beside the tables, so that after a crash the next start can tell whether anything was left unsaved.
    connect(m_document, &DocumentState::savedDocumentChanged, this,
            [this] { m_runFolder->writeSavedDocument(m_document->savedDocument()); });
    createMenus();
    createStatusBar();
    m_elementMenu = new QMenu(this);
    m_elementMenu->setObjectName(QStringLiteral("PopupMenu1"));
    setupEditing();
    setupNetworkTools();
    setupVault();
    setupDevices();
    setupDiscovery();
    setupHelp();
    setupLanguageMenu();
    rememberMenuTexts();
}

MainWindow::~MainWindow() = default;

QMenu *MainWindow::menu(Menu which) const
{
    return m_menus[int(which)];
}

int MainWindow::elementCount() const
{
    return m_tables->elementCount();
}

void MainWindow::createMenus()
{
    const QString titles[6] = {tr("Soubor"), tr("Úpravy"),   tr("Zobrazení"),
                               tr("Hledat"), tr("Nástroje"), tr("Nápověda")};
    for (int i = 0; i < 6; ++i)
        m_menus[i] = menuBar()->addMenu(titles[i]);

    QMenu *file = menu(Menu::File);
    QAction *newMap = file->addAction(tr("Nový"), m_fileCommands, &MapFileCommands::newMap);
    newMap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction *open = file->addAction(tr("Otevřít"), m_fileCommands, &MapFileCommands::openMap);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *save = file->addAction(tr("Uložit"), m_fileCommands, &MapFileCommands::save);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    file->addAction(tr("Uložit jako"), m_fileCommands, &MapFileCommands::saveAs);
    file->addSeparator();
    QAction *quit = file->addAction(tr("Ukončit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("MenuItem6"));
    createMapMenus();
}

void MainWindow::createMapMenus()
{
    QAction *undo = menu(Menu::Edit)->addAction(tr("Vrátit zpět"), m_mapView, &MapView::undo);
    undo->setObjectName(QStringLiteral("MenuItem36"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(m_journal->canUndo());
    connect(m_journal, &UndoJournal::canUndoChanged, undo, &QAction::setEnabled);

    QMenu *view = menu(Menu::View);
    view->addAction(tr("Zoom +"), m_mapView, &MapView::zoomIn)->setObjectName(QStringLiteral("Button2"));
    view->addAction(tr("Zoom -"), m_mapView, &MapView::zoomOut)->setObjectName(QStringLiteral("Button1"));
    view->addAction(tr("Přizpůsobit oknu"), m_mapView, &MapView::fitToWindow)->setObjectName(QStringLiteral("FitToWindow"));
    view->addSeparator();
    const auto addSwitch = [this, view](const QString &caption, const char *name, bool *flag,
                                        void (MapView::*apply)(bool)) {
        QAction *item = view->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, [flag](bool on) { *flag = on; });
        connect(item, &QAction::toggled, m_mapView, apply);
        return item;
    };
    m_viewSwitches[0] = addSwitch(tr("Rastr"), "MenuItem19", &m_view.showRaster, &MapView::setShowRaster);
    m_viewSwitches[1] = addSwitch(tr("Hostname"), "MenuItem21", &m_view.showHostnames, &MapView::setShowHostnames);
    m_viewSwitches[2] = addSwitch(tr("IP"), "MenuItem26", &m_view.showIps, &MapView::setShowIPs);
    m_viewSwitches[3] = addSwitch(tr("Lišta prvků"), "MenuItem32", &m_view.showPalette, &MapView::setPaletteShown);
    m_viewSwitches[4] =
        addSwitch(tr("Rozhraní"), "ShowInterfaces", &m_view.showInterfaces, &MapView::setShowInterfaces);
    // The interface names belong with the captions, above the palette switch.
    view->insertAction(m_viewSwitches[3], m_viewSwitches[4]);
}

void MainWindow::applyViewSettings()
{
    m_mapView->setLanguage(m_view.language);
    m_mapView->setZoom(m_view.zoom);
    const bool flags[5] = {m_view.showRaster, m_view.showHostnames, m_view.showIps, m_view.showPalette,
                           m_view.showInterfaces};
    for (int i = 0; i < 5; ++i) {
        const QSignalBlocker blocker(m_viewSwitches[i]);
        m_viewSwitches[i]->setChecked(flags[i]);
    }
    m_mapView->setShowRaster(m_view.showRaster);
    m_mapView->setShowHostnames(m_view.showHostnames);
    m_mapView->setShowIPs(m_view.showIps);
    m_mapView->setShowInterfaces(m_view.showInterfaces);
    m_mapView->setPaletteShown(m_view.showPalette);
}

void MainWindow::refreshMenuVisibility()
{
    for (QMenu *m : m_menus)
        m->menuAction()->setVisible(!m->isEmpty());
}

void MainWindow::createStatusBar()
{
    const int widths[4] = {120, 120, 200, 50};
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(23);
    for (int i = 0; i < 4; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_statusPanels[i]->setFixedWidth(widths[i]);
        m_statusPanels[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(m_statusPanels[i]);
    }
}

void MainWindow::setZoomStatusText(const QString &text)
{
    m_zoomStatusText = text;
}

void MainWindow::setPingStatusText(const QString &text)
{
    m_pingStatusText = text;
}

void MainWindow::setPositionStatusText(const QString &text)
{
    m_statusPanels[1]->setText(text);
}

void MainWindow::updateStatusBar()
{
    m_statusPanels[0]->setText(m_zoomStatusText);
    m_statusPanels[2]->setText(m_pingStatusText);
}

QString MainWindow::runFolder() const
{
    return m_runFolder->path();
}

bool MainWindow::startUp(const QString &mapArgument)
{
    QString error;
    if (!m_portable)
        QDir().mkpath(QFileInfo(m_settings->path()).path());
    // The tables of a run that ended without closing are read before this run's tables replace them.
    QList<Element> leftElements;
    QList<Link> leftLinks;
    bool ready = m_runFolder->claim(m_dataDir);
    if (ready && m_runFolder->leftByEndedRun())
        MapTables::readLeftBehind(m_runFolder->path(), leftElements, leftLinks);
    ready = ready && m_tables->create(m_runFolder->path(), &error);
    if (!ready) {
        m_folderNotWritable = true;
        m_prompts->message(
            this,
            m_portable
                ? tr("Adresář kde je umístěn program musí být zapisovatelný.")
                : tr("Složku „%1“ pro pracovní tabulky nelze vytvořit.").arg(QDir::toNativeSeparators(m_dataDir)));
        close();
        return false;
    }
    QDir::setCurrent(m_programDir);
    readSettings();
    applyViewSettings();
    switchLanguage(m_view.language);
    setZoomStatusText(zoomStatusText(m_view.zoom));
    updateStatusBar();
    refreshMenuVisibility();
    // A restored map is the one shown; the file named on the command line is still on disk. A map that was saved
    // (or opened) and not changed since is in its file already: there is nothing to ask about.
    const SavedDocument left = m_runFolder->leftDocument();
    const bool unsaved = !leftElements.isEmpty() && !isSavedAsIs(left, leftElements, leftLinks);
    const bool recovered = unsaved && offerRecovery(leftElements, leftLinks, left);
    if (!recovered && !mapArgument.isEmpty())
        m_fileCommands->openAtStart(mapArgument);
    return true;
}

bool MainWindow::offerRecovery(const QList<Element> &elements, const QList<Link> &links, const SavedDocument &left)
{
    // The question belongs over the window it is about, not on an empty screen; a reflexive Enter keeps the map.
    if (!isVisible())
        showAtStart();
    if (!m_prompts->confirmDefaultYes(this, QStringLiteral("Velmora2"),
                                      tr("Obnovit neuloženou mapu z předchozího spuštění?")))
        return false;
    QString error;
    if (!m_tables->replaceAll(elements, links, &error)) {
        m_tables->clear();
        m_prompts->message(this, tr("Mapu nelze obnovit: %1").arg(error));
        return false;
    }
    m_document->startRecoveredMap(left);
    m_journal->clear();
    m_mapView->canvas()->clearSelection();
    m_mapView->redrawMap();
    return true;
}

void MainWindow::readSettings()
{
    using namespace SettingKeys;
    m_view.zoom = qBound(0.3, m_settings->readFloat(Zoom), 2.0);
    m_startMaximized = m_settings->readBool(Max);
    QRect bounds = keptOnScreen(QRect(m_settings->readInt(Left), m_settings->readInt(Top), m_settings->readInt(Width),
                                      m_settings->readInt(Height)),
                                minimumSize());
    if (m_startMaximized)
        bounds = normalBoundsBehindMaximized(bounds, minimumSize());
    resize(bounds.size());
    move(bounds.topLeft());
    m_view.showRaster = m_settings->readBool(Rastr);
    m_view.showHostnames = m_settings->readBool(Hostname);
    m_view.showIps = m_settings->readBool(ShowIp);
    m_view.showPalette = m_settings->readBool(ListaPrvku);
    m_view.showInterfaces = m_settings->readBool(Rozhrani);
    m_view.language =
        m_settings->readText(Language) == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("cz");
}

void MainWindow::showAtStart()
{
    if (m_startMaximized)
        showMaximized();
    else
        show();
}

void MainWindow::writeSettings()
{
    using namespace SettingKeys;
    Settings::Writer writer(*m_settings);
    m_view.zoom = roundZoomSetting(m_view.zoom);
    writer.setText(Zoom, formatZoomSetting(m_view.zoom));
    // The same bounds that start-up applies with move() and resize(): frame position, client size. A maximised
    // window keeps the normal size it goes back to, so the next start can un-maximise to it.
    QRect normal = geometry();
    QPoint framePosition = pos();
    if (isMaximized() || isFullScreen()) {
        normal = normalGeometry();
        framePosition = normal.topLeft() - (geometry().topLeft() - pos());
    }
    writer.setInt(Width, normal.width());
    writer.setInt(Height, normal.height());
    writer.setInt(Left, framePosition.x());
    writer.setInt(Top, framePosition.y());
    writer.setBool(Rastr, m_view.showRaster);
    writer.setBool(Hostname, m_view.showHostnames);
    writer.setBool(ShowIp, m_view.showIps);
    writer.setBool(ListaPrvku, m_view.showPalette);
    writer.setBool(Rozhrani, m_view.showInterfaces);
    writer.setText(Language, m_view.language);
    writer.setBool(Max, isMaximized());
    if (!writer.commit())
        m_prompts->message(this, tr("Adresář kde je umístěn program musí být zapisovatelný."));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Runs once even if the window is asked to close again meanwhile; "Zrušit" or a failed save keeps it open.
    if (m_folderNotWritable || m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    if (!m_fileCommands->askToSaveChanges()) {
        m_closing = false;
        event->ignore();
        return;
    }
    writeSettings();
    m_tables->close();
    // Nothing of this run is left to recover.
    m_runFolder->release();
    event->accept();
}

} // namespace velmora
