#pragma once

#include "nettools/PingMonitor.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QTimer>

#include <optional>

namespace velmora {

// Desktop notifications of elements that went down or came back, through the freedesktop notification service
// on the session bus. Changes that arrive within a few seconds of each other become one notification, so a
// switch that fails with forty devices behind it gives one pop-up rather than forty. Without a bus or a service
// nothing is shown and nothing is waited for.
class ReachNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultGatherMs = 3000;

    // Without a bus the session bus is used, reached only when the first notification goes out.
    explicit ReachNotifier(QObject *parent = nullptr);
    ReachNotifier(const QDBusConnection &bus, QObject *parent = nullptr);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setGatherMs(int ms) { m_timer.setInterval(ms); }
    // Queues the changes; one notification for all that came in goes out a few seconds after the first.
    void add(const QList<ReachChange> &changes);

Q_SIGNALS:
    // A notification was handed to the bus.
    void sent(const QString &summary, const QString &body);

private:
    void flush();

    std::optional<QDBusConnection> m_bus;
    QTimer m_timer;
    QList<ReachChange> m_pending;
    bool m_enabled = true;
};

} // namespace velmora
