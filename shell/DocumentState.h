#pragma once

#include "app/SavedDocument.h"
#include "model/MapRecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace velmora {

// True when these records are exactly the map that was saved and the file still holds it unchanged: a run that
// ended with them in its tables left nothing unsaved.
bool isSavedAsIs(const SavedDocument &saved, const QList<Element> &elements, const QList<Link> &links);

// Which file the map belongs to, whether it has unsaved changes, and the window title that follows from both.
class DocumentState : public QObject
{
    Q_OBJECT
public:
    static inline const QString NoFile = QStringLiteral("x");

    explicit DocumentState(QObject *parent = nullptr);

    QString currentFileName() const { return m_currentFileName; }
    bool isModified() const { return m_modified; }
    QString title() const;
    // The file as it was when last opened or saved, to compare with before writing over it.
    const FileFingerprint &fileFingerprint() const { return m_saved.file; }
    // What a run that ends without closing leaves for the next start to judge its tables by. While the tables are
    // being replaced it is empty, so that a new map is never paired with the old file.
    SavedDocument savedDocument() const;

    // Every edit of the map calls this; the first one after a clean state appends "*" to the title.
    void markModified();
    void clearModified();
    // The map was opened from or saved to path: the title names the file, nothing is unsaved.
    void setFile(const QString &path);
    void setFile(const QString &path, const FileFingerprint &file, const QByteArray &mapDigest);
    // Remembers a path without touching the title (a map file named at start that does not exist yet).
    void setCurrentFileName(const QString &path);
    void startNewMap();
    // The map came back from the tables of a run that ended without closing, not yet saved. It keeps the file it
    // had then, with the file as it was then, so that "Uložit" notices a change made meanwhile.
    void startRecoveredMap(const SavedDocument &left = {});
    // The tables are about to take another map; ended by setFile() or, when that failed, endReplacingMap().
    void beginReplacingMap();
    void endReplacingMap();
    // The language changed: an untitled map's title follows it.
    void retranslate();

Q_SIGNALS:
    void titleChanged(const QString &title);
    // savedDocument() changed.
    void savedDocumentChanged();

private:
    void emitTitle();

    QString m_currentFileName = NoFile;
    QString m_baseTitle = QStringLiteral("Velmora2");
    bool m_modified = false;
    bool m_starShown = false;
    bool m_replacing = false;
    SavedDocument m_saved;
    const char *m_untitledSource = nullptr; // source text of an untitled map's title
};

} // namespace velmora
