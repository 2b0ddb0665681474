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

namespace velmora::test {

// Puts a stand-in "ext/plink" into a program folder that prints the file answers[command] for the command it is
// given (its last argument), and nothing for other commands. It talks to no network at all.
inline bool writeScriptedPlink(const QString &programDir, const QList<std::pair<QString, QString>> &answers)
{
    QDir(programDir).mkpath(QStringLiteral("ext"));
    QFile script(QDir(programDir).filePath(QStringLiteral("ext/plink")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "#!/bin/sh\nfor a in \"$@\"; do cmd=\"$a\"; done\ncase \"$cmd\" in\n";
    for (const auto &[command, file] : answers)
        text += "'" + command.toUtf8() + "') cat '" + file.toUtf8() + "' ;;\n";
    text += "esac\n";
    script.write(text);
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace velmora::test
