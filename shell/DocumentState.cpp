/*
 * Tracks which file the map belongs to, whether it has unsaved changes and the window title built
 * from both. It emits titleChanged whenever the star or the base title changes, and
 * savedDocumentChanged whenever the snapshot that savedDocument() reports changes. setFile,
 * startNewMap and startRecoveredMap each reset the title and that snapshot. beginReplacingMap
 * hides the snapshot until setFile or endReplacingMap lifts it. isSavedAsIs compares a snapshot
 * with the current records and with the file on disk.
 */
#include "shell/DocumentState.h"

#include "model/MapFile.h"

#include <QFileInfo>

namespace velmora {

bool isSavedAsIs(const SavedDocument &saved, const QList<Element> &elements, const QList<Link> &links)
{
    // All five conditions must hold, so an empty digest means the records are never judged saved
    // as is.
    return !saved.path.isEmpty() && !saved.mapDigest.isEmpty() && saved.file.exists &&
           saved.mapDigest == mapDigest(elements, links) && FileFingerprint::of(saved.path) == saved.file;
}

DocumentState::DocumentState(QObject *parent) : QObject(parent) {}

QString DocumentState::title() const
{
    return m_starShown ? m_baseTitle + u'*' : m_baseTitle;
}

SavedDocument DocumentState::savedDocument() const
{
    return m_replacing ? SavedDocument() : m_saved;
}

void DocumentState::markModified()
{
    // Only the first edit after a clean state emits a title; later edits return here.
    if (m_modified)
        return;
    m_modified = true;
    m_starShown = true;
    emitTitle();
}

void DocumentState::clearModified()
{
    m_modified = false;
    m_starShown = false;
    emitTitle();
}

void DocumentState::setFile(const QString &path)
{
    setFile(path, FileFingerprint::of(path), QByteArray());
}

void DocumentState::setFile(const QString &path, const FileFingerprint &file, const QByteArray &mapDigest)
{
    m_currentFileName = path;
    m_untitledSource = nullptr;
    m_baseTitle = QStringLiteral("Velmora2 - ") + QFileInfo(path).fileName();
    m_replacing = false;
    m_saved = {path, file, mapDigest};
    Q_EMIT savedDocumentChanged();
    clearModified();
}

void DocumentState::setCurrentFileName(const QString &path)
{
    m_currentFileName = path;
    m_saved = {path, FileFingerprint::of(path), QByteArray()};
    Q_EMIT savedDocumentChanged();
}

void DocumentState::startNewMap()
{
    m_currentFileName = NoFile;
    m_untitledSource = QT_TR_NOOP("Velmora2 - nová mapa");
    // The untranslated source is kept so that retranslate() can translate the title again.
    m_baseTitle = tr(m_untitledSource);
    m_saved = {};
    Q_EMIT savedDocumentChanged();
    clearModified();
}

void DocumentState::startRecoveredMap(const SavedDocument &left)
{
    if (left.path.isEmpty()) {
        m_currentFileName = NoFile;
        m_untitledSource = QT_TR_NOOP("Velmora2 - obnovená mapa");
        m_baseTitle = tr(m_untitledSource);
        m_saved = {};
    } else {
        m_currentFileName = left.path;
        m_untitledSource = nullptr;
        m_baseTitle = QStringLiteral("Velmora2 - ") + QFileInfo(left.path).fileName();
        // The file is judged as it was then; the map is not the saved one any more.
        m_saved = {left.path, left.file, QByteArray()};
    }
    m_replacing = false;
    Q_EMIT savedDocumentChanged();
    // Clearing the flag first gets markModified past its early return, so a recovered map always
    // shows "*".
    m_modified = false;
    markModified();
}

void DocumentState::beginReplacingMap()
{
    m_replacing = true;
    Q_EMIT savedDocumentChanged();
}

void DocumentState::endReplacingMap()
{
    if (!m_replacing)
        return;
    m_replacing = false;
    Q_EMIT savedDocumentChanged();
}

void DocumentState::retranslate()
{
    // A title that names a file has no source text and stays as it is.
    if (!m_untitledSource)
        return;
    m_baseTitle = tr(m_untitledSource);
    emitTitle();
}

void DocumentState::emitTitle()
{
    Q_EMIT titleChanged(title());
}

} // namespace velmora
