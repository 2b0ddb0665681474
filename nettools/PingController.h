#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

class PingMonitor;
class PingSweep;
struct SweepReport;

// The state behind "Ping 1x" and "Ping nonstop": the repeating sweep (the monitor), the nonstop switch and the
// status text. The main window connects its menu items and status bar and swaps pictures on
// PingSweep::elementProbed for single sweeps and on the monitor's states during nonstop ping; it redraws on
// sweepFinished and on nonstopChanged.
class PingController : public QObject
{
    Q_OBJECT
public:
    using ElementSource = std::function<QList<Element>()>;

    PingController(PingSweep *sweep, ElementSource elements, QObject *parent = nullptr);

    // "Ping 1x": one sweep now (ignored while one runs).
    void pingOnce();
    // "Ping nonstop": switches the repeating sweep off, or on with a first sweep at once and then one every
    // interval of the monitor. It stays off, and the status text says why, while the prober cannot send at all.
    void toggleNonstop();

    bool isNonstop() const { return m_nonstop; }
    int timerInterval() const;
    bool timerActive() const;
    // In the language shown now, so a switch of language can show it again.
    QString pingStatusText() const;
    PingSweep *sweep() const { return m_sweep; }
    PingMonitor *monitor() const { return m_monitor; }

Q_SIGNALS:
    void nonstopChanged(bool on);
    void pingStatusTextChanged(const QString &text);
    void sweepFinished();

private:
    void setStatusText(const char *source, const QStringList &args = {});
    void reportSweep(const SweepReport &report);

    PingSweep *m_sweep;
    ElementSource m_elements;
    PingMonitor *m_monitor;
    bool m_nonstop = false;
    // Source text of the status and its values, translated when read.
    const char *m_statusSource = nullptr;
    QStringList m_statusArgs;
};

} // namespace velmora
