/*
 * Runs a breadth-first walk. start() creates a fixed pool of sessions, each with its own runner,
 * and seeds the queue from the event loop; pump() then hands queued devices to idle sessions. Each
 * session sends a version command, falling back to the system and hostname forms, settles the
 * device's identity, and then works through its neighbour queries. takeNeighbours adds or updates
 * the neighbours found, and consider() queues those that may be asked. settle() frees the session
 * and pumps again; the walk ends when no session is busy and the queue is empty, and m_generation
 * makes deferred callbacks from an ended or restarted walk do nothing.
 */
#include "automation/discovery/NetworkDiscovery.h"

#include "automation/discovery/BundleHints.h"
#include "automation/discovery/NeighbourCommands.h"
#include "automation/parsers/DeviceVersion.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace velmora::discovery {

namespace {

// Looks the text up in the NetworkDiscovery context at run time; QT_TRANSLATE_NOOP around each
// literal only marks it for extraction.
QString tx(const char *text)
{
    return QCoreApplication::translate("NetworkDiscovery", text);
}

// The refusals after which the next credential of the list is tried.
bool isLoginRefusal(RemoteRefusal refusal)
{
    // Any other refusal ends the device instead of trying more credentials.
    return refusal == RemoteRefusal::PasswordRefused || refusal == RemoteRefusal::LoginRefused;
}

} // namespace

QString stateText(DeviceState state)
{
    switch (state) {
    case DeviceState::Waiting:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "čeká"));
    case DeviceState::Asking:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "dotazuje se"));
    case DeviceState::Answered:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "odpověděl"));
    case DeviceState::LoginRefused:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "přihlášení odmítnuto"));
    case DeviceState::NoAnswer:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "neodpověděl včas"));
    case DeviceState::HostKeyChanged:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "změněný klíč SSH"));
    case DeviceState::UnknownPlatform:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "neznámá platforma"));
    case DeviceState::OutOfScope:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "mimo rozsah"));
    case DeviceState::Excluded:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "vyloučen"));
    case DeviceState::NotAsked:
        return tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "jen viděn"));
    }
    // Reached only for a value outside the enum, which gets empty text.
    return {};
}

// One session: a runner and the device it is asking.
struct NetworkDiscovery::Session
{
    RemoteCommandRunner *runner = nullptr;
    int device = -1;
    // Index into m_options.credentials; it advances only while the version command is answered
    // with a login refusal.
    int credential = 0;
    // Decides how onAnswer routes an answer: Version, System and Hostname go to versionRead,
    // Neighbours to neighboursRead.
    Step step = Step::Version;
    QString command;
    DeviceVersion version;
    // The first host name a prompt line yields, used when the version output gives none.
    QString promptName;
    QList<NeighbourQuery> queries; // neighbour commands still to send
    NeighbourQuery query;          // the one under way
    bool anyNeighbours = false;
    bool anyAccepted = false; // some neighbour command was understood, even with no neighbours
    // True from begin() until settle() or a merge in settleIdentity; answers that arrive while it
    // is false are dropped.
    bool busy = false;
    NeighbourRecords held; // read from a summary, waiting for the detail queries of their links
    // The bundle map of the summary answer, kept together with held until its records are taken.
    QHash<QString, QString> heldBundles;
};

NetworkDiscovery::NetworkDiscovery(RunnerConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config))
{
}

NetworkDiscovery::~NetworkDiscovery()
{
    // Each runner is disconnected before it is deleted, so no finished signal from it reaches the
    // lambdas that capture this object and the session.
    for (Session *s : std::as_const(m_sessions)) {
        s->runner->disconnect(this);
        delete s->runner;
        delete s;
    }
}

