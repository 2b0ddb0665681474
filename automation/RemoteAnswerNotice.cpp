/*
 * Turns a runner's answer into one translated message for the user. The flags are checked in a
 * fixed order and only the first that applies is reported: a rejected address, a changed host key,
 * a missing client, then a cut-off answer.
 */
#include "automation/RemoteAnswerNotice.h"

#include <QCoreApplication>

namespace velmora {

QString remoteAnswerNotice(const RemoteAnswer &answer, const QString &address)
{
    // Checked first because a rejected address means the runner started no process at all, so the
    // later flags say nothing about the device.
    if (answer.addressRejected)
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "„%1“ není IP adresa ani název hostitele, příkaz proto nebyl odeslán.")
            .arg(address);
    if (answer.hostKeyChanged)
        return QCoreApplication::translate(
                   "RemoteAnswerNotice",
                   "Klíč SSH zařízení %1 se změnil a neodpovídá klíči, který si PuTTY uložil. Může to znamenat, že "
                   "se mezi vás a zařízení někdo vložil, proto se program nepřipojil.\n\n"
                   "Ověřte u správce zařízení, že nový klíč je správný. Teprve potom odstraňte starý klíč: smažte "
                   "řádek obsahující „:%1“ ze souboru ~/.putty/sshhostkeys (nebo se k zařízení jednou připojte "
                   "programem PuTTY a změnu klíče potvrďte).")
            .arg(address);
    if (answer.clientMissing)
        return QCoreApplication::translate(
            "RemoteAnswerNotice",
            "Program plink nelze spustit: ve složce programu chybí „ext/plink“ a plink není ani v PATH.");
    // Reached only when none of the refusals above applies, so a cut-off answer is reported only
    // for a device that was actually asked.
    if (!answer.complete)
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "Zařízení %1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná.")
            .arg(address);
    return QString();
}

} // namespace velmora
