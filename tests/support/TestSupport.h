#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

namespace velmora::test {

// A fresh, writable program folder for one test: Data/, img/ (copied from the built program) and ext/.
class ProgramFolder
{
public:
    ProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// Puts a stand-in "ext/putty" into the folder that records its arguments, one per line, in "ext/args.txt" and the
// password it reads from -pwfile in "ext/password.txt".
bool writeFakePutty(const ProgramFolder &folder);

// Makes a folder refuse new files even to a superuser (immutable flag), or accept them again; false where that is
// not possible on this file system.
bool setFolderLocked(const QString &path, bool locked);

// Path of a file under tests/data.
QString testData(const QString &relative);

// A list of texts from UTF-8 literals, for expected answers.
QStringList texts(std::initializer_list<const char *> items);

} // namespace velmora::test
