/*
 * Keeps the devices and links of a walk and folds repeated sightings into one entry. Name and
 * address indexes map lookup keys to device indexes: learn fills them and find reads them. merge
 * points an entry at another through mergedInto, and resolve follows that chain. Every neighbour
 * report is stored and then applied to the link list, so merge can rebuild all links from the
 * stored reports. finish runs after the walk to count neighbours, shorten interface names and set
 * link kinds.
 */
#include "automation/discovery/DiscoveryResult.h"

#include "automation/discovery/DiscoveryScope.h"
#include "automation/parsers/InterfaceNames.h"
#include "model/MapRecords.h"

#include <QRegularExpression>
#include <QSet>

namespace velmora::discovery {

// Waiting, OutOfScope, Excluded and NotAsked fall to the default and count as never contacted.
bool wasContacted(DeviceState state)
{
    switch (state) {
    case DeviceState::Asking:
    case DeviceState::Answered:
    case DeviceState::LoginRefused:
    case DeviceState::NoAnswer:
    case DeviceState::HostKeyChanged:
    case DeviceState::UnknownPlatform:
        return true;
    default:
        return false;
    }
}

int DiscoveryResult::find(const QString &hostname, const QStringList &addresses) const
{
    // The name is tried first. An empty key skips straight to the addresses, which are compared
    // trimmed and in lower case, the way learn stores them.
    const QString key = deviceNameKey(hostname);
    if (!key.isEmpty()) {
        const auto it = m_byName.constFind(key);
        if (it != m_byName.constEnd())
            return it.value();
    }
    for (const QString &a : addresses) {
        const auto it = m_byAddress.constFind(a.trimmed().toLower());
        if (it != m_byAddress.constEnd())
            return it.value();
    }
    return -1;
}

int DiscoveryResult::add(const DiscoveredDevice &device)
{
    const int index = int(m_devices.size());
    m_devices.append(device);
    // The asked address is learnt along with the reported ones; learn skips it when it is empty.
    learn(index, device.hostname, device.addresses + QStringList{device.address});
    return index;
}

void DiscoveryResult::learn(int index, const QString &hostname, const QStringList &addresses)
{
    DiscoveredDevice &d = m_devices[index];
    const QString key = deviceNameKey(hostname);
    if (!key.isEmpty()) {
        // A name learnt later never replaces one the entry already has, but its key still points
        // here.
        if (d.hostname.isEmpty())
            d.hostname = hostname;
        m_byName.insert(key, index);
    }
    for (const QString &a : addresses) {
        const QString trimmed = a.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!d.addresses.contains(trimmed))
            d.addresses.append(trimmed);
        m_byAddress.insert(trimmed.toLower(), index);
    }
}

int DiscoveryResult::resolve(int index) const
{
    // Follows the chain of merges: after merge(2,5) and then merge(1,2), resolve(5) goes 5 to 2 to
    // 1. An index of -1 stays -1.
    while (index >= 0 && m_devices.at(index).mergedInto >= 0)
        index = m_devices.at(index).mergedInto;
    return index;
}

void DiscoveryResult::merge(int keep, int gone)
{
    // Both sides are resolved to entries not merged away, so the new mergedInto link cannot form a
    // loop.
    keep = resolve(keep);
    gone = resolve(gone);
    if (keep == gone)
        return;
    DiscoveredDevice &g = m_devices[gone];
    g.mergedInto = keep;
    learn(keep, g.hostname, g.addresses);
    // Index entries still naming the gone entry are moved, so find returns the kept one directly.
    for (auto it = m_byName.begin(); it != m_byName.end(); ++it) {
        if (it.value() == gone)
            it.value() = keep;
    }
    for (auto it = m_byAddress.begin(); it != m_byAddress.end(); ++it) {
        if (it.value() == gone)
            it.value() = keep;
    }
    // The reports are told again with both entries as one, so that the two ends of a link meet.
    m_links.clear();
    for (const Report &r : std::as_const(m_reports))
        apply(r);
}

void DiscoveryResult::report(int from, const QString &localInterface, int to, const QString &remotePort,
                             const QString &bundle)
{
    const Report r{from, localInterface, to, remotePort, bundle};
    m_reports.append(r);
    apply(r);
}

