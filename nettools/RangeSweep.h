#pragma once

#include "nettools/EchoResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

namespace velmora {

class IcmpProber;
class PacedLoop;

// The range sweep behind the "Ping rozsahu" window: probes the 2^(32 - prefix) addresses that follow the
// start address at a paced rate with all of them in flight, and keeps the answering ones in address order.
class RangeSweep : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultRate = 2000;
    // Faster than this, the answers of a busy range overrun the socket and answering hosts are missed.
    static constexpr int MaxRate = 10000;
    static constexpr int TimeoutMs = 200;

    explicit RangeSweep(IcmpProber *prober, QObject *parent = nullptr);

    // Kept within 1..MaxRate.
    void setRate(int perSecond);
    int rate() const;
    // False (nothing started) while running and for a prefix outside 0..32; when the prober cannot send at
    // all, unavailable() says why and the sweep does not start.
    bool start(quint64 startAddress, int prefix);
    // Takes effect at once: nothing more is sent or listed, the addresses found so far stay.
    void stop();
    bool isRunning() const { return m_running; }
    QStringList found() const { return m_found; }
    qint64 total() const { return m_total; }

Q_SIGNALS:
    // sent counts the addresses handled so far, including those above 255.255.255.255 that are skipped.
    void progressChanged(qint64 sent, qint64 total);
    // row is the position of the address in the address-ordered list.
    void hostFound(const QString &address, int row);
    void finished(bool stopped);
    void unavailable(const QString &message);

private:
    void sendOne(qint64 index);
    void onReplied(quint64 ticket, const EchoResult &result);
    void finishIfDone();
    void end(bool stopped);

    IcmpProber *m_prober;
    PacedLoop *m_pacer;
    bool m_running = false;
    quint64 m_start = 0;
    qint64 m_total = 0;
    QHash<quint64, quint64> m_inFlight; // ticket -> address value
    QList<quint64> m_foundValues;
    QStringList m_found;
};

} // namespace velmora
