#include "shell/MapFileCommands.h"

#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/UserPrompts.h"

#include <QFileInfo>
#include <QWidget>

namespace velmora {

MapFileCommands::MapFileCommands(MapTables *tables, DocumentState *document, UserPrompts *prompts, QWidget *window)
    : QObject(window), m_tables(tables), m_document(document), m_prompts(prompts), m_window(window)
{
}

QString MapFileCommands::openFilter()
{
    return tr("All kavix (*.kavix *.csv);;Kavix (*.kavix);;CSV files (*.csv)");
}

QString MapFileCommands::saveFilter()
{
    return tr("Kavix (*.kavix);;CSV files (*.csv)");
}

bool MapFileCommands::writeMap(const QString &path)
{
    QString error;
    if (saveMapFile(*m_tables, path, &error))
        return true;
    m_prompts->message(m_window, error);
    return false;
}

bool MapFileCommands::askToSaveChanges()
{
    if (!m_document->isModified())
        return true;
    switch (m_prompts->askSaveChanges(m_window)) {
    case UserPrompts::SaveChoice::Save:
        return save();
    case UserPrompts::SaveChoice::Discard:
        return true;
    case UserPrompts::SaveChoice::Cancel:
        break;
    }
    return false;
}

void MapFileCommands::newMap()
{
    if (!askToSaveChanges())
        return;
    m_tables->clear();
    m_document->startNewMap();
    Q_EMIT mapReplaced();
}

void MapFileCommands::openMap()
{
    if (!askToSaveChanges())
        return;
    const QString path = m_prompts->openFileName(m_window, openFilter());
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return;
    }
    if (loadMap(path))
        Q_EMIT mapReplaced();
}

void MapFileCommands::openAtStart(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        m_document->setCurrentFileName(path);
        m_prompts->message(m_window, tr("Soubor nelze otevřít."));
        return;
    }
    if (loadMap(path))
        Q_EMIT mapOpenedAtStart();
}

bool MapFileCommands::loadMap(const QString &path)
{
    // A file that cannot be read whole changes nothing: map, file name, title, changes, journal and view stay.
    const MapLoadResult result = loadMapFile(*m_tables, path);
    if (!result.ok()) {
        m_prompts->message(m_window, result.message);
        return false;
    }
    m_document->setFile(path);
    return true;
}

bool MapFileCommands::save()
{
    if (m_document->currentFileName() == DocumentState::NoFile)
        return saveAs();
    const QString path = m_document->currentFileName();
    if (!writeMap(path))
        return false;
    m_document->setFile(path);
    return true;
}

bool MapFileCommands::saveAs()
{
    const QString path = m_prompts->saveFileName(m_window, saveFilter());
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return false;
    }
    if (!writeMap(path))
        return false;
    m_document->setFile(path);
    return true;
}

} // namespace velmora
