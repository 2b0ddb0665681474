#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace velmora {

class DocumentState;
class MapTables;
class UserPrompts;

// The "Soubor" commands "Nový", "Otevřít", "Uložit", "Uložit jako" and the save question shared with closing.
class MapFileCommands : public QObject
{
    Q_OBJECT
public:
    MapFileCommands(MapTables *tables, DocumentState *document, UserPrompts *prompts, QWidget *window);

    static QString openFilter();
    static QString saveFilter();

    void newMap();
    void openMap();
    // True when the map was written; a cancelled dialog or a failed write has been reported.
    bool save();
    bool saveAs();
    // Asks "Chcete uložit změny?" when there are unsaved changes. True when the command may go on: nothing was
    // unsaved, the answer was "Ne", or it was "Ano" and the map has been saved. "Zrušit", a cancelled save dialog
    // and a failed save stop it, with the map and its changes kept.
    bool askToSaveChanges();
    // Opens a map named at start. A missing file is reported and its name kept so that "Uložit" creates it; a file
    // that cannot be read is reported and leaves the empty untitled map.
    void openAtStart(const QString &path);

Q_SIGNALS:
    // The map was emptied or replaced: the view goes back to 100 % and the top-left corner, the selection and the
    // undo journal are cleared, and everything is drawn anew.
    void mapReplaced();
    // The map named at start was loaded: as mapReplaced(), but the view keeps the zoom of the settings.
    void mapOpenedAtStart();

private:
    bool writeMap(const QString &path);
    bool loadMap(const QString &path);

    MapTables *m_tables;
    DocumentState *m_document;
    UserPrompts *m_prompts;
    QWidget *m_window;
};

} // namespace velmora
