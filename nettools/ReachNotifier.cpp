#include "nettools/ReachNotifier.h"

#include "nettools/ReachTexts.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>

namespace velmora {

ReachNotifier::ReachNotifier(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultGatherMs);
    connect(&m_timer, &QTimer::timeout, this, &ReachNotifier::flush);
}

ReachNotifier::ReachNotifier(const QDBusConnection &bus, QObject *parent) : QObject(parent), m_bus(bus)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultGatherMs);
    connect(&m_timer, &QTimer::timeout, this, &ReachNotifier::flush);
}

void ReachNotifier::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled) {
        m_pending.clear();
        m_timer.stop();
    }
}

void ReachNotifier::add(const QList<ReachChange> &changes)
{
    if (!m_enabled || changes.isEmpty())
        return;
    m_pending += changes;
    // The gathering time runs from the first change, so a notice is never held back by a flapping element.
    if (!m_timer.isActive())
        m_timer.start();
}

void ReachNotifier::flush()
{
    const ReachNotice notice = reachNotice(m_pending);
    m_pending.clear();
    if (notice.summary.isEmpty())
        return;
    // Without an address there is no session to show anything in; asking for the bus then would only try to
    // start one.
    if (!m_bus && (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
                   QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"))))
        m_bus = QDBusConnection::sessionBus();
    if (!m_bus || !m_bus->isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() << uint(0) << QStringLiteral("network-wired") << notice.summary
         << notice.body << QStringList() << QVariantMap() << int(-1);
    // No reply is awaited: a missing service answers with an error that nobody needs to see.
    if (m_bus->send(call))
        Q_EMIT sent(notice.summary, notice.body);
}

} // namespace velmora
