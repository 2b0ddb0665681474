// The map file reader: splits the content into element lines and takes each value in, stopping at the first value
// that cannot be taken.
#include "model/MapFile.h"
#include "model/MapFileRows.h"

#include "model/MapFileText.h"

#include <QCoreApplication>
#include <QHashSeed>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// The reader needs columns 1 to 14; column k is piece 2k - 1 of the line split at every ";" and every space.
constexpr int ReadColumns = 14;
constexpr int PiecesNeeded = 2 * ReadColumns - 1;

const char *const ColumnNames[ReadColumns] = {
    "ID",     "Jmeno",         "X",       "Y",      "Prvek",  "Hostname", "IP",
    "Nadpis", "Propoje_index", "Propoje", "IntLoc", "IntRem", "url",      "TypPropoje"};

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

// The IDs taken so far. Real maps use 1 to MaxElementId, which a bit field answers at once; any other goes to a set.
class IdSet
{
public:
    // False when the ID was there already.
    bool insert(int id)
    {
        if (id >= 0 && id < FieldSize) {
            quint64 &word = m_field[std::size_t(id) / 64];
            const quint64 bit = quint64(1) << (id % 64);
            const bool added = (word & bit) == 0;
            word |= bit;
            return added;
        }
        const qsizetype before = m_others.size();
        m_others.insert(id);
        return m_others.size() != before;
    }

private:
    static constexpr int FieldSize = 1 << 16;
    std::vector<quint64> m_field = std::vector<quint64>(FieldSize / 64, 0);
    QSet<int> m_others;
};

// The names taken so far, as views that stay valid, in an open-addressing table of positions: a name costs one
// hash and, nearly always, one probe in a table that fits in the cache, where a node per name cost half the reading.
// The hash is seeded per process, so a hostile file cannot pile its names onto one slot.
class NameSet
{
public:
    // False when an equal name was there already.
    bool insert(QByteArrayView name)
    {
        if ((m_names.size() + 1) * 2 > m_slots.size())
            grow();
        const quint64 h = hash(name);
        if (!place(h, quint32(m_names.size()), &name))
            return false;
        m_names.push_back(name);
        return true;
    }

private:
    static quint64 mix(quint64 x)
    {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        x ^= x >> 33;
        return x;
    }

    quint64 hash(QByteArrayView text) const
    {
        quint64 h = mix(m_seed ^ quint64(text.size()));
        const char *p = text.data();
        qsizetype n = text.size();
        for (; n >= 8; p += 8, n -= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            h = mix(h ^ word);
        }
        quint64 tail = 0;
        if (n > 0)
            std::memcpy(&tail, p, std::size_t(n));
        return mix(h ^ tail);
    }

    // A slot holds the name's position + 1 in its low half and the upper half of its hash; 0 is free.
    bool place(quint64 h, quint32 position, const QByteArrayView *name)
    {
        const std::size_t mask = m_slots.size() - 1;
        const quint32 tag = quint32(h >> 32);
        for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
            const quint64 slot = m_slots[i];
            if (slot == 0) {
                m_slots[i] = (quint64(tag) << 32) | (quint64(position) + 1);
                return true;
            }
            if (name && quint32(slot >> 32) == tag && m_names[quint32(slot) - 1] == *name)
                return false;
        }
    }

    void grow()
    {
        m_slots.assign(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
        for (std::size_t k = 0; k < m_names.size(); ++k)
            place(hash(m_names[k]), quint32(k), nullptr);
    }

    quint64 m_seed = quint64(QHashSeed::globalSeed());
    std::vector<quint64> m_slots;
    std::vector<QByteArrayView> m_names;
};

struct Parser
{
    MapFileRows &result;
    IdSet ids;
    // Names compare by their stored UTF-8, which is equal exactly when the texts are equal.
    NameSet names;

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

    QByteArrayView text(QByteArrayView raw, mapfiletext::Column column)
    {
        QByteArray storage;
        const QByteArrayView stored = mapfiletext::readUtf8(raw, column, storage);
        if (storage.isEmpty())
            return stored;
        // The list may move its entries, never their bytes.
        result.storage.append(storage);
        return result.storage.constLast();
    }