bool NetworkDiscovery::start(const DiscoveryOptions &options)
{
    if (m_running || options.seeds.isEmpty() || options.credentials.isEmpty())
        return false;
    m_options = options;
    // Clamps the limits, e.g. sessions 0 becomes 1 and maxHops -2 becomes 0, so a walk always has
    // at least one session.
    m_options.sessions = qMax(1, options.sessions);
    m_options.maxDevices = qMax(1, options.maxDevices);
    m_options.maxHops = qMax(0, options.maxHops);
    m_scope = DiscoveryScope(options.include.isEmpty() ? sixteenAround(options.seeds) : options.include,
                             options.excludePatterns);
    m_result = DiscoveryResult();
    m_queue.clear();
    m_contacted = 0;
    m_done = 0;
    m_running = true;
    // Each deferred lambda captures this number; one queued by an earlier walk finds it changed
    // and does nothing.
    ++m_generation;
    for (int i = 0; i < m_options.sessions; ++i) {
        auto *s = new Session;
        s->runner = new RemoteCommandRunner(m_config, this);
        connect(s->runner, &RemoteCommandRunner::finished, this, [this, s](const RemoteAnswer &answer) {
            // The runner reports from inside its own finishing code; the next command starts once that is done.
            QTimer::singleShot(0, this, [this, s, answer, walk = m_generation] {
                // m_running is tested first, so s is not read once end() has deleted the sessions;
                // busy drops an answer for a session that has already settled.
                if (m_running && walk == m_generation && s->busy)
                    onAnswer(s, answer);
            });
        });
        m_sessions.append(s);
    }
    // Callers connect after start() returns, so even the first devices are reported from the event loop.
    QTimer::singleShot(0, this, [this, walk = m_generation] {
        if (!m_running || walk != m_generation)
            return;
        for (const QString &seed : std::as_const(m_options.seeds))
            addSeed(seed.trimmed());
        pump();
    });
    return true;
}

void NetworkDiscovery::addSeed(const QString &address)
{
    // Empty seeds, and seeds whose address already has an entry, are skipped, so a seed listed
    // twice is asked once.
    if (address.isEmpty() || m_result.find(QString(), {address}) >= 0)
        return;
    DiscoveredDevice d;
    d.address = address;
    const int index = m_result.add(d);
    consider(index, QString());
}

// Decides what happens to a device just found: asked (queued), or only shown, and why.
void NetworkDiscovery::consider(int index, const QString &reason)
{
    // The checks run in this order and the first match decides; a host name that matches an
    // exclusion pattern wins even over a missing address. The limit counts devices contacted plus
    // those queued: with maxDevices 500, 498 contacted and 2 waiting, the next device is only
    // shown.
    DiscoveredDevice &d = m_result.device(index);
    if (m_scope.excludes(d.hostname)) {
        d.state = DeviceState::Excluded;
        d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "jméno odpovídá vzoru pro vyloučení"));
    } else if (d.address.isEmpty()) {
        d.state = DeviceState::NotAsked;
        d.detail = reason.isEmpty() ? tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "bez adresy IPv4 pro správu")) : reason;
    } else if (!m_scope.allows(d.address)) {
        d.state = DeviceState::OutOfScope;
        d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "adresa mimo zadané rozsahy"));
    } else if (d.hops > m_options.maxHops) {
        d.state = DeviceState::NotAsked;
        d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "za hranicí počtu skoků"));
    } else if (m_contacted + m_queue.size() >= m_options.maxDevices) {
        d.state = DeviceState::NotAsked;
        d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "dosažen nejvyšší počet zařízení"));
    } else {
        d.state = DeviceState::Waiting;
        m_queue.append(index);
    }
    Q_EMIT deviceChanged(index);
}

void NetworkDiscovery::pump()
{
    if (!m_running)
        return;
    for (Session *s : std::as_const(m_sessions)) {
        // A session can skip several merged entries before it gets one, hence the loop for each
        // session.
        while (!s->busy && !m_queue.isEmpty()) {
            const int device = m_queue.takeFirst();
            if (m_result.devices().at(device).mergedInto >= 0)
                continue; // turned out to be a device asked already
            begin(s, device);
        }
    }
    bool anyBusy = false;
    for (const Session *s : std::as_const(m_sessions))
        anyBusy |= s->busy;
    // pump runs after every settle, so this is where a walk that has run out of work ends with
    // finished(false).
    if (!anyBusy && m_queue.isEmpty())
        end(false);
}

