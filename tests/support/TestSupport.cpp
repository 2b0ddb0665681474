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

bool writeFakePutty(const ProgramFolder &folder)
{
    QFile script(folder.filePath(QStringLiteral("ext/putty")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")\"\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/args.tmp\"\n"
                 "prev=\n"
                 "for a in \"$@\"; do\n"
                 "  if [ \"$prev\" = -pwfile ]; then cat \"$a\" > \"$out/password.txt\"; fi\n"
                 "  prev=\"$a\"\n"
                 "done\n"
                 "mv \"$out/args.tmp\" \"$out/args.txt\"\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString testData(const QString &relative)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + relative;
}

} // namespace velmora::test
