#include "automation/RemoteAnswerNotice.h"

#include <QCoreApplication>

namespace velmora {

QString remoteAnswerNotice(const RemoteAnswer &answer, const QString &address)
{
    auto tr = [](const char *text) { return QCoreApplication::translate("RemoteAnswerNotice", text); };
    if (answer.addressRejected)
        return tr("„%1“ není IP adresa ani název hostitele, příkaz proto nebyl odeslán.").arg(address);
    if (answer.hostKeyChanged)
        return tr("Klíč SSH zařízení %1 se změnil a neodpovídá klíči, který si PuTTY uložil. Může to znamenat, že "
                  "se mezi vás a zařízení někdo vložil, proto se program nepřipojil.\n\n"
                  "Ověřte u správce zařízení, že nový klíč je správný. Teprve potom odstraňte starý klíč: smažte "
                  "řádek obsahující „:%1“ ze souboru ~/.putty/sshhostkeys (nebo se k zařízení jednou připojte "
                  "programem PuTTY a změnu klíče potvrďte).")
            .arg(address);
    if (answer.clientMissing)
        return tr("Program plink nelze spustit: ve složce programu chybí „ext/plink“ a plink není ani v PATH.");
    if (!answer.complete)
        return tr("Zařízení %1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná.").arg(address);
    return QString();
}

} // namespace velmora