void NetworkDiscovery::begin(Session *s, int device)
{
    // Sessions are reused, so every per-device field is reset here; m_contacted grows once per
    // device, whatever the number of credential retries.
    s->busy = true;
    s->device = device;
    s->credential = 0;
    s->step = Step::Version;
    s->version = DeviceVersion();
    s->promptName.clear();
    s->queries.clear();
    s->anyNeighbours = false;
    s->anyAccepted = false;
    s->held.clear();
    s->heldBundles.clear();
    ++m_contacted;
    m_result.device(device).state = DeviceState::Asking;
    Q_EMIT deviceChanged(device);
    // The generic version command goes first because the platform is not known yet.
    send(s, versionCommand(Platform::Unknown));
}

void NetworkDiscovery::send(Session *s, const QString &command)
{
    const DiscoveredDevice &d = m_result.devices().at(s->device);
    // The scope is checked once more right where the connection is made.
    if (!m_scope.allows(d.address)) {
        settle(s, DeviceState::OutOfScope, tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "adresa mimo zadané rozsahy")));
        return;
    }
    s->command = command;
    const DiscoveryCredential &c = m_options.credentials.at(s->credential);
    Q_EMIT contacting(d.address);
    // A runner that cannot start is passed at once to onAnswer as an incomplete answer with no
    // lines.
    if (!s->runner->start(d.address, c.user, c.password, command)) {
        RemoteAnswer refused;
        refused.complete = false;
        onAnswer(s, refused);
    }
}

void NetworkDiscovery::onAnswer(Session *s, const RemoteAnswer &answer)
{
    // The checks are ordered: changed host key, refused login, other refusals or client faults, a
    // timed-out Junos detail, then an empty timed-out answer. An incomplete answer that has lines
    // is still read.
    if (answer.hostKeyChanged || answer.refusal == RemoteRefusal::HostKeyChanged) {
        settle(s, DeviceState::HostKeyChanged, answer.hostKeyCache.isEmpty()
                                                   ? tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "klíč SSH se liší od uloženého"))
                                                   : tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "klíč SSH se liší od uloženého v %1")).arg(answer.hostKeyCache));
        return;
    }
    if (isLoginRefusal(answer.refusal)) {
        // Only the first command tells which credential works; later ones use the one that logged in.
        if (s->step == Step::Version && s->credential + 1 < m_options.credentials.size()) {
            ++s->credential;
            send(s, s->command);
            return;
        }
        settle(s, DeviceState::LoginRefused, tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "žádné z přihlašovacích údajů neplatí")));
        return;
    }
    if (answer.refusal != RemoteRefusal::None || answer.clientMissing || answer.addressRejected) {
        // The client's own error text stands unless one of the cases below gives a clearer reason.
        QString why = answer.clientError;
        if (answer.clientMissing)
            why = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "program plink nelze spustit"));
        else if (answer.refusal == RemoteRefusal::ConnectionRefused)
            why = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "na adrese neběží SSH"));
        else if (answer.refusal == RemoteRefusal::Unreachable)
            why = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "adresa je nedosažitelná"));
        settle(s, DeviceState::NoAnswer, why);
        return;
    }
    if (s->step == Step::Neighbours && !s->query.detailOf.isEmpty() && !answer.complete) {
        // A detail that did not come in time leaves its neighbour without an address, not the device unasked.
        detailRead(s, {});
        return;
    }
    if (answer.lines.isEmpty() && !answer.complete) {
        settle(s, DeviceState::NoAnswer, tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "zařízení neodpovědělo v časovém limitu")));
        return;
    }
    if (s->step == Step::Neighbours)
        neighboursRead(s, answer);
    else
        versionRead(s, answer);
}

