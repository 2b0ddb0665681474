#include "shell/MapFileCommands.h"

#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"
#include "shell/UserPrompts.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace velmora {

MapFileCommands::MapFileCommands(MapTables *tables, DocumentState *document, UserPrompts *prompts, QWidget *window)
    : QObject(window)
    , m_tables(tables)
    , m_document(document)
    , m_prompts(prompts)
    , m_window(window)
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
    m_prompts->message(m_window, tr("Mapu nelze uložit do souboru %1: %2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

void MapFileCommands::askToSaveChanges()
{
    if (!m_document->isModified())
        return;
    if (m_prompts->confirm(m_window, tr("Uložit"), tr("Chcete uložit změny?")))
        save();
}

void MapFileCommands::newMap()
{
    askToSaveChanges();
    m_tables->clear();
    m_document->startNewMap();
    Q_EMIT mapReplaced();
}

void MapFileCommands::openMap()
{
    askToSaveChanges();
    const QString path = m_prompts->openFileName(m_window, openFilter());
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_prompts->message(m_window, tr("Soubor nelze otevřít."));
        return;
    }
    loadMap(path);
}

void MapFileCommands::openAtStart(const QString &path)
{
    m_document->setCurrentFileName(path);
    if (!QFileInfo(path).isFile()) {
        m_prompts->message(m_window, tr("Soubor nelze otevřít."));
        return;
    }
    loadMap(path);
}

void MapFileCommands::loadMap(const QString &path)
{
    const MapLoadResult result = loadMapFile(*m_tables, path);
    if (result.tablesReplaced()) {
        m_document->setFile(path);
        Q_EMIT mapReplaced();
    }
    if (!result.ok())
        m_prompts->message(m_window, result.message);
}

void MapFileCommands::save()
{
    if (m_document->currentFileName() == DocumentState::NoFile) {
        saveAs();
        return;
    }
    const QString path = m_document->currentFileName();
    if (writeMap(path))
        m_document->setFile(path);
}

void MapFileCommands::saveAs()
{
    const QString path = m_prompts->saveFileName(m_window, saveFilter());
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return;
    }
    if (writeMap(path))
        m_document->setFile(path);
}

} // namespace velmora
