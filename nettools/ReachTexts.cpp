/*
 * Builds the user-facing reachability texts: element labels, outage lengths, tooltip lines and
 * desktop notices. Every string goes through QCoreApplication::translate under one context, so a
 * catalogue can replace the Czech source texts. reachNotice names a lone change in full; for
 * several changes it counts the downs and comebacks and lists at most NamesInBody labels.
 */
#include "nettools/ReachTexts.h"

#include "nettools/PingHistory.h"
#include "nettools/PingMonitor.h"

#include <QCoreApplication>

namespace velmora {

namespace {

// Czech counts take three forms; the English catalogue maps them all to one.
QString countText(int n, const char *few, const char *many)
{
    // n = 3 picks the few form, and n = 5 or n = 12 picks the many form. Callers handle a count of
    // 1 with its own string.
    return QCoreApplication::translate("velmora::ReachTexts", n >= 2 && n <= 4 ? few : many).arg(n);
}

// This caps the labels in a multi-change body; an ellipsis follows when more changed.
constexpr int NamesInBody = 5;

} // namespace

QString reachElementLabel(const QString &hostname, const QString &ip)
{
    const QString name = hostname.trimmed();
    // A blank host name falls back to the address, which may itself be empty.
    if (name.isEmpty())
        return ip;
    return ip.isEmpty() ? name : name + QStringLiteral(" (") + ip + u')';
}

QString formatOutageLength(qint64 ms)
{
    // Negative lengths clamp to 0, and milliseconds truncate to whole seconds. For example, 185000
    // ms is 185 s, giving "3 min 05 s", and 7620000 ms is 7620 s, giving "2 h 07 min".
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    if (seconds < 60)
        return QCoreApplication::translate("velmora::ReachTexts", "%1 s").arg(seconds);
    if (seconds < 3600)
        return QCoreApplication::translate("velmora::ReachTexts", "%1 min %2 s")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QCoreApplication::translate("velmora::ReachTexts", "%1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

QString pingToolTipText(ReachState state, const QDateTime &since, std::optional<int> lastRttMs,
                        const HistorySummary &lastHour)
{
    QStringList lines;
    // No value adds no line, and any negative value marks the last ping as lost.
    if (lastRttMs)
        lines << (*lastRttMs < 0 ? QCoreApplication::translate("velmora::ReachTexts", "Ping: bez odpovědi")
                                 : QCoreApplication::translate("velmora::ReachTexts", "Ping: %1 ms").arg(*lastRttMs));
    if (lastHour.samples > 0) {
        // Loss shows one decimal once there was a miss and none when every sample answered.
        const QString loss = QString::number(lastHour.lossPercent(), 'f', lastHour.misses ? 1 : 0);
        // A negative average stands for no answered sample and is shown as "-".
        lines << (lastHour.averageRttMs < 0
                      ? QCoreApplication::translate("velmora::ReachTexts", "Poslední hodina: průměr -, ztráta %1 %")
                            .arg(loss)
                      : QCoreApplication::translate("velmora::ReachTexts", "Poslední hodina: průměr %1 ms, ztráta %2 %")
                            .arg(QString::number(lastHour.averageRttMs, 'f', 1), loss));
    }
    // Today's timestamps show only the time; earlier ones add the date. The text is used only when
    // since is valid.
    const QString time = since.date() == QDate::currentDate() ? since.toString(QStringLiteral("HH:mm:ss"))
                                                              : since.toString(QStringLiteral("d.M.yyyy HH:mm:ss"));
    // Other states, or an invalid since, add no "since" line.
    if (state == ReachState::Up && since.isValid())
        lines << QCoreApplication::translate("velmora::ReachTexts", "Dostupný od %1").arg(time);
    else if (state == ReachState::Down && since.isValid())
        lines << QCoreApplication::translate("velmora::ReachTexts", "Nedostupný od %1").arg(time);
    return lines.join(u'\n');
}

ReachNotice reachNotice(const QList<ReachChange> &changes)
{
    ReachNotice notice;
    if (changes.isEmpty())
        return notice;
    if (changes.size() == 1) {
        const ReachChange &change = changes.constFirst();
        const QString label = reachElementLabel(change.hostname, change.ip);
        if (change.down) {
            notice.summary = QCoreApplication::translate("velmora::ReachTexts", "Prvek nedostupný: %1").arg(label);
            // Gives the time of day of the change without its date.
            notice.body = QCoreApplication::translate("velmora::ReachTexts", "Neodpovídá od %1.")
                              .arg(change.at.toString(QStringLiteral("HH:mm:ss")));
        } else {
            notice.summary = QCoreApplication::translate("velmora::ReachTexts", "Prvek opět dostupný: %1").arg(label);
            notice.body = QCoreApplication::translate("velmora::ReachTexts", "Výpadek trval %1.")
                              .arg(formatOutageLength(change.outageMs));
        }
        return notice;
    }
    // Only downs are counted; the remainder of the list are comebacks.
    int down = 0;
    QStringList names;
    for (const ReachChange &change : changes) {
        down += change.down ? 1 : 0;
        if (names.size() < NamesInBody)
            names << reachElementLabel(change.hostname, change.ip);
    }
    const int up = int(changes.size()) - down;
    QStringList parts;
    // A count of 1 has its own string, and larger counts go through countText. The summary joins
    // whichever parts exist: 3 down and 7 up gives two parts (few form, then many form), and all
    // down gives one part.
    if (down == 1)
        parts << QCoreApplication::translate("velmora::ReachTexts", "1 prvek nedostupný");
    else if (down > 1)
        parts << countText(down, QT_TRANSLATE_NOOP("velmora::ReachTexts", "%1 prvky nedostupné"),
                           QT_TRANSLATE_NOOP("velmora::ReachTexts", "%1 prvků nedostupných"));
    if (up == 1)
        parts << QCoreApplication::translate("velmora::ReachTexts", "1 prvek opět dostupný");
    else if (up > 1)
        parts << countText(up, QT_TRANSLATE_NOOP("velmora::ReachTexts", "%1 prvky opět dostupné"),
                           QT_TRANSLATE_NOOP("velmora::ReachTexts", "%1 prvků opět dostupných"));
    notice.summary = parts.join(QStringLiteral(", "));
    // For example, 8 changes give five labels followed by the ellipsis.
    if (changes.size() > NamesInBody)
        names << QStringLiteral("…");
    notice.body = names.join(QStringLiteral(", "));
    return notice;
}

} // namespace velmora
