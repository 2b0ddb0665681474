#pragma once

#include "model/MapRecords.h"
#include "nettools/EchoResult.h"

#include <QHash>
#include <QList>
#include <QObject>

namespace velmora {

class IcmpProber;
class PacedLoop;

// One ping over every element that has an IP address ("Ping 1x" and each round of "Ping nonstop"). All
// requests are in flight together, sent at a paced rate, so a sweep takes about one time-out whatever the
// size of the map. The sweep changes nothing itself: it reports the picture each element should now show.
// The rate puts a thousand requests out within 50 ms, so a sweep over silent elements ends soon after one
// time-out, yet leaves the event loop a turn every few milliseconds to read the answers before the socket's
// receive buffer fills.
class PingSweep : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMs = 500;
    static constexpr int DefaultRate = 20000;

    explicit PingSweep(IcmpProber *prober, QObject *parent = nullptr);

    void setRate(int perSecond);
    // Starts a sweep over a snapshot of the elements. Returns false and does nothing while a sweep is still
    // running (a timer or menu request then is simply dropped) and when the prober cannot send at all, in
    // which case unavailable() says why.
    bool start(const QList<Element> &elements);
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // picture is relative to the program folder and empty when the element's look stays as it is.
    void elementProbed(const QString &jmeno, bool answered, const QString &picture);
    // The whole result behind elementProbed (sent just before it), for those who keep round-trip times.
    void elementResult(const QString &jmeno, const velmora::EchoResult &result);
    void finished();
    void unavailable(const QString &message);

private:
    struct Target
    {
        QString jmeno;
        QString ip;
        int kind = 0;
    };

    void sendOne(qint64 index);
    void onReplied(quint64 ticket, const EchoResult &result);
    void finishIfDone();

    IcmpProber *m_prober;
    PacedLoop *m_pacer;
    bool m_running = false;
    QList<Target> m_targets;
    QHash<quint64, int> m_inFlight;
};

} // namespace velmora
