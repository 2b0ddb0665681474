#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace velmora {

// How many of a paced series are due elapsedMs after its start: the first one at once, then ratePerSecond.
qint64 pacedDueCount(qint64 elapsedMs, int ratePerSecond);

// Calls step(index) for index 0..count-1 at an even rate from the event loop, so that a large sweep neither
// floods the socket nor holds up the window.
class PacedLoop : public QObject
{
    Q_OBJECT
public:
    explicit PacedLoop(QObject *parent = nullptr);

    void setRate(int perSecond) { m_rate = qMax(1, perSecond); }
    int rate() const { return m_rate; }
    void start(qint64 count, std::function<void(qint64)> step);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    qint64 done() const { return m_done; }

Q_SIGNALS:
    void allDone();

private:
    void tick();

    int m_rate = 2000;
    qint64 m_count = 0;
    qint64 m_done = 0;
    std::function<void(qint64)> m_step;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace velmora
