/*
 * Turns numeric element kinds and link kinds into the fixed names written into exported diagram
 * and graph files; a code without a name comes back as its decimal number, so kind 42 is written
 * as "42".
 */
#include "export/MapDiagramNames.h"

#include "model/MapRecords.h"

namespace velmora {

// Each known kind constant has its own label. The default case keeps unknown codes readable and
// distinct instead of folding them into one name.
QString diagramElementKindName(int prvek)
{
    switch (prvek) {
    case KindRouter:
        return QStringLiteral("Router");
    case KindSwitch:
        return QStringLiteral("Switch");
    case KindAccessPoint:
        return QStringLiteral("AP");
    case KindFirewall:
        return QStringLiteral("Firewall");
    case KindModem:
        return QStringLiteral("Modem");
    case KindCloud:
        return QStringLiteral("Cloud");
    case KindPc:
        return QStringLiteral("PC");
    case KindServer:
        return QStringLiteral("Server");
    case KindNas:
        return QStringLiteral("NAS");
    case KindPrinter:
        return QStringLiteral("Tiskárna");
    case KindCamera:
        return QStringLiteral("Kamera");
    case KindPhone:
        return QStringLiteral("Telefón");
    case KindText:
        return QStringLiteral("Text");
    default:
        return QString::number(prvek);
    }
}

// Same rule as for element kinds: the four link kinds are named, and any other value is written as
// its number.
QString diagramLinkKindName(int typ)
{
    switch (typ) {
    case LinkCopper:
        return QStringLiteral("Metalika");
    case LinkFibre:
        return QStringLiteral("Optika");
    case LinkWireless:
        return QStringLiteral("Bezdrát");
    case LinkEtherChannel:
        return QStringLiteral("EtherChannel");
    default:
        return QString::number(typ);
    }
}

} // namespace velmora
