/*
 * Installs a release by copying its tree over an installation in two phases. stage walks the
 * source recursively, creates missing folders and copies each file beside its target under the new
 * suffix, refusing links and special files. switchOver renames each old file aside and the new one
 * into place, and deletes the old copies only after every file has switched. Unless switchOver
 * finishes, the Installer's destructor undoes the staged files, switched files and new folders, so
 * any refusal rolls the installation back.
 */
#include "updater/InstallCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

const QString NewSuffix = QStringLiteral(".velmora-new");
const QString OldSuffix = QStringLiteral(".velmora-old");

// errno is read straight after the failed call, before anything else can change it.
bool renamePath(const QString &from, const QString &to, QString *error)
{
    // rename(2) replaces the target in one step and never follows a link at either end.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// One installation being put in place, with what it did so far so that it can be undone.
class Installer
{
public:
    // error must not be null, because refuse writes through it without a check.
    explicit Installer(QString *error) : m_error(error) {}
    ~Installer() { undoIfUnfinished(); }

    bool stage(const QString &source, const QString &destination, bool top);
    bool switchOver();

private:
    // One destination file; hadOld records whether a file was there before staging, and switched
    // whether the new copy has been renamed into place.
    struct Staged
    {
        QString destination;
        bool hadOld = false;
        bool switched = false;
    };
    bool refuse(const QString &text);
    void undoIfUnfinished();

    QString *m_error;
    QList<Staged> m_files;
    QStringList m_newFolders; // in creation order
    bool m_done = false;
};

bool Installer::refuse(const QString &text)
{
    *m_error = text;
    return false;
}

bool Installer::stage(const QString &source, const QString &destination, bool top)
{
    // The listing is not recursive; subfolders are walked by stage calling itself, and Hidden and
    // System include dot files.
    QDirIterator entries(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString name = info.fileName();
        const QString target = destination + u'/' + name;
        const QFileInfo existing(target);
        // A real folder named Data is skipped at every depth, so the installation's copy is never
        // touched; a link of that name is refused below.
        if (info.isDir() && !info.isSymLink() && name == QLatin1String("Data"))
            continue;
        // Only the top-level settings.ini is kept, matched in any case.
        if (top && name.compare(QLatin1String("settings.ini"), Qt::CaseInsensitive) == 0)
            continue;
        // A release needs no links, and a link in the installation could lead a write outside it.
        if (info.isSymLink())
            return refuse(
                QCoreApplication::translate("InstallCopy", "Nová verze obsahuje symbolický odkaz %1.").arg(name));
        if (existing.isSymLink())
            return refuse(QCoreApplication::translate(
                              "InstallCopy", "V instalaci je symbolický odkaz %1; aktualizace přes něj nezapisuje.")
                              .arg(target));
        if (info.isDir()) {
            if (!existing.exists()) {
                if (!QDir().mkdir(target))
                    return refuse(QCoreApplication::translate("InstallCopy", "Složku %1 nelze vytvořit.").arg(target));
                // Recorded so that undo can remove folders the install created.
                m_newFolders << target;
            } else if (!existing.isDir()) {
                return refuse(QCoreApplication::translate("InstallCopy", "%1 v instalaci není složka.").arg(target));
            }
            if (!stage(info.filePath(), target, false))
                return false;
            continue;
        }
        if (!info.isFile())
            return refuse(
                QCoreApplication::translate("InstallCopy", "Nová verze obsahuje zvláštní soubor %1.").arg(name));
        if (existing.isDir())
            return refuse(
                QCoreApplication::translate("InstallCopy", "%1 v instalaci je složka, ne soubor.").arg(target));
        const QString staged = target + NewSuffix;
        // A leftover staged file is removed first, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(staged);
        // The entry is recorded before the copy so that undo also deletes a partly written staged
        // file.
        m_files << Staged{target, existing.exists()};
        QFile copy(info.filePath());
        if (!copy.copy(staged))
            return refuse(QCoreApplication::translate("InstallCopy", "Soubor %1 nelze zapsat: %2")
                              .arg(staged, copy.errorString()));
    }
    return true;
}

bool Installer::switchOver()
{
    for (Staged &file : m_files) {
        QString reason;
        if (file.hadOld) {
            QFile::remove(file.destination + OldSuffix);
            // The old file is moved aside rather than deleted so that it can be restored.
            if (!renamePath(file.destination, file.destination + OldSuffix, &reason))
                return refuse(QCoreApplication::translate("InstallCopy", "Soubor %1 nelze nahradit: %2")
                                  .arg(file.destination, reason));
        }
        if (!renamePath(file.destination + NewSuffix, file.destination, &reason)) {
            if (file.hadOld)
                renamePath(file.destination + OldSuffix, file.destination, &reason);
            return refuse(QCoreApplication::translate("InstallCopy", "Soubor %1 nelze nahradit: %2")
                              .arg(file.destination, reason));
        }
        file.switched = true;
    }
    // Set before the cleanup so that leftover old copies can no longer trigger an undo.
    m_done = true;
    for (const Staged &file : std::as_const(m_files)) {
        if (file.hadOld)
            QFile::remove(file.destination + OldSuffix);
    }
    return true;
}

void Installer::undoIfUnfinished()
{
    if (m_done)
        return;
    QString ignored;
    // Undo runs newest first: a switched file gets its old version back, or is deleted when it is
    // new, and every staged copy is removed.
    for (qsizetype i = m_files.size() - 1; i >= 0; --i) {
        const Staged &file = m_files.at(i);
        if (file.switched) {
            if (file.hadOld)
                renamePath(file.destination + OldSuffix, file.destination, &ignored);
            else
                QFile::remove(file.destination);
        }
        QFile::remove(file.destination + NewSuffix);
    }
    // Newest folders go first so children are removed before parents, and rmdir removes a folder
    // only when it is empty.
    for (qsizetype i = m_newFolders.size() - 1; i >= 0; --i)
        QDir().rmdir(m_newFolders.at(i));
}

} // namespace

bool installRelease(const QString &source, const QString &destination, QString *error)
{
    Installer installer(error);
    // switchOver runs only when everything is staged, and on any failure the installer's
    // destructor rolls back as it goes out of scope.
    return installer.stage(source, destination, true) && installer.switchOver();
}

} // namespace velmora
