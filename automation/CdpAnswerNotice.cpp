#include "automation/CdpAnswerNotice.h"

#include "automation/runner/RemoteAnswerNotice.h"

#include <QCoreApplication>

namespace velmora {

namespace {

QString translate(const char *text)
{
    return QCoreApplication::translate("CdpAnswerNotice", text);
}

} // namespace

QString cdpAnswerNotice(const RemoteAnswer &answer, const QString &address)
{
    const QString notice = remoteAnswerNotice(answer, address);
    if (!notice.isEmpty())
        return notice;
    // plink's own words when it gives up: "Access denied" for each refused password, and a final "FATAL ERROR: ..."
    // line with the reason (password not accepted, connection refused, network error, host key not confirmed).
    bool accessDenied = false;
    QString fatal;
    for (const QString &line : answer.lines) {
        if (line == QLatin1String("Access denied"))
            accessDenied = true;
        else if (fatal.isEmpty() && line.startsWith(QLatin1String("FATAL ERROR:")))
            fatal = line.mid(12).trimmed();
    }
    if (accessDenied || fatal.contains(QLatin1String("password was not accepted")))
        return translate("Zařízení %1 odmítlo přihlášení; zkontrolujte jméno a heslo.").arg(address);
    if (!fatal.isEmpty())
        return translate("Program plink se k zařízení %1 nepřipojil (%2).").arg(address, fatal);
    return QString();
}

} // namespace velmora
