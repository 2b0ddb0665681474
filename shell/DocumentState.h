#pragma once

#include <QObject>
#include <QString>

namespace velmora {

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

    // Every edit of the map calls this; the first one after a clean state appends "*" to the title.
    void markModified();
    void clearModified();
    // The map was opened from or saved to path: the title names the file, nothing is unsaved.
    void setFile(const QString &path);
    // Remembers a path without touching the title (a map file named at start that does not exist yet).
    void setCurrentFileName(const QString &path);
    void startNewMap();
    // The map came back from the tables of a run that ended without closing: untitled and not yet saved.
    void startRecoveredMap();
    // The language changed: an untitled map's title follows it.
    void retranslate();

Q_SIGNALS:
    void titleChanged(const QString &title);

private:
    void emitTitle();

    QString m_currentFileName = NoFile;
    QString m_baseTitle = QStringLiteral("Velmora2");
    bool m_modified = false;
    bool m_starShown = false;
    const char *m_untitledSource = nullptr; // source text of an untitled map's title
};

} // namespace velmora
