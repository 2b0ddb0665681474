/*
 * Turns a device's raw output into lines and works out from plink's standard error why a
 * connection failed. splitRemoteLines cuts the bytes at CR, LF or CR LF and decodes each piece as
 * UTF-8. plinkRefusal keeps the last "FATAL ERROR: " text, then tests groups of phrases in a fixed
 * order, starting with showsChangedHostKey, so the first group that matches decides.
 */
#include "automation/runner/RemoteLines.h"

namespace velmora {

QStringList splitRemoteLines(const QByteArray &answer)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = answer.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = answer.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // The line is taken before the LF of a CR LF is skipped: "a\r\nb" gives "a" at i = 1,
        // skips i = 2, and sets start to 3.
        lines << QString::fromUtf8(answer.constData() + start, i - start);
        if (c == '\r' && i + 1 < size && answer.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line without an end; "a\n" leaves start equal to size, so no empty line follows
    // "a".
    if (start < size)
        lines << QString::fromUtf8(answer.constData() + start, size - start);
    return lines;
}

namespace {

bool anyContains(const QStringList &lines, std::initializer_list<const char *> words)
{
    for (const QString &line : lines) {
        for (const char *word : words) {
            // The match is a case-insensitive substring, so a phrase anywhere in any line is
            // enough.
            if (line.contains(QLatin1String(word), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

} // namespace

RemoteRefusal plinkRefusal(const QStringList &clientLines, QString *message)
{
    const QLatin1String fatal("FATAL ERROR: ");
    QString last;
    for (const QString &line : clientLines) {
        const qsizetype at = line.indexOf(fatal);
        if (at >= 0)
            last = line.mid(at + fatal.size()).trimmed();
    }
    if (message)
        *message = last;
    // plink 0.7x and 0.8x; the host key warnings come first, as they also hold words of the later ones.
    if (showsChangedHostKey(clientLines))
        return RemoteRefusal::HostKeyChanged;
    if (anyContains(clientLines, {"host key is not cached", "Cannot confirm a host key"}))
        return RemoteRefusal::HostKeyUnknown;
    if (anyContains(clientLines, {"password was not accepted", "Access denied", "Authentication failed"}))
        return RemoteRefusal::PasswordRefused;
    if (anyContains(clientLines, {"No supported authentication methods", "Cannot answer interactive prompts"}))
        return RemoteRefusal::LoginRefused;
    if (anyContains(clientLines, {"Connection refused"}))
        return RemoteRefusal::ConnectionRefused;
    if (anyContains(clientLines,
                    {"No route to host", "Network is unreachable", "Host is unreachable", "timed out",
                     "Host does not exist", "Name or service not known", "name resolution", "No address associated"}))
        return RemoteRefusal::Unreachable;
    // If no phrase matched, the result is None only when plink printed no fatal line at all.
    return last.isEmpty() ? RemoteRefusal::None : RemoteRefusal::ConnectionFailed;
}

bool showsChangedHostKey(const QStringList &lines)
{
    // plink's own words (0.7x and 0.8x) when the cached key and the offered key differ.
    for (const QString &line : lines) {
        // These tests are case-sensitive, unlike anyContains.
        if (line.startsWith(QLatin1String("WARNING - POTENTIAL SECURITY BREACH")) ||
            line.contains(QLatin1String("host key does not match")))
            return true;
    }
    return false;
}

} // namespace velmora
