#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace velmora {

class PingSweep;

// The state behind "Ping 1x" and "Ping nonstop": the repeating timer (Timer1), the nonstop switch and the
// status text. The main window connects its menu items and status bar and swaps pictures on
// PingSweep::elementProbed; it redraws on sweepFinished and on nonstopChanged.
class PingController : public QObject
{
    Q_OBJECT
public:
    static constexpr int IntervalPerElementMs = 2000;

    using ElementSource = std::function<QList<Element>()>;

    PingController(PingSweep *sweep, ElementSource elements, QObject *parent = nullptr);

    // "Ping 1x": one sweep now (ignored while one runs).
    void pingOnce();
    // "Ping nonstop": switches the repeating sweep off, or on with a first sweep at once and an interval of
    // ElementCount x 2000 ms fixed at this moment. It stays off, and the status text says why, while the
    // prober cannot send at all.
    void toggleNonstop();

    bool isNonstop() const { return m_nonstop; }
    int timerInterval() const { return m_timer.interval(); }
    bool timerActive() const { return m_timer.isActive(); }
    // In the language shown now, so a switch of language can show it again.
    QString pingStatusText() const;
    PingSweep *sweep() const { return m_sweep; }

Q_SIGNALS:
    void nonstopChanged(bool on);
    void pingStatusTextChanged(const QString &text);
    void sweepFinished();

private:
    void runSweep();

    PingSweep *m_sweep;
    ElementSource m_elements;
    QTimer m_timer;
    bool m_nonstop = false;
    const char *m_statusText = nullptr; // source text of the status, translated when read
};

} // namespace velmora
