/*
 * Turns a walk's device list into CSV bytes and writes them to a file. discoveryCsv builds the
 * whole text in memory and skips entries merged into another. writeDiscoveryCsv hands that text to
 * a QSaveFile, which writes to a temporary file until it is committed.
 */
#include "automation/discovery/DiscoveryLog.h"

#include "app/SaveFileCommit.h"
#include "automation/discovery/NetworkDiscovery.h"

#include <QSaveFile>

#include <algorithm>

namespace velmora::discovery {

namespace {

// A cell with a comma, a quote, a space or a control character goes between quotes, its quotes doubled.
QString csvCell(const QString &cell)
{
    // Code points up to 32 cover the space and every control character, so a cell holding a tab or
    // a line break is quoted and stays one cell.
    const bool quote =
        std::any_of(cell.begin(), cell.end(), [](QChar c) { return c == u',' || c == u'"' || c.unicode() <= 32; });
    if (!quote)
        return cell;
    QString inner = cell;
    // Example: the cell a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

QString platformTitle(Platform platform)
{
    switch (platform) {
    case Platform::Ios:
        return QStringLiteral("Cisco IOS");
    case Platform::Nxos:
        return QStringLiteral("Cisco NX-OS");
    case Platform::IosXr:
        return QStringLiteral("Cisco IOS-XR");
    case Platform::Eos:
        return QStringLiteral("Arista EOS");
    case Platform::Junos:
        return QStringLiteral("Juniper Junos");
    case Platform::Procurve:
        return QStringLiteral("HPE ProCurve");
    case Platform::Aoscx:
        return QStringLiteral("Aruba AOS-CX");
    case Platform::Unknown:
        break;
    }
    return {};
}

QByteArray discoveryCsv(const DiscoveryResult &result)
{
    QString text = QStringLiteral("address,hostname,platform,version,account,state,neighbours\r\n");
    for (const DiscoveredDevice &d : result.devices()) {
        // A merged entry stands for a device already listed under the entry it joined, so each
        // device gets one row.
        if (d.mergedInto >= 0)
            continue;
        // A device seen only in a neighbour's report may have no asked address; its first reported
        // address is used instead, or an empty cell when it has none.
        const QString address = d.address.isEmpty() ? d.addresses.value(0) : d.address;
        const QStringList cells = {csvCell(address),
                                   csvCell(d.hostname),
                                   csvCell(platformTitle(d.platform)),
                                   csvCell(d.version),
                                   csvCell(d.account),
                                   csvCell(stateText(d.state)),
                                   QString::number(d.neighboursFound)};
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool writeDiscoveryCsv(const QString &path, const DiscoveryResult &result, QString *error)
{
    QSaveFile file(path);
    // Stops at the first step that fails, and errorString then describes that step's failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(discoveryCsv(result)) < 0 || !commitWhole(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace velmora::discovery
