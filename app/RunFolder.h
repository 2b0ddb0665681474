#pragma once

#include "app/SavedDocument.h"

#include <QString>

#include <memory>

class QLockFile;

namespace velmora {

// The folder of this run's working tables, held by a lock for the whole run. The first run uses the data
// folder itself (the layout of a single instance is unchanged); a run that starts while others live takes
// "run-2", "run-3", ... below it, so two instances never share tables.
class RunFolder
{
public:
    RunFolder();
    ~RunFolder(); // releases the lock
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    // Locks the first folder that no living run holds. False when the folders cannot be made or locked.
    bool claim(const QString &dataDir);
    QString path() const { return m_path; }
    // The folder's lock was left behind by a run that ended without closing: its tables may hold unsaved work.
    bool leftByEndedRun() const { return m_leftByEndedRun; }
    // Gives the lock up: the run has closed normally and left nothing to recover.
    void release();

    // The file this run's map was last opened from or saved to, kept beside the tables so that the next start can
    // tell whether an ended run left anything unsaved. Written at once; nothing happens before claim().
    void writeSavedDocument(const SavedDocument &document);
    // What the ended run whose folder claim() took over had written (empty when it had no file or wrote nothing).
    // claim() removes the ended run's record, so this run never inherits it.
    const SavedDocument &leftDocument() const { return m_leftDocument; }

    static QString lockFileName();
    static QString documentFileName();

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    bool m_leftByEndedRun = false;
    SavedDocument m_leftDocument;
};

} // namespace velmora
