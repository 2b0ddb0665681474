#include "model/MapFile.h"

#include "app/FileErrorReason.h"
#include "app/FileIdentity.h"
#include "app/SaveFileCommit.h"
#include "model/MapFileText.h"
#include "model/MapTables.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <optional>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr int ColumnCount = 19;
// The reader needs columns 1 to 14; column k is piece 2k - 1 of the line split at every ";" and every space.
constexpr int ReadColumns = 14;
constexpr int PiecesNeeded = 2 * ReadColumns - 1;
// Anything larger is not a map and would only exhaust memory.
constexpr qint64 MaxFileSize = qint64(512) * 1024 * 1024;

const char *const ColumnNames[ColumnCount] = {
    "ID",     "Jmeno",  "X",   "Y",          "Prvek",   "Hostname", "IP",      "Nadpis",  "Propoje_index", "Propoje",
    "IntLoc", "IntRem", "url", "TypPropoje", "Rezerva", "Rezerva",  "Rezerva", "Rezerva", "Rezerva"};

enum Column : int {
    ColId = 1,
    ColJmeno,
    ColX,
    ColY,
    ColPrvek,
    ColHostname,
    ColIp,
    ColNadpis,
    ColPropojeIndex,
    ColPropoje,
    ColIntLoc,
    ColIntRem,
    ColUrl,
    ColTypPropoje,
};

QString tooLargeReason()
{
    return QCoreApplication::translate("MapFile", "soubor je větší než 512 MB, takže nemůže být mapou");
}

