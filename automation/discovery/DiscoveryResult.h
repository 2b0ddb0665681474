#pragma once

#include "automation/parsers/NeighbourRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::discovery {

// Where a device of a walk stands.
enum class DeviceState {
    Waiting,         // found, in the queue to be asked
    Asking,          // a session is asking it now
    Answered,        // it gave its platform and its neighbours
    LoginRefused,    // no credential of the list logged in
    NoAnswer,        // nothing listens there, or it stayed silent past the budget
    HostKeyChanged,  // its SSH host key differs from the known one; it was not logged in to
    UnknownPlatform, // it let us in but its platform is none the readers know
    OutOfScope,      // its address lies outside the included ranges: seen, never contacted
    Excluded,        // its host name matches an exclude pattern: seen, not asked
    NotAsked,        // seen only: no IPv4 management address, or past the hop or device limit
};

// Whether a device in this state was (or is being) contacted.
bool wasContacted(DeviceState state);

struct DiscoveredDevice
{
    QString hostname;        // as the device itself, or else its first neighbour, names it
    QString address;         // the address asked, or the first IPv4 address a neighbour reported
    QStringList addresses;   // every address reported for it, IPv6 included
    Platform platform = Platform::Unknown;
    QString version;         // the platform text a neighbour reported, or the device's own version line
    QStringList capabilities;
    QString account;         // the credential that logged in
    DeviceState state = DeviceState::Waiting;
    QString detail;          // why it is not answered, in words for the list
    int hops = 0;            // links from the nearest seed
    int neighboursFound = 0; // distinct devices its answers named as neighbours
    int mergedInto = -1;     // another entry turned out to be this same device; this one is no longer shown
};

// One physical connection. Interface names are in the map's short form.
struct DiscoveredLink
{
    int a = 0; // device indexes
    int b = 0;
    QString aInterface;
    QString bInterface;
    int kind = 0;           // link kind code of the map
    bool confirmed = false; // both ends reported it
    // What each end reported its own bundle to be (empty when its answer did not say).
    QString aBundle;
    QString bBundle;
};

// The devices and links found so far, and the rules that make one device of two sightings and one link of the
// two ends' reports. Devices are never removed, so indexes stay valid for the whole walk.
class DiscoveryResult
{
public:
    const QList<DiscoveredDevice> &devices() const { return m_devices; }
    const QList<DiscoveredLink> &links() const { return m_links; }
    DiscoveredDevice &device(int index) { return m_devices[index]; }

    // The device known by this name (any letter case, with or without domain) or by one of these addresses;
    // -1 when there is none.
    int find(const QString &hostname, const QStringList &addresses) const;
    // Adds a device and returns its index.
    int add(const DiscoveredDevice &device);
    // Records a name or addresses learnt later for a device, so that later sightings find it.
    void learn(int index, const QString &hostname, const QStringList &addresses);

    // Two entries turned out to be one device (its answer named a device already seen under another address):
    // `gone` joins `keep`, its links move over, and lookups of either find `keep`.
    void merge(int keep, int gone);
    // The entry a device index stands for now, after merges.
    int resolve(int index) const;

    // Device `from` reports its interface `localInterface` connected to `remotePort` of device `to`. Names are
    // compared in any form (Gi1/0/1 = GigabitEthernet1/0/1). The other end's report of the same connection
    // confirms the link; a second report from the same end changes nothing.
    void report(int from, const QString &localInterface, int to, const QString &remotePort, const QString &bundle);

    // How many distinct devices this device has reported as its neighbours.
    int reportedNeighbours(int device) const;

    // Puts every link's interface names into the short form of its devices' platforms and sets its kind. Call
    // when the walk has ended (platforms of devices asked late are known only then).
    void finish();

private:
    struct Report
    {
        int from;
        QString localInterface;
        int to;
        QString remotePort;
        QString bundle;
    };
    void apply(const Report &r);

    QList<Report> m_reports;
    QList<DiscoveredDevice> m_devices;
    QList<DiscoveredLink> m_links;
    QHash<QString, int> m_byName;
    QHash<QString, int> m_byAddress;
};

// Link kind for a connection between these two interfaces: EtherChannel when either is a bundle or a member of
// one, fibre when a port name says so (10G and faster Cisco ports, Junos xe-/et-), else copper.
int linkKindFor(const QString &aInterface, const QString &bInterface, const QString &aBundle, const QString &bBundle);
bool isBundleInterface(const QString &name);
bool isFibreInterface(const QString &name);

// The platform a neighbour's platform text or system description names; Unknown when it names none.
Platform platformFromDescription(const QString &text);

} // namespace velmora::discovery