void NetworkDiscovery::versionRead(Session *s, const RemoteAnswer &answer)
{
    DiscoveredDevice &d = m_result.device(s->device);
    // The credential that got this answer stays with the device; an empty account name falls back
    // to the user name.
    d.account = m_options.credentials.at(s->credential).account;
    if (d.account.isEmpty())
        d.account = m_options.credentials.at(s->credential).user;
    for (const QString &line : answer.lines) {
        if (s->promptName.isEmpty())
            s->promptName = hostnameFromPrompt(line);
    }
    if (s->step == Step::Hostname) {
        // The Hostname step reads only the name and keeps the platform read before it.
        s->version.hostname = hostnameFromShowHostname(answer.lines);
    } else {
        const DeviceVersion read = readDeviceVersion(answer.lines);
        if (read.platform != Platform::Unknown) {
            s->version = read;
            for (const QString &line : answer.lines) {
                if (!line.trimmed().isEmpty()) {
                    // The first non-empty line of the version output becomes the device's version
                    // text.
                    d.version = line.trimmed();
                    break;
                }
            }
        } else if (s->step == Step::Version) {
            // HPE switches know no "show version" worth reading; they answer "show system".
            s->step = Step::System;
            // If the system output is unknown too, the walk goes on with Platform::Unknown and the
            // generic neighbour queries.
            send(s, versionCommand(Platform::Procurve));
            return;
        }
    }
    // EOS version output can lack a host name; show hostname is asked once, and the step test
    // keeps it from repeating.
    if (s->version.platform == Platform::Eos && s->version.hostname.isEmpty() && s->step != Step::Hostname) {
        s->step = Step::Hostname;
        send(s, QStringLiteral("show hostname"));
        return;
    }
    // False means this entry was folded into one asked earlier; the session is already free and
    // nothing more is sent.
    if (!settleIdentity(s))
        return;
    d.platform = s->version.platform;
    s->queries = neighbourQueries(s->version.platform, m_options.cdp, m_options.lldp);
    s->step = Step::Neighbours;
    nextNeighbourCommand(s);
}

// The device has told its name: if that name is known under another entry, the two become one. False when the
// device had been asked already under that other entry, so that nothing is left to ask.
bool NetworkDiscovery::settleIdentity(Session *s)
{
    // The version's host name is preferred over the prompt's; with neither, the entry stays known
    // only by its address.
    const QString name = s->version.hostname.isEmpty() ? s->promptName : s->version.hostname;
    if (name.isEmpty())
        return true;
    const int known = m_result.find(name, {});
    if (known >= 0 && known != s->device) {
        const DiscoveredDevice &other = m_result.devices().at(known);
        if (wasContacted(other.state) && other.state != DeviceState::Asking) {
            // Reached a second time under another address: the entry asked first stays, and is not asked again.
            const int gone = s->device;
            m_result.merge(known, gone);
            s->busy = false;
            s->device = -1;
            ++m_done;
            Q_EMIT deviceChanged(gone);
            Q_EMIT deviceChanged(known);
            pump();
            return false;
        }
        // Otherwise the other entry is merged into this one; if it was still waiting it leaves the
        // queue, so the device is not asked twice.
        if (other.state == DeviceState::Waiting)
            m_queue.removeAll(known);
        m_result.merge(s->device, known);
        Q_EMIT deviceChanged(known);
    }
    DiscoveredDevice &d = m_result.device(s->device);
    d.hostname = name;
    // Name and address are recorded so that later neighbours naming either find this entry.
    m_result.learn(s->device, name, {d.address});
    return true;
}

void NetworkDiscovery::nextNeighbourCommand(Session *s)
{
    if (s->queries.isEmpty()) {
        const DiscoveredDevice &d = m_result.devices().at(s->device);
        // With no queries left, a known platform is Answered; an unknown one is UnknownPlatform,
        // worded by whether any neighbour command was understood.
        if (d.platform != Platform::Unknown)
            settle(s, DeviceState::Answered, QString());
        else if (!s->anyAccepted)
            settle(s, DeviceState::UnknownPlatform, tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "odmítá všechny příkazy")));
        else
            settle(s, DeviceState::UnknownPlatform, tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "sousedé přečteni obecnými příkazy")));
        return;
    }
    s->query = s->queries.takeFirst();
    send(s, s->query.command);
}