void appendNumber(QByteArray &out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

std::optional<int> parseWholeNumber(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype pos = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        pos = 1;
    }
    if (pos == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// The entries of a "-"-separated link list, taken one at a time so that a hostile list costs nothing until used.
// Entry k (from 1) is the k-th piece after a "-"; whatever stands before the first "-" is no entry.
class ListCursor
{
public:
    explicit ListCursor(QByteArrayView list)
    {
        const qsizetype dash = list.indexOf('-');
        m_more = dash >= 0;
        if (m_more)
            m_rest = list.sliced(dash + 1);
    }

    // The next entry; nothing once the list has no more.
    std::optional<QByteArrayView> next()
    {
        if (!m_more)
            return std::nullopt;
        const qsizetype dash = m_rest.indexOf('-');
        if (dash < 0) {
            m_more = false;
            return m_rest;
        }
        const QByteArrayView entry = m_rest.first(dash);
        m_rest = m_rest.sliced(dash + 1);
        return entry;
    }

private:
    QByteArrayView m_rest;
    bool m_more = false;
};

bool isBlank(QByteArrayView line)
{
    for (char c : line) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

QString shortened(QByteArrayView value)
{
    constexpr int Shown = 40;
    const QString text = QString::fromUtf8(value.first(std::min<qsizetype>(value.size(), Shown * 4)));
    return text.size() > Shown ? text.left(Shown) + u'…' : text;
}

class LineReader
{
public:
    explicit LineReader(QByteArrayView line)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size() && m_count < PiecesNeeded; ++i) {
            if (line[i] == ';' || line[i] == ' ') {
                m_pieces[m_count++] = line.sliced(start, i - start);
                start = i + 1;
            }
        }
        if (m_count < PiecesNeeded)
            m_pieces[m_count++] = line.sliced(start);
    }

    // Missing columns read as empty.
    QByteArrayView column(int k) const
    {
        const int piece = 2 * k - 2;
        return piece < m_count ? m_pieces[piece] : QByteArrayView();
    }

private:
    std::array<QByteArrayView, PiecesNeeded> m_pieces;
    int m_count = 0;
};

struct Parser
{
    MapParseResult result;
    QSet<int> ids;
    QSet<QString> names;

    bool stop(int line, int column, const QString &message)
    {
        result.errorLine = line;
        result.errorColumn = column;
        result.error = message;
        return false;
    }

    bool badNumber(int line, int column, QByteArrayView value)
    {
        const QString name = QString::fromLatin1(ColumnNames[column - 1]);
        if (value.isEmpty())
            return stop(line, column,
                        QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci %2 (%3) chybí celé číslo")
                            .arg(line)
                            .arg(column)
                            .arg(name));
        return stop(line, column,
                    QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci %2 (%3) je „%4“ místo celého čísla")
                        .arg(line)
                        .arg(column)
                        .arg(name, shortened(value)));
    }

    bool number(const LineReader &reader, int line, int column, int &out)
    {
        const QByteArrayView value = reader.column(column);
        const std::optional<int> parsed = parseWholeNumber(value);
        if (!parsed)
            return badNumber(line, column, value);
        out = *parsed;
        return true;
    }

    bool readLine(QByteArrayView text, int line)
    {
        using mapfiletext::Column;
        const LineReader reader(text);
        Element e;
        if (!number(reader, line, ColId, e.id))
            return false;
        e.jmeno = mapfiletext::read(reader.column(ColJmeno), Column::Name);
        int propojeIndex = 0;
        if (!number(reader, line, ColX, e.x) || !number(reader, line, ColY, e.y) ||
            !number(reader, line, ColPrvek, e.prvek))
            return false;
        e.hostname = mapfiletext::read(reader.column(ColHostname), Column::Caption);
        e.ip = mapfiletext::read(reader.column(ColIp), Column::Caption);
        if (!number(reader, line, ColNadpis, e.nadpis) || !number(reader, line, ColPropojeIndex, propojeIndex))
            return false;
        e.url = mapfiletext::read(reader.column(ColUrl), Column::Url);
        e.show = false;
        e.presnapoloha = true;

        // ID and Jmeno identify an element everywhere, so a repeated one cannot be taken in.
        if (ids.contains(e.id))
            return stop(
                line, ColId,
                QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci 1 (ID) je ID %2, které už má jiný prvek")
                    .arg(line)
                    .arg(e.id));
        if (e.jmeno.isEmpty())
            return stop(
                line, ColJmeno,
                QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci 2 (Jmeno) chybí jméno prvku").arg(line));
        if (names.contains(e.jmeno))
            return stop(line, ColJmeno,
                        QCoreApplication::translate(
                            "MapFile", "na řádku %1 ve sloupci 2 (Jmeno) je jméno „%2“, které už má jiný prvek")
                            .arg(line)
                            .arg(shortened(reader.column(ColJmeno))));
        ids.insert(e.id);
        names.insert(e.jmeno);

        ListCursor targets(reader.column(ColPropoje));
        ListCursor locals(reader.column(ColIntLoc));
        ListCursor remotes(reader.column(ColIntRem));
        ListCursor kinds(reader.column(ColTypPropoje));

        // The count is what was actually read: a shorter list lowers it, and a broken entry ends the element.
        bool ok = true;
        int read = 0;
        for (int k = 1; k <= propojeIndex; ++k) {
            const std::optional<QByteArrayView> target = targets.next();
            const std::optional<QByteArrayView> local = locals.next();
            const std::optional<QByteArrayView> remote = remotes.next();
            const std::optional<QByteArrayView> kind = kinds.next();
            if (!target || target->isEmpty())
                break;
            Link link;
            link.id = e.id;
            const std::optional<int> targetId = parseWholeNumber(*target);
            if (!targetId) {
                ok = badNumber(line, ColPropoje, *target);
                break;
            }
            link.idCile = *targetId;
            if (kind && !kind->isEmpty()) {
                const std::optional<int> kindCode = parseWholeNumber(*kind);
                if (!kindCode) {
                    ok = badNumber(line, ColTypPropoje, *kind);
                    break;
                }
                link.typ = *kindCode;
            }
            if (local)
                link.intloc = mapfiletext::read(*local, Column::Interface);
            if (remote)
                link.intrem = mapfiletext::read(*remote, Column::Interface);
            result.links.append(link);
            ++read;
        }
        e.propojeIndex = read;
        result.elements.append(e);
        return ok;
    }
};

// Reads the whole file, checking every read; the buffer grows with what actually arrives.
bool readWholeFile(QFile &file, QByteArray &content, QString *reason)
{
    constexpr qint64 Chunk = qint64(1) << 20;
    content.clear();
    content.reserve(qsizetype(std::clamp<qint64>(file.size(), 0, MaxFileSize) + 1));
    for (;;) {
        if (content.size() > MaxFileSize) {
            *reason = tooLargeReason();
            return false;
        }
        if (content.capacity() == content.size())
            content.reserve(content.capacity() + std::max<qsizetype>(content.capacity() / 2, Chunk));
        const qsizetype start = content.size();
        const qsizetype room = std::min<qsizetype>(content.capacity() - start, Chunk);
        content.resize(start + room);
        const qint64 got = file.read(content.data() + start, room);
        if (got < 0) {
            content.clear();
            *reason = fileErrorReason(file.error(), file.errorString());
            return false;
        }
        content.resize(start + qsizetype(got));
        if (got == 0)
            return true;
    }
}

} // namespace

QByteArray mapFileHeader()
{
    return QByteArrayLiteral("ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                             "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva");
}

QByteArray formatMapFile(const QList<Element> &elements, const QList<Link> &links)
{
    using mapfiletext::Column;
    // Link positions grouped by owner, table order kept inside each group.
    QList<qsizetype> byOwner(links.size());
    for (qsizetype i = 0; i < links.size(); ++i)
        byOwner[i] = i;
    std::stable_sort(byOwner.begin(), byOwner.end(),
                     [&](qsizetype a, qsizetype b) { return links.at(a).id < links.at(b).id; });
    QHash<int, std::pair<qsizetype, qsizetype>> owned; // owner -> range in byOwner
    owned.reserve(elements.size());
    for (qsizetype i = 0; i < byOwner.size();) {
        const int owner = links.at(byOwner.at(i)).id;
        qsizetype end = i + 1;
        while (end < byOwner.size() && links.at(byOwner.at(end)).id == owner)
            ++end;
        owned.insert(owner, {i, end});
        i = end;
    }

    QByteArray out;
    out.reserve(128 + elements.size() * 110 + links.size() * 24);
    out += mapFileHeader();
    out += "\r\n";
    // Each list is written straight into the content by its own walk over the element's links.
    auto appendList = [&](qsizetype from, qsizetype to, auto &&appendEntry) {
        for (qsizetype k = from; k < to; ++k) {
            out += '-';
            appendEntry(links.at(byOwner.at(k)));
        }
    };
    for (const Element &e : elements) {
        const auto found = owned.constFind(e.id);
        const std::pair<qsizetype, qsizetype> mine = found == owned.cend() ? std::pair<qsizetype, qsizetype>() : *found;
        appendNumber(out, int(e.id));
        out += "; ";
        mapfiletext::append(out, e.jmeno, Column::Name);
        out += "; ";
        appendNumber(out, int(e.x));
        out += "; ";
        appendNumber(out, int(e.y));
        out += "; ";
        appendNumber(out, int(e.prvek));
        out += "; ";
        mapfiletext::append(out, e.hostname, Column::Caption);
        out += "; ";
        mapfiletext::append(out, e.ip, Column::Caption);
        out += "; ";
        appendNumber(out, int(e.nadpis));
        out += "; ";
        // The written count is the number of links in the lists, which is what the reader trusts.
        appendNumber(out, int(mine.second - mine.first));
        out += "; ";
        appendList(mine.first, mine.second, [&](const Link &l) { appendNumber(out, int(l.idCile)); });
        out += "; ";
        appendList(mine.first, mine.second,
                   [&](const Link &l) { mapfiletext::append(out, l.intloc, Column::Interface); });
        out += "; ";
        appendList(mine.first, mine.second,
                   [&](const Link &l) { mapfiletext::append(out, l.intrem, Column::Interface); });
        out += "; ";
        mapfiletext::append(out, e.url, Column::Url);
        out += "; ";
        appendList(mine.first, mine.second, [&](const Link &l) { appendNumber(out, int(l.typ)); });
        out += "; ; ; ; ; \r\n";
    }
    return out;
}

MapParseResult parseMapFile(const QByteArray &content)
{
    // The lists grow with what is read; nothing is reserved from counts a hostile file could inflate.
    Parser parser;
    const qsizetype size = content.size();
    const char *data = content.constData();
    qsizetype pos = 0;
    int lineNumber = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QByteArrayView line(data + pos, end - pos);
        ++lineNumber;
        pos = end;
        if (pos < size) {
            if (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n')
                pos += 2;
            else
                pos += 1;
        }
        if (lineNumber == 1 || isBlank(line))
            continue;
        if (!parser.readLine(line, lineNumber))
            break;
    }
    return parser.result;
}

QByteArray mapDigest(const QList<Element> &elements, const QList<Link> &links)
{
    return QCryptographicHash::hash(formatMapFile(elements, links), QCryptographicHash::Sha256);
}

bool saveMapFile(const MapTables &tables, const QString &path, QString *error, QByteArray *digest)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    // Writing through a temporary file would put a regular file in the place of a device, a pipe or a folder.
    const QString notRegular = notRegularFileReason(path);
    if (!notRegular.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("MapFile", "Mapu nelze uložit do souboru „%1“: %2.")
                         .arg(shownPath, notRegular);
        return false;
    }
    QList<Element> elements;
    QList<Link> links;
    QString storeError;
    // A map that cannot be read whole is never written: the old file stays.
    if (!tables.readMap(elements, links, &storeError)) {
        if (error)
            *error =
                QCoreApplication::translate("MapFile", "Mapu nelze uložit do souboru „%1“: tabulky mapy nelze přečíst.")
                    .arg(shownPath);
        return false;
    }
    const QByteArray content = formatMapFile(elements, links);
    elements.clear();
    links.clear();
    QSaveFile file(path);
    auto fail = [&] {
        if (error)
            *error = QCoreApplication::translate("MapFile", "Mapu nelze uložit do souboru „%1“: %2.")
                         .arg(shownPath, fileErrorReason(file.error(), file.errorString(), path));
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(content) != content.size())
        return fail();
    if (!commitWhole(file))
        return fail();
    if (digest)
        *digest = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    return true;
}

MapLoadResult loadMapFile(MapTables &tables, const QString &path)
{
    MapLoadResult result;
    const QString shownPath = QDir::toNativeSeparators(path);
    auto refuse = [&](MapLoadResult::Status status, const QString &reason) {
        result.status = status;
        result.message =
            QCoreApplication::translate("MapFile", "Mapu ze souboru „%1“ nelze otevřít: %2.").arg(shownPath, reason);
        return result;
    };
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return refuse(MapLoadResult::FileMissing, missingFileReason(path));
    // A device or a pipe would be read without end or block the window.
    if (const QString notRegular = notRegularFileReason(path); !notRegular.isEmpty())
        return refuse(MapLoadResult::Unreadable, notRegular);
    if (info.size() > MaxFileSize)
        return refuse(MapLoadResult::Unreadable, tooLargeReason());

    // The whole file is read and checked before the tables are touched, so a bad file leaves the map as it was.
    QByteArray content;
    {
        QFile file(path);
        QString reason;
        if (!file.open(QIODevice::ReadOnly))
            return refuse(MapLoadResult::Unreadable, fileErrorReason(file.error(), file.errorString()));
        if (!readWholeFile(file, content, &reason))
            return refuse(MapLoadResult::Unreadable, reason);
    }
    MapParseResult parsed = parseMapFile(content);
    content = QByteArray();
    if (!parsed.ok()) {
        result.errorLine = parsed.errorLine;
        result.errorColumn = parsed.errorColumn;
        return refuse(MapLoadResult::Damaged, parsed.error);
    }
    QString storeError;
    if (!tables.replaceAll(parsed.elements, parsed.links, &storeError))
        return refuse(MapLoadResult::StoreFailed,
                      QCoreApplication::translate("MapFile", "mapu nelze zapsat do pracovních tabulek"));
    result.status = MapLoadResult::Loaded;
    result.elementCount = int(parsed.elements.size());
    result.linkCount = int(parsed.links.size());
    return result;
}

} // namespace velmora