void DiscoveryResult::apply(const Report &r)
{
    // A report keeps the indexes it was given. Resolving them here makes an earlier report count
    // for the entry its device was merged into, and a device reporting itself yields no link.
    const int from = resolve(r.from);
    const int to = resolve(r.to);
    const QString &localInterface = r.localInterface;
    const QString &remotePort = r.remotePort;
    const QString &bundle = r.bundle;
    if (from == to)
        return;
    for (DiscoveredLink &l : m_links) {
        // The same end telling the same connection again (CDP and LLDP both asked).
        if (l.a == from && l.b == to && sameInterface(l.aInterface, localInterface)) {
            if (l.bInterface.isEmpty())
                l.bInterface = remotePort;
            if (l.aBundle.isEmpty())
                l.aBundle = bundle;
            return;
        }
        // The same end repeats a connection the other end already confirmed; its interface already
        // sits in bInterface.
        if (l.b == from && l.a == to && l.confirmed && sameInterface(l.bInterface, localInterface))
            return;
    }
    for (DiscoveredLink &l : m_links) {
        // The other end's report of a connection it told us first.
        if (l.a == to && l.b == from && !l.confirmed && sameInterface(l.aInterface, remotePort) &&
            (l.bInterface.isEmpty() || sameInterface(l.bInterface, localInterface))) {
            // The first end's remote port must name this end's interface, and this end must agree
            // with that port if one was given. The first link that fits is confirmed and takes
            // this end's interface and bundle.
            l.confirmed = true;
            l.bInterface = localInterface;
            l.bBundle = bundle;
            return;
        }
    }
    DiscoveredLink link;
    link.a = from;
    link.b = to;
    link.aInterface = localInterface;
    link.bInterface = remotePort;
    link.aBundle = bundle;
    m_links.append(link);
}

int DiscoveryResult::reportedNeighbours(int device) const
{
    device = resolve(device);
    QSet<int> others;
    // Counted from the raw reports with indexes resolved, so CDP and LLDP naming one neighbour
    // count it once.
    for (const Report &r : m_reports) {
        if (resolve(r.from) == device && resolve(r.to) != device)
            others.insert(resolve(r.to));
    }
    return int(others.size());
}

void DiscoveryResult::finish()
{
    for (int i = 0; i < m_devices.size(); ++i)
        m_devices[i].neighboursFound = reportedNeighbours(i);
    const auto shortName = [this](const QString &name, int device) {
        const DiscoveredDevice &d = m_devices.at(device);
        Platform p = d.platform;
        // An entry seen only through a neighbour has no platform of its own, but the reported
        // platform text may name one.
        if (p == Platform::Unknown)
            p = platformFromDescription(d.version);
        // Devices seen only through a neighbour's answer get the Cisco forms, the map's usual ones.
        return shortInterfaceName(name.trimmed(), p == Platform::Unknown ? Platform::Ios : p);
    };
    for (DiscoveredLink &l : m_links) {
        l.aInterface = shortName(l.aInterface, l.a);
        l.bInterface = shortName(l.bInterface, l.b);
        l.kind = linkKindFor(l.aInterface, l.bInterface, l.aBundle, l.bBundle);
    }
}

bool isBundleInterface(const QString &name)
{
    static const QRegularExpression bundle(
        QStringLiteral("^(port-channel|po|ae|trk|lag|bundle-ether|be)\\s*\\d"), QRegularExpression::CaseInsensitiveOption);
    return bundle.match(name.trimmed()).hasMatch();
}

bool isFibreInterface(const QString &name)
{
    static const QRegularExpression fibre(
        QStringLiteral("^(te|tengig|twe|twentyfivegig|fo|fortygig|fi|fiftygig|hu|hundredgig|fourhundredgig|xe-|et-)"
                       "|fiber|fibre|sfp"),
        QRegularExpression::CaseInsensitiveOption);
    return fibre.match(name.trimmed()).hasMatch();
}

int linkKindFor(const QString &aInterface, const QString &bInterface, const QString &aBundle, const QString &bBundle)
{
    // A bundle on either side wins over fibre: a Te1/0/1 end with bundle Po1 gives EtherChannel.
    if (!aBundle.isEmpty() || !bBundle.isEmpty() || isBundleInterface(aInterface) || isBundleInterface(bInterface))
        return LinkEtherChannel;
    if (isFibreInterface(aInterface) || isFibreInterface(bInterface))
        return LinkFibre;
    return LinkCopper;
}

Platform platformFromDescription(const QString &text)
{
    const auto has = [&](const char *word) { return text.contains(QLatin1String(word), Qt::CaseInsensitive); };
    // Order matters: IOS-XR and NX-OS are checked before the Cisco IOS words, which a text such as
    // "Cisco IOS XR Software" also contains.
    if (has("IOS XR") || has("IOS-XR") || has("ASR9K"))
        return Platform::IosXr;
    if (has("NX-OS") || has("Nexus") || has("N9K") || has("N7K") || has("N5K"))
        return Platform::Nxos;
    if (has("Cisco IOS") || has("IOS-XE") || has("cisco WS-") || has("cisco C9"))
        return Platform::Ios;
    if (has("Arista"))
        return Platform::Eos;
    if (has("Juniper") || has("JUNOS"))
        return Platform::Junos;
    if (has("ArubaOS-CX") || has("6300") || has("6400") || has("8320"))
        return Platform::Aoscx;
    if (has("ProCurve") || has("Aruba JL") || has("2540") || has("2930"))
        return Platform::Procurve;
    return Platform::Unknown;
}

} // namespace velmora::discovery
