#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace velmora::test {

// Puts a stand-in "ext/plink" into a program folder: it answers "address|command" after delaySeconds, and notes
// in "ext/counts" how many stand-ins were running when it started. It talks to no network at all.
inline bool writeFakePlink(const QString &programDir, const char *delaySeconds)
{
    QDir(programDir).mkpath(QStringLiteral("ext/running"));
    QFile script(QDir(programDir).filePath(QStringLiteral("ext/plink")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QByteArray("#!/bin/sh\n"
                            "ext=\"$(dirname \"$0\")\"\n"
                            "for a in \"$@\"; do prev2=\"$prev\"; prev=\"$a\"; done\n"
                            "touch \"$ext/running/$$\"\n"
                            "ls \"$ext/running\" | wc -l >> \"$ext/counts\"\n"
                            "sleep ") +
                 delaySeconds +
                 "\n"
                 "printf '%s|%s\\r\\n' \"$prev2\" \"$prev\"\n"
                 "rm -f \"$ext/running/$$\"\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace velmora::test
