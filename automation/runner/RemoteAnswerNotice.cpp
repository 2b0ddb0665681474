/*
 * Turns a RemoteAnswer into at most one translated notice, checked in a fixed order: a rejected
 * address, a changed host key with its remedy, another plink refusal, a missing client, the size
 * limit, then a timeout. A timeout with no lines says the device did not answer, and one with
 * lines says the answer is partial. refusalNotice covers every refusal except a changed host key,
 * which needs the cache path and so is handled first by remoteAnswerNotice.
 */
#include "automation/runner/RemoteAnswerNotice.h"

#include <QCoreApplication>

namespace velmora {

namespace {

QString refusalNotice(const RemoteAnswer &answer, const QString &address)
{
    switch (answer.refusal) {
    case RemoteRefusal::None:
    // Both fall through to an empty string: None has nothing to say, and a changed key was already
    // answered by the caller.
    case RemoteRefusal::HostKeyChanged:
        break;
    case RemoteRefusal::HostKeyUnknown:
        return QCoreApplication::translate(
                   "RemoteAnswerNotice",
                   "Klíč SSH zařízení %1 není uložen a nepodařilo se ho uložit, proto se program nepřipojil.")
            .arg(address);
    case RemoteRefusal::PasswordRefused:
        return QCoreApplication::translate("RemoteAnswerNotice", "Zařízení %1 nepřijalo uživatelské jméno nebo heslo.")
            .arg(address);
    case RemoteRefusal::LoginRefused:
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "Zařízení %1 odmítlo přihlášení: nenabízí přihlášení heslem.")
            .arg(address);
    case RemoteRefusal::ConnectionRefused:
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "Zařízení %1 odmítlo spojení: na portu SSH nic nenaslouchá.")
            .arg(address);
    case RemoteRefusal::Unreachable:
        return QCoreApplication::translate("RemoteAnswerNotice", "Zařízení %1 není dosažitelné.").arg(address);
    case RemoteRefusal::ConnectionFailed:
        // Only this notice carries plink's own error text, as a second argument.
        return QCoreApplication::translate("RemoteAnswerNotice", "Spojení se zařízením %1 selhalo: %2")
            .arg(address, answer.clientError);
    }
    return QString();
}

} // namespace

QString remoteAnswerNotice(const RemoteAnswer &answer, const QString &address)
{
    if (answer.addressRejected)
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "„%1“ není IP adresa ani název hostitele, příkaz proto nebyl odeslán.")
            .arg(address);
    // Either flag counts, and the cache path comes from the answer, or from plinkHostKeyCache()
    // when the answer holds none.
    if (answer.hostKeyChanged || answer.refusal == RemoteRefusal::HostKeyChanged) {
        const QString cache = answer.hostKeyCache.isEmpty() ? plinkHostKeyCache() : answer.hostKeyCache;
        return QCoreApplication::translate(
                   "RemoteAnswerNotice",
                   "Klíč SSH zařízení %1 se změnil a neodpovídá klíči, který si PuTTY uložil. Může to znamenat, že "
                   "se mezi vás a zařízení někdo vložil, proto se program nepřipojil.\n\n"
                   "Ověřte u správce zařízení, že nový klíč je správný. Teprve potom odstraňte starý klíč: smažte "
                   "řádek obsahující „:%1“ ze souboru %2 (nebo se k zařízení jednou připojte programem PuTTY a změnu "
                   "klíče potvrďte).")
            .arg(address, cache);
    }
    // A refusal is reported before the missing client or any timeout, since the runner clears a
    // refused device's lines.
    const QString refused = refusalNotice(answer, address);
    if (!refused.isEmpty())
        return refused;
    if (answer.clientMissing)
        return QCoreApplication::translate(
            "RemoteAnswerNotice",
            "Program plink nelze spustit: ve složce programu chybí „ext/plink“ a plink není ani v PATH.");
    // Checked before the completeness tests: the runner also clears complete on a size cut, which
    // would otherwise be reported as a timeout.
    if (answer.tooLarge)
        return QCoreApplication::translate(
                   "RemoteAnswerNotice",
                   "Odpověď zařízení %1 přesáhla povolenou velikost, proto bylo spojení ukončeno; odpověď je neúplná.")
            .arg(address);
    // Not complete with no lines means no answer at all; not complete with some lines falls to the
    // partial-answer notice below.
    if (!answer.complete && answer.lines.isEmpty())
        return QCoreApplication::translate("RemoteAnswerNotice", "Zařízení %1 neodpovědělo v časovém limitu.")
            .arg(address);
    if (!answer.complete)
        return QCoreApplication::translate("RemoteAnswerNotice",
                                           "Zařízení %1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná.")
            .arg(address);
    return QString();
}

} // namespace velmora
