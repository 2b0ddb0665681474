#pragma once

#include "dialogs/LinkEditorToggle.h"
#include "model/MapRecords.h"

#include <QMainWindow>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace velmora {

class DocumentState;
class ElementDialog;
class PictureExportCommand;
class SearchDialog;
class IcmpProber;
class LanguageCatalogue;
class MapFileCommands;
class MapTables;
class MapView;
class NetworkToolSet;
class PasswordManagerDialog;
class PingEventsWindow;
class PingHistory;
class PingHistoryWindow;
class ReachNotifier;
struct CredentialSource;
struct ProgramPaths;
class RangePingDialog;
class RunFolder;
struct SavedDocument;
class Settings;
class UndoJournal;
class UpdateCheck;
class UserPrompts;

// The view switches and language that "settings.ini" keeps between runs.
struct ViewSettings
{
    double zoom = 1.0;
    bool showRaster = false;
    bool showHostnames = true;
    bool showIps = true;
    bool showPalette = true;
    bool showInterfaces = false;
    QString language = QStringLiteral("cz");
};

// The main window: menus, status bar, start-up and closing; the map's tables, its file and the features hang off it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum class Menu { File, Edit, View, Search, Tools, Help };

    // prompts may be replaced by tests; the window does not take ownership of a given one.
    explicit MainWindow(const QString &programDir, UserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    explicit MainWindow(const ProgramPaths &paths, UserPrompts *prompts = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Creates the tables, reads the settings and opens the map named on the command line (may be empty).
    // False when the program folder is not writable: the message has been shown and the program should end.
    bool startUp(const QString &mapArgument);
    // Shows the window, maximised when the settings say so.
    void showAtStart();

    QString programDir() const { return m_programDir; }
    // Where settings.ini and this run's working tables are (ProgramPaths, RunFolder).
    QString dataDir() const { return m_dataDir; }
    QString runFolder() const;
    MapTables *tables() const { return m_tables; }
    DocumentState *document() const { return m_document; }
    UserPrompts *prompts() const { return m_prompts; }
    MapFileCommands *fileCommands() const { return m_fileCommands; }
    MapView *mapView() const { return m_mapView; }
    UndoJournal *undoJournal() const { return m_journal; }
    QMenu *menu(Menu which) const;
    // PopupMenu1: the context menu of element pictures, and the element it was last opened for.
    QMenu *elementMenu() const { return m_elementMenu; }
    QString contextElementName() const { return m_contextElementName; }
    void setContextElementName(const QString &jmeno) { m_contextElementName = jmeno; }
    Settings *settings() const { return m_settings.get(); }
    const ViewSettings &viewSettings() const { return m_view; }
    int elementCount() const;

    void setZoomStatusText(const QString &text);
    void setPositionStatusText(const QString &text);
    void setPingStatusText(const QString &text);
    void updateStatusBar();

    // The editing windows, created once and reused.
    ElementDialog *elementDialog() const { return m_elementDialog; }
    SearchDialog *searchDialog() const { return m_searchDialog; }
    PictureExportCommand *pictureExport() const { return m_pictureExport; }
    // Network tools (MainWindowNetwork.cpp), made on first use over one ICMP prober; tests may give their own
    // prober before that (not owned).
    void setIcmpProber(IcmpProber *prober) { m_givenProber = prober; }
    NetworkToolSet *networkTools();
    RangePingDialog *rangePingDialog();
    // Nonstop ping's history, outage log, notifications and their windows (MainWindowMonitor.cpp); the history
    // file is opened on first use.
    PingHistory *pingHistory();
    ReachNotifier *reachNotifier() const { return m_reachNotifier; }
    PingEventsWindow *pingEventsWindow();
    PingHistoryWindow *pingHistoryWindow();
    // The ping lines of an element's tooltip, "" when nothing is known about it.
    QString pingToolTip(const QString &jmeno);
    // The element dialog's "SSH" button starts the terminal with the text of its IP box.
    void attachElementDialog(ElementDialog *dialog);
    // SshUser and SshPassword ("x" while none is chosen) and UseCredentialsForSsh, set by the password manager.
    QString sshUser() const { return m_sshUser; }
    QString sshPassword() const { return m_sshPassword; }
    void setSshCredentials(const QString &user, const QString &password);
    bool useCredentialsForSsh() const { return m_useCredentialsForSsh; }
    void setUseCredentialsForSsh(bool use) { m_useCredentialsForSsh = use; }
    // The password manager (MainWindowVault.cpp), made on first use and kept; the SSH windows reach it and the
    // chosen credentials through credentialSource().
    PasswordManagerDialog *passwordManager();
    void showPasswordManager(QObject *context, std::function<void()> whenClosed);
    CredentialSource credentialSource();
    // "Nápověda" (MainWindowHelp.cpp).
    UpdateCheck *updateCheck() const { return m_updateCheck; }
    void openOnlineHelp();
    void showAbout();
    // "Jazyk" (MainWindowLanguage.cpp): "cz" or "en", at once in every window; kept in "settings.ini".
    void switchLanguage(const QString &languageCode);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createMenus();
    void createMapMenus();
    // Feature wiring, each in a file of its own: MainWindowEditing.cpp, MainWindowNetwork.cpp, MainWindowVault.cpp.
    void setupEditing();
    void setupNetworkTools();
    void setupMonitor();
    void connectMonitor();
    void applyMonitorSettings();
    void showMonitorStates();
    void setupVault();
    void setupDevices(); // MainWindowDevices.cpp
    void setupDiscovery(); // MainWindowDiscovery.cpp
    void setupHelp();
    void setupLanguageMenu();
    void rememberMenuTexts();
    void retranslateMenus();
    void retranslateStatusBar();
    void linkContextElement();
    void showLinkPending();
    // While route traces run, the status bar names their hosts.
    void showTraceRunning();
    void applyViewSettings();
    void createStatusBar();
    // Asks whether to bring back the map an ended run left in its tables; true when it is shown again.
    bool offerRecovery(const QList<Element> &elements, const QList<Link> &links, const SavedDocument &left);
    void readSettings();
    void writeSettings();
    void refreshMenuVisibility();

    QString m_programDir;
    QString m_dataDir;
    bool m_portable = true;
    std::unique_ptr<RunFolder> m_runFolder;
    std::unique_ptr<UserPrompts> m_ownPrompts;
    UserPrompts *m_prompts;
    std::unique_ptr<Settings> m_settings;
    MapTables *m_tables;
    DocumentState *m_document;
    MapFileCommands *m_fileCommands;
    UndoJournal *m_journal;
    MapView *m_mapView = nullptr;
    QAction *m_viewSwitches[5] = {};
    ViewSettings m_view;
    bool m_startMaximized = true;
    bool m_folderNotWritable = false;
    bool m_closing = false;

    QMenu *m_menus[6] = {};
    QMenu *m_elementMenu = nullptr;
    QString m_contextElementName;
    QLabel *m_statusPanels[4] = {};
    QString m_zoomStatusText;
    QString m_pingStatusText;

    ElementDialog *m_elementDialog = nullptr;
    SearchDialog *m_searchDialog = nullptr;
    PictureExportCommand *m_pictureExport = nullptr;
    LinkPairing m_linkPairing;
    IcmpProber *m_givenProber = nullptr;
    NetworkToolSet *m_networkTools = nullptr;
    RangePingDialog *m_rangePingDialog = nullptr;
    QAction *m_pingNonstopAction = nullptr;
    bool m_networkCommandRunning = false; // a menu command, not Timer1, is starting a tool: refusals are shown
    QSet<QString> m_pingPictureNames;     // elements whose picture a ping has swapped
    QMap<QString, QString> m_tracedHosts; // Jmeno -> address of the traces that run
    PingHistory *m_pingHistory = nullptr;
    bool m_pingHistoryFailed = false; // said once that the history cannot be written
    ReachNotifier *m_reachNotifier = nullptr;
    PingEventsWindow *m_pingEventsWindow = nullptr;
    PingHistoryWindow *m_pingHistoryWindow = nullptr;
    QString m_sshUser = QStringLiteral("x");
    QString m_sshPassword = QStringLiteral("x");
    bool m_useCredentialsForSsh = false;
    PasswordManagerDialog *m_passwordManager = nullptr;
    UpdateCheck *m_updateCheck = nullptr;
    std::unique_ptr<LanguageCatalogue> m_catalogue;
    QAction *m_languageActions[2] = {};
};

// "Zoom: " with the zoom in per cent as a general number (100 % shows as 100) and "%".
QString zoomStatusText(double zoom);

} // namespace velmora
