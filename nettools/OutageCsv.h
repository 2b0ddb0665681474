#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

struct OutageEvent;

// The texts of one outage-log row as the events window shows them: time, element, host name, IP, state and
// the outage's length (empty for a fall).
QStringList outageEventCells(const OutageEvent &event);
QStringList outageEventHeaders();
// The rows as CSV (UTF-8, comma-separated, CRLF), headed like the window; the length also in whole seconds.
QByteArray outageEventsCsv(const QList<OutageEvent> &events);
bool writeOutageEventsCsv(const QString &path, const QList<OutageEvent> &events, QString *error = nullptr);

} // namespace velmora
