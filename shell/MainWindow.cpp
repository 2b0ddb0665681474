#include "shell/MainWindow.h"

#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/MapFileCommands.h"
#include "shell/Settings.h"
#include "shell/UserPrompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>

namespace velmora {

namespace {
constexpr int MinimumWidth = 1247;
constexpr int MinimumHeight = 777;
} // namespace

QString zoomStatusText(double zoom)
{
    return QStringLiteral("Zoom: ") + QLocale::system().toString(zoom * 100.0, 'g', 15) + u'%';
}

MainWindow::MainWindow(const QString &programDir, UserPrompts *prompts, QWidget *parent)
    : QMainWindow(parent)
    , m_programDir(programDir)
    , m_ownPrompts(prompts ? nullptr : std::make_unique<UserPrompts>())
    , m_prompts(prompts ? prompts : m_ownPrompts.get())
    , m_settings(std::make_unique<Settings>(QDir(programDir).filePath(QStringLiteral("settings.ini"))))
    , m_tables(new MapTables(this))
    , m_document(new DocumentState(this))
    , m_fileCommands(new MapFileCommands(m_tables, m_document, m_prompts, this))
{
    setWindowTitle(m_document->title());
    setMinimumSize(MinimumWidth, MinimumHeight);
    setWindowIcon(QIcon(QDir(programDir).filePath(QStringLiteral("img/app.png"))));
    auto *canvasPlaceholder = new QWidget(this);
    canvasPlaceholder->setObjectName(QStringLiteral("Image99"));
    canvasPlaceholder->setAutoFillBackground(true);
    canvasPlaceholder->setPalette(QPalette(Qt::white));
    setCentralWidget(canvasPlaceholder);

    connect(m_document, &DocumentState::titleChanged, this, &QWidget::setWindowTitle);
    createMenus();
    createStatusBar();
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
    const QString titles[6] = {tr("Soubor"), tr("Úpravy"), tr("Zobrazení"), tr("Hledat"), tr("Nástroje"),
                               tr("Nápověda")};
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

bool MainWindow::startUp(const QString &mapArgument)
{
    QString error;
    if (!m_tables->create(QDir(m_programDir).filePath(QStringLiteral("Data")), &error)) {
        m_folderNotWritable = true;
        m_prompts->message(this, tr("Adresář kde je umístěn program musí být zapisovatelný."));
        close();
        return false;
    }
    QDir::setCurrent(m_programDir);
    readSettings();
    setZoomStatusText(zoomStatusText(m_view.zoom));
    updateStatusBar();
    if (!mapArgument.isEmpty())
        m_fileCommands->openAtStart(mapArgument);
    refreshMenuVisibility();
    return true;
}

void MainWindow::readSettings()
{
    using namespace SettingKeys;
    m_view.zoom = qBound(0.3, m_settings->readFloat(Zoom), 2.0);
    resize(m_settings->readInt(Width), m_settings->readInt(Height));
    move(m_settings->readInt(Left), m_settings->readInt(Top));
    m_view.showRaster = m_settings->readBool(Rastr);
    m_view.showHostnames = m_settings->readBool(Hostname);
    m_view.showIps = m_settings->readBool(ShowIp);
    m_view.showPalette = m_settings->readBool(ListaPrvku);
    m_view.language = m_settings->readText(Language) == QLatin1String("en") ? QStringLiteral("en")
                                                                             : QStringLiteral("cz");
    m_startMaximized = m_settings->readBool(Max);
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
    // The same bounds that start-up applies with move() and resize(): frame position, client size.
    writer.setInt(Width, width());
    writer.setInt(Height, height());
    writer.setInt(Left, x());
    writer.setInt(Top, y());
    writer.setBool(Rastr, m_view.showRaster);
    writer.setBool(Hostname, m_view.showHostnames);
    writer.setBool(ShowIp, m_view.showIps);
    writer.setBool(ListaPrvku, m_view.showPalette);
    writer.setText(Language, m_view.language);
    writer.setBool(Max, isMaximized());
    if (!writer.commit())
        m_prompts->message(this, tr("Adresář kde je umístěn program musí být zapisovatelný."));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closing cannot be cancelled, and runs once even if the window is asked to close again meanwhile.
    if (m_folderNotWritable || m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    m_fileCommands->askToSaveChanges();
    writeSettings();
    m_tables->close();
    event->accept();
}

} // namespace velmora
