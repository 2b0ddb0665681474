#pragma once

#include "automation/discovery/DiscoveryResult.h"
#include "automation/discovery/DiscoveryScope.h"
#include "automation/runner/RemoteCommandRunner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace velmora::discovery {

// One login to try: the name of the vault account it came from (empty for one typed in), user and password.
struct DiscoveryCredential
{
    QString account;
    QString user;
    QString password;
};

struct DiscoveryOptions
{
    QStringList seeds;           // IPv4 addresses to start from
    QList<Ipv4Range> include;    // empty: the /16 around each seed
    QStringList excludePatterns; // host-name wildcards of devices to leave alone
    int maxHops = 3;             // links from a seed to the farthest device asked
    int maxDevices = 500;        // the most devices contacted
    int sessions = 16;           // devices asked at the same time
    bool cdp = true;
    bool lldp = true;
    QList<DiscoveryCredential> credentials; // tried in this order; the first that logs in stays with the device
};

// Walks a network from its seeds, breadth first: asks each device for its platform and host name, then for its
// CDP and/or LLDP neighbours, and follows every neighbour with an IPv4 management address inside the scope until
// the hop or device limit. Addresses outside the included ranges are never contacted. Several devices are asked
// at once, each through a runner of its own; one device's commands run one after the other.
class NetworkDiscovery : public QObject
{
    Q_OBJECT
public:
    explicit NetworkDiscovery(RunnerConfig config, QObject *parent = nullptr);
    ~NetworkDiscovery() override;

    // False (and nothing starts) while a walk runs or when there is no seed or no credential.
    bool start(const DiscoveryOptions &options);
    // Asks no further device and drops the commands under way; what was found stays. finished(true) follows.
    void stop();
    bool isRunning() const { return m_running; }

    // Valid during and after the walk, until the next start().
    const DiscoveryResult &result() const { return m_result; }
    const DiscoveryScope &scope() const { return m_scope; }
    int contactedCount() const { return m_contacted; }
    int doneCount() const { return m_done; }

Q_SIGNALS:
    // A device was found or its state changed (index into result().devices()).
    void deviceChanged(int index);
    // A session starts a command on this address; never an address outside the scope.
    void contacting(const QString &address);
    // The walk has ended; links are final from here on.
    void finished(bool stopped);

private:
    struct Session;
    enum class Step { Version, System, Hostname, Neighbours };

    void addSeed(const QString &address);
    void consider(int index, const QString &reason);
    void pump();
    void begin(Session *s, int device);
    void send(Session *s, const QString &command);
    void onAnswer(Session *s, const RemoteAnswer &answer);
    void versionRead(Session *s, const RemoteAnswer &answer);
    void neighboursRead(Session *s, const RemoteAnswer &answer);
    void nextNeighbourCommand(Session *s);
    void takeNeighbours(Session *s, const NeighbourRecords &records, const QHash<QString, QString> &bundles);
    void settle(Session *s, DeviceState state, const QString &detail);
    bool settleIdentity(Session *s);
    void end(bool stopped);

    RunnerConfig m_config;
    DiscoveryOptions m_options;
    DiscoveryScope m_scope;
    DiscoveryResult m_result;
    QList<int> m_queue;
    QList<Session *> m_sessions;
    int m_contacted = 0;
    int m_done = 0;
    bool m_running = false;
    int m_generation = 0;
};

// The words for a state in the device list.
QString stateText(DeviceState state);

} // namespace velmora::discovery
