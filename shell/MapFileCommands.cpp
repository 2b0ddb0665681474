/*
 * Implements the map's new, open and save commands over the shared tables and document state,
 * asking the user through UserPrompts. Opening goes through loadMap, which refuses anything but a
 * regular file and undoes beginReplacingMap when loading fails. Saving goes through
 * refusedAsNoFile and writeMap, which records the path, fingerprint and digest in the document.
 * newMap and openMap first call askToSaveChanges and emit mapReplaced only once the tables really
 * changed.
 */
#include "shell/MapFileCommands.h"

#include "app/FileIdentity.h"
#include "app/UserPrompts.h"
#include "model/MapFile.h"
#include "model/MapTables.h"
#include "shell/DocumentState.h"

#include <QDir>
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
    QByteArray digest;
    if (!saveMapFile(*m_tables, path, &error, &digest)) {
        m_prompts->message(m_window, error);
        return false;
    }
    // The fingerprint recorded here is what save() later compares with the file on disk to notice
    // writes by others.
    m_document->setFile(path, FileFingerprint::of(path), digest);
    return true;
}

bool MapFileCommands::refusedAsNoFile(const QString &path, bool *savedElsewhere)
{
    const QString reason = notRegularFileReason(path);
    if (reason.isEmpty())
        return false;
    const QString text =
        tr("Mapu nelze uložit do souboru „%1“: %2. Uložit ji jinam?").arg(QDir::toNativeSeparators(path), reason);
    *savedElsewhere = m_prompts->offerSaveAs(m_window, text) && saveAs();
    return true;
}

QByteArray MapFileCommands::currentMapDigest() const
{
    QList<Element> elements;
    QList<Link> links;
    // A table that cannot be read gives an empty digest.
    return m_tables->readMap(elements, links) ? mapDigest(elements, links) : QByteArray();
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
    // An empty name from the dialog loads nothing and emits no signal, so the current map stays.
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return;
    }
    if (loadMap(path))
        Q_EMIT mapReplaced();
}

void MapFileCommands::openAtStart(const QString &path)
{
    // Only a name that nothing answers to yet is kept, so that "Uložit" creates the file; anything else that
    // cannot be read leaves the map untitled.
    if (!pathIsTaken(path)) {
        // Example: a name that nothing answers to yet becomes the current file name while the
        // tables stay as they were; mapOpenedAtStart is not emitted.
        m_document->setCurrentFileName(path);
        m_prompts->message(
            m_window,
            tr("Mapu ze souboru „%1“ nelze otevřít: %2.").arg(QDir::toNativeSeparators(path), missingFileReason(path)));
        return;
    }
    if (loadMap(path))
        Q_EMIT mapOpenedAtStart();
}

bool MapFileCommands::loadMap(const QString &path)
{
    if (const QString reason = notRegularFileReason(path); !reason.isEmpty()) {
        m_prompts->message(m_window,
                           tr("Mapu ze souboru „%1“ nelze otevřít: %2.").arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    // A file that cannot be read whole changes nothing: map, file name, title, changes, journal and view stay.
    m_document->beginReplacingMap();
    const MapLoadResult result = loadMapFile(*m_tables, path);
    if (!result.ok()) {
        m_document->endReplacingMap();
        m_prompts->message(m_window, result.message);
        return false;
    }
    // The digest is computed from the tables as loaded, not from the file's bytes.
    m_document->setFile(path, FileFingerprint::of(path), currentMapDigest());
    return true;
}

bool MapFileCommands::save()
{
    // An untitled map has no file to write over, so "Uložit" becomes "Uložit jako".
    if (m_document->currentFileName() == DocumentState::NoFile)
        return saveAs();
    const QString path = m_document->currentFileName();
    bool savedElsewhere = false;
    if (refusedAsNoFile(path, &savedElsewhere))
        return savedElsewhere;
    // Another program (or another window) may have written the file since it was opened or saved here.
    const FileFingerprint now = FileFingerprint::of(path);
    // A file that no longer exists (exists false) is written without asking, as is one whose
    // fingerprint still matches.
    if (now.exists && now != m_document->fileFingerprint()) {
        switch (m_prompts->askReplaceChangedFile(m_window, QDir::toNativeSeparators(path))) {
        case UserPrompts::ReplaceChoice::Replace:
            break;
        case UserPrompts::ReplaceChoice::SaveAs:
            return saveAs();
        case UserPrompts::ReplaceChoice::Cancel:
            return false;
        }
    }
    return writeMap(path);
}

bool MapFileCommands::saveAs()
{
    const QString path = m_prompts->saveFileName(m_window, saveFilter());
    if (path.isEmpty()) {
        m_prompts->message(m_window, tr("Nebyl vybrán žádný soubor."));
        return false;
    }
    bool savedElsewhere = false;
    if (refusedAsNoFile(path, &savedElsewhere))
        return savedElsewhere;
    // Only a path that notRegularFileReason has no objection to reaches the write.
    return writeMap(path);
}

} // namespace velmora