void NetworkDiscovery::neighboursRead(Session *s, const RemoteAnswer &answer)
{
    if (!s->query.detailOf.isEmpty()) {
        // Junos detail answers go to detailRead, not through the general reading below.
        detailRead(s, answer.lines);
        return;
    }
    const NeighbourReading reading = readNeighbourAnswer(s->query, answer.lines);
    if (reading.understood) {
        s->anyAccepted = true;
        // A device of unknown platform is asked in turn only until one command is understood per protocol.
        if (m_result.devices().at(s->device).platform == Platform::Unknown)
            s->queries.removeIf([&](const NeighbourQuery &q) { return q.protocol == s->query.protocol; });
        // Bundle membership is read from the same answer and is keyed by local interface.
        const QHash<QString, QString> bundles = bundleMembers(reading.platform, answer.lines);
        // A Junos summary whose records all have an address or a known neighbour is taken at once;
        // otherwise it waits for its details.
        if (reading.platform != Platform::Junos || !askDetails(s, reading.records, bundles))
            takeNeighbours(s, reading.records, bundles);
    }
    nextNeighbourCommand(s);
}

bool NetworkDiscovery::askDetails(Session *s, const NeighbourRecords &records, const QHash<QString, QString> &bundles)
{
    // A neighbour known with an address already needs no detail to be followed.
    const QList<NeighbourQuery> details = junosDetailQueries(records, [this](const NeighbourRecord &r) {
        // A nameless record never counts as known; resolve follows a merged entry to the one that
        // stands.
        const int known = r.systemName.isEmpty() ? -1 : m_result.find(r.systemName, {});
        return known >= 0 && !m_result.devices().at(m_result.resolve(known)).address.isEmpty();
    });
    if (details.isEmpty())
        return false;
    s->held = records;
    s->heldBundles = bundles;
    // Details go before the remaining queries, so they are asked right after the summary.
    s->queries = details + s->queries;
    return true;
}

// One link's detail: its addresses (and what else the summary lacked) join the held record of that interface;
// after the last detail the held records are taken.
void NetworkDiscovery::detailRead(Session *s, const QStringList &lines)
{
    mergeLinkDetail(s->held, s->query.detailOf, readNeighbourAnswer(s->query, lines).records);
    // Details sit at the front of the queue, so when none is left this was the last one and the
    // held records are taken now.
    const bool moreDetails = std::any_of(s->queries.cbegin(), s->queries.cend(),
                                         [](const NeighbourQuery &q) { return !q.detailOf.isEmpty(); });
    if (!moreDetails) {
        const NeighbourRecords held = std::exchange(s->held, {});
        const QHash<QString, QString> bundles = std::exchange(s->heldBundles, {});
        takeNeighbours(s, held, bundles);
    }
    nextNeighbourCommand(s);
}

