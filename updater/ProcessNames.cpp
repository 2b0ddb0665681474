#include "updater/ProcessNames.h"

#include <QDir>
#include <QFile>

namespace velmora {

namespace {

// "/proc/<pid>/stat" reads "pid (name) state ..."; the name may itself hold spaces and parentheses.
bool liveProcessName(const QString &statPath, QString *name)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    if (state == 'Z' || state == 'X')
        return false;
    *name = QString::fromUtf8(line.mid(open + 1, close - open - 1));
    return true;
}

} // namespace

bool isProcessRunning(const QString &name, const QString &procRoot)
{
    const QString wanted = name.left(15);
    const QStringList pids = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        QString processName;
        if (numeric && liveProcessName(procRoot + u'/' + pid + QStringLiteral("/stat"), &processName) &&
            processName.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace velmora
