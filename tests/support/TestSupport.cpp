#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace velmora::test {

ProgramFolder::ProgramFolder()
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("Data"));
    root.mkpath(QStringLiteral("ext"));
    root.mkpath(QStringLiteral("img"));
    QDirIterator pictures(QStringLiteral(VELMORA_PROGRAM_DIR "/img"), QDir::Files);
    while (pictures.hasNext()) {
        const QString source = pictures.next();
        QFile::copy(source, root.filePath(QStringLiteral("img/") + pictures.fileName()));
    }
}

QString testData(const QString &relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + relative;
}

} // namespace velmora::test
