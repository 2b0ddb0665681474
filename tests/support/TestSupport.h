#pragma once

#include <QString>
#include <QTemporaryDir>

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

// Path of a file under tests/data.
QString testData(const QString &relative);

} // namespace velmora::test