    bool readLine(QByteArrayView line, int lineNumber)
    {
        using mapfiletext::Column;
        const int n = lineNumber;
        const LineReader reader(line);
        ElementFileRow e;
        if (!number(reader, n, ColId, e.id))
            return false;
        e.jmeno = text(reader.column(ColJmeno), Column::Name);
        int propojeIndex = 0;
        if (!number(reader, n, ColX, e.x) || !number(reader, n, ColY, e.y) || !number(reader, n, ColPrvek, e.prvek))
            return false;
        e.hostname = text(reader.column(ColHostname), Column::Caption);
        e.ip = text(reader.column(ColIp), Column::Caption);
        if (!number(reader, n, ColNadpis, e.nadpis) || !number(reader, n, ColPropojeIndex, propojeIndex))
            return false;
        e.url = text(reader.column(ColUrl), Column::Url);

        // ID and Jmeno identify an element everywhere, so a repeated one cannot be taken in. Each is looked up once,
        // by adding it: the first refused line ends the reading, so what a refused line added never matters.
        if (!ids.insert(e.id))
            return stop(
                n, ColId,
                QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci 1 (ID) je ID %2, které už má jiný prvek")
                    .arg(n)
                    .arg(e.id));
        if (e.jmeno.isEmpty())
            return stop(
                n, ColJmeno,
                QCoreApplication::translate("MapFile", "na řádku %1 ve sloupci 2 (Jmeno) chybí jméno prvku").arg(n));
        if (!names.insert(e.jmeno))
            return stop(n, ColJmeno,
                        QCoreApplication::translate(
                            "MapFile", "na řádku %1 ve sloupci 2 (Jmeno) je jméno „%2“, které už má jiný prvek")
                            .arg(n)
                            .arg(shortened(reader.column(ColJmeno))));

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
            LinkFileRow link;
            link.id = e.id;
            const std::optional<int> targetId = parseWholeNumber(*target);
            if (!targetId) {
                ok = badNumber(n, ColPropoje, *target);
                break;
            }
            link.idCile = *targetId;
            if (kind && !kind->isEmpty()) {
                const std::optional<int> kindCode = parseWholeNumber(*kind);
                if (!kindCode) {
                    ok = badNumber(n, ColTypPropoje, *kind);
                    break;
                }
                link.typ = *kindCode;
            }
            if (local)
                link.intloc = text(*local, Column::Interface);
            if (remote)
                link.intrem = text(*remote, Column::Interface);
            result.links.push_back(link);
            ++read;
        }
        e.propojeIndex = read;
        result.elements.push_back(e);
        return ok;
    }
};

QString fromStored(QByteArrayView utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

MapFileRows readMapFileRows(const QByteArray &content)
{
    // The lists grow with what is read; nothing is reserved from counts a hostile file could inflate.
    MapFileRows rows;
    Parser parser{rows, {}, {}};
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
    return rows;
}

MapParseResult parseMapFile(const QByteArray &content)
{
    const MapFileRows rows = readMapFileRows(content);
    MapParseResult result;
    result.error = rows.error;
    result.errorLine = rows.errorLine;
    result.errorColumn = rows.errorColumn;
    result.elements.reserve(qsizetype(rows.elements.size()));
    for (const ElementFileRow &row : rows.elements) {
        Element e;
        e.id = row.id;
        e.jmeno = fromStored(row.jmeno);
        e.x = row.x;
        e.y = row.y;
        e.prvek = row.prvek;
        e.hostname = fromStored(row.hostname);
        e.ip = fromStored(row.ip);
        e.nadpis = row.nadpis;
        e.url = fromStored(row.url);
        e.propojeIndex = row.propojeIndex;
        e.show = false;
        e.presnapoloha = true;
        result.elements.append(std::move(e));
    }
    result.links.reserve(qsizetype(rows.links.size()));
    for (const LinkFileRow &row : rows.links) {
        Link l;
        l.id = row.id;
        l.idCile = row.idCile;
        l.typ = row.typ;
        l.intloc = fromStored(row.intloc);
        l.intrem = fromStored(row.intrem);
        result.links.append(std::move(l));
    }
    return result;
}

} // namespace velmora
