/*
 * Turns an element's kind code into the path of its ping picture under img/, choosing the
 * "-ping-ok" or "-ping-ko" variant by whether the element answered. Kinds with no stem give an
 * empty string, which callers take to mean the element keeps its look.
 */
#include "nettools/PingPictures.h"

#include "model/MapRecords.h"

namespace velmora {

namespace {

// Gives the file stem for each kind that has ping pictures. Every other code falls to the default
// branch and gives an empty string.
QString pictureStem(int kind)
{
    switch (kind) {
    case KindRouter:
        return QStringLiteral("router");
    case KindSwitch:
        return QStringLiteral("switch");
    case KindAccessPoint:
        return QStringLiteral("AP");
    case KindFirewall:
        return QStringLiteral("firewall");
    case KindModem:
        return QStringLiteral("modem");
    case KindCloud:
        return QStringLiteral("cloud");
    case KindPc:
        return QStringLiteral("PC");
    case KindServer:
        return QStringLiteral("server");
    case KindNas:
        return QStringLiteral("nas");
    case KindPrinter:
        return QStringLiteral("tiskarna");
    case KindCamera:
        return QStringLiteral("kamera");
    case KindPhone:
        return QStringLiteral("telefon");
    default:
        return {};
    }
}

} // namespace

QString pingPicture(int kind, bool answered)
{
    const QString stem = pictureStem(kind);
    if (stem.isEmpty())
        return {};
    // For example, KindRouter with an answer gives "img/router-ping-ok.bmp", and KindNas without
    // one gives "img/nas-ping-ko.bmp".
    return QStringLiteral("img/") + stem + (answered ? QStringLiteral("-ping-ok.bmp") : QStringLiteral("-ping-ko.bmp"));
}

} // namespace velmora
