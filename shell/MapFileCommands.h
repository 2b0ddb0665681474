#pragma once

#include <QByteArray>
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
    // True when the map was written; a cancelled dialog or a failed write has been reported. "Uložit" never writes
    // over anything but a regular file, and asks first when the file changed since it was opened or saved here.
    bool save();
    bool saveAs();
    // Asks "Chcete uložit změny?" when there are unsaved changes. True when the command may go on: nothing was
    // unsaved, the answer was "Ne", or it was "Ano" and the map has been saved. "Zrušit", a cancelled save dialog
    // and a failed save stop it, with the map and its changes kept.
    bool askToSaveChanges();
    // Opens a map named at start. A path where nothing is is reported and kept so that "Uložit" creates it; anything
    // that cannot be read (a device, a pipe, a folder, a damaged file) is reported and leaves the map untitled.
    void openAtStart(const QString &path);

Q_SIGNALS:
    // The map was emptied or replaced: the view goes back to 100 % and the top-left corner, the selection and the
    // undo journal are cleared, and everything is drawn anew.
    void mapReplaced();
    // The map named at start was loaded: as mapReplaced(), but the view keeps the zoom of the settings.
    void mapOpenedAtStart();

private:
    // Writes the map to path and makes path the map's file; a failure has been reported.
    bool writeMap(const QString &path);
    // True when path holds something other than a regular file: that was said and "Uložit jako" offered;
    // savedElsewhere tells whether the map was then saved under another name.
    bool refusedAsNoFile(const QString &path, bool *savedElsewhere);
    bool loadMap(const QString &path);

    MapTables *m_tables;
    DocumentState *m_document;
    UserPrompts *m_prompts;
    QWidget *m_window;
};

} // namespace velmora
