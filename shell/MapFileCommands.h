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
    void save();
    void saveAs();
    // Asks "Chcete uložit změny?" when there are unsaved changes and saves on "Ano"; the caller goes on either way.
    void askToSaveChanges();
    // Opens a map named at start; a missing file is reported and its name kept so that "Uložit" creates it.
    void openAtStart(const QString &path);

Q_SIGNALS:
    // The map was emptied or replaced: the view goes back to 100 % and the top-left corner, the selection and the
    // undo journal are cleared, and everything is drawn anew.
    void mapReplaced();

private:
    bool writeMap(const QString &path);
    void loadMap(const QString &path);

    MapTables *m_tables;
    DocumentState *m_document;
    UserPrompts *m_prompts;
    QWidget *m_window;
};

} // namespace velmora