void NetworkDiscovery::takeNeighbours(Session *s, const NeighbourRecords &records,
                                      const QHash<QString, QString> &bundles)
{
    const int from = s->device;
    // Every neighbour is one hop farther than the device that reported it.
    const int hops = m_result.devices().at(from).hops + 1;
    for (const NeighbourRecord &r : records) {
        QString name = r.systemName;
        QStringList addresses = r.ipv4 + r.ipv6;
        if (name.isEmpty() && addresses.isEmpty())
            name = r.chassisId; // a neighbour that sends neither name nor address is known by its chassis
        if (name.isEmpty() && addresses.isEmpty())
            continue;
        // Found by name or by any address. An unmatched neighbour becomes a new entry whose
        // management address is its first IPv4 address; consider() decides whether it is asked and
        // gives the IPv6-only reason when it has no IPv4 address.
        int to = m_result.find(name, addresses);
        if (to < 0) {
            DiscoveredDevice d;
            d.hostname = name;
            d.address = r.ipv4.value(0);
            d.addresses = addresses;
            d.version = r.platform;
            d.capabilities = r.capabilities;
            d.hops = hops;
            to = m_result.add(d);
            consider(to, r.ipv4.isEmpty() && !r.ipv6.isEmpty() ? tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "jen adresa IPv6")) : QString());
        } else {
            // For a known entry the name and addresses are learned, and capabilities and version
            // only fill blanks.
            m_result.learn(to, name, addresses);
            DiscoveredDevice &d = m_result.device(to);
            if (d.capabilities.isEmpty())
                d.capabilities = r.capabilities;
            if (d.version.isEmpty())
                d.version = r.platform;
            // A device seen first without an address can be asked once a neighbour names one.
            if (d.state == DeviceState::NotAsked && d.address.isEmpty() && !r.ipv4.isEmpty() && d.hops <= hops) {
                // Only when the entry's own hop count is no larger than this path's; consider()
                // then checks it against the limits using that count.
                d.address = r.ipv4.first();
                consider(to, QString());
            }
        }
        // A link is reported for every record, including those to existing entries; its bundle is
        // looked up by this device's local interface.
        m_result.report(from, r.localInterface, to, r.remotePort, bundles.value(r.localInterface));
    }
    m_result.device(from).neighboursFound = m_result.reportedNeighbours(from);
    // Neighbours just queued start at once where a session is idle; this pump does nothing once
    // end() has cleared m_running.
    pump();
}

void NetworkDiscovery::settle(Session *s, DeviceState state, const QString &detail)
{
    DiscoveredDevice &d = m_result.device(s->device);
    // An entry merged into one already answered keeps that answer.
    if (!(d.state == DeviceState::Answered && state != DeviceState::Answered)) {
        d.state = state;
        d.detail = detail;
    }
    const int device = s->device;
    s->busy = false;
    s->device = -1;
    ++m_done;
    Q_EMIT deviceChanged(device);
    // Frees the session and lets pump give it the next queued device or end the walk.
    pump();
}

void NetworkDiscovery::stop()
{
    if (m_running)
        end(true);
}

void NetworkDiscovery::end(bool stopped)
{
    // m_running goes false first, so pump() returns at once when takeNeighbours runs below, and
    // late answers are dropped.
    m_running = false;
    for (Session *s : std::as_const(m_sessions)) {
        s->runner->disconnect(this);
        if (s->runner->isRunning())
            s->runner->cancel();
        // The runner is cancelled, and its deletion is left to the event loop.
        s->runner->deleteLater();
        // Neighbours read from a summary stay found even when their details were not all asked.
        if (s->busy && s->device >= 0 && !s->held.isEmpty())
            takeNeighbours(s, std::exchange(s->held, {}), std::exchange(s->heldBundles, {}));
        // Only an entry still in Asking becomes NoAnswer; one already Answered through a merge
        // keeps that state.
        if (s->busy && s->device >= 0) {
            DiscoveredDevice &d = m_result.device(s->device);
            if (d.state == DeviceState::Asking) {
                d.state = DeviceState::NoAnswer;
                d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "zastaveno"));
            }
        }
        delete s;
    }
    m_sessions.clear();
    // Everything still queued, including neighbours taken just above, is marked NotAsked.
    for (int index : std::as_const(m_queue)) {
        DiscoveredDevice &d = m_result.device(index);
        d.state = DeviceState::NotAsked;
        d.detail = tx(QT_TRANSLATE_NOOP("NetworkDiscovery", "zastaveno"));
    }
    m_queue.clear();
    for (DiscoveryCredential &c : m_options.credentials) {
        // Overwrites the password characters before clearing them, so the kept options hold no
        // password after the walk.
        c.password.fill(u'\0');
        c.password.clear();
    }
    // finish() runs before finished() is emitted, so listeners see the final links.
    m_result.finish();
    Q_EMIT finished(stopped);
}

} // namespace velmora::discovery
