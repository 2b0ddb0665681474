#include "model/MapFile.h"

#include "model/MapTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QVarLengthArray>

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

QString tr(const char *text)
{
    return QCoreApplication::translate("MapFile", text);
}

// Host names and IP addresses keep the file's columns intact through the stored marks for space and line break.
QString encodeCaption(const QString &value)
{
    QString out = value;
    out.replace(u' ', u'¬');
    out.replace(u"\r\n"_s, u"|"_s);
    out.replace(u'\n', u'|');
    out.replace(u'\r', u'|');
    return out;
}

// A web address stays equivalent when its separators are percent-encoded, and no longer splits the line.
QString encodeUrl(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case ' ':
            out += u"%20"_s;
            break;
        case ';':
            out += u"%3B"_s;
            break;
        case '\r':
            out += u"%0D"_s;
            break;
        case '\n':
            out += u"%0A"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool needsCaptionEncoding(const QString &value)
{
    for (QChar c : value) {
        if (c == u' ' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

bool needsUrlEncoding(const QString &value)
{
    for (QChar c : value) {
        if (c == u' ' || c == u';' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

void appendText(QByteArray &out, const QString &value)
{
    // Most map texts are ASCII; those skip the temporary UTF-8 copy.
    const QChar *chars = value.constData();
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].unicode() >= 0x80) {
            out += value.toUtf8();
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char *target = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        target[i] = char(chars[i].unicode());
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

// Splits at every single character sep (an empty text gives one empty piece), as the list columns need.
using Pieces = QVarLengthArray<QByteArrayView, 8>;

Pieces splitView(QByteArrayView text, char sep)
{
    Pieces pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == sep) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    pieces.append(text.sliced(start));
    return pieces;
}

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
                        tr("Chyba na řádku %1 ve sloupci %2 (%3): chybí celé číslo.").arg(line).arg(column).arg(name));
        return stop(line, column,
                    tr("Chyba na řádku %1 ve sloupci %2 (%3): „%4“ není celé číslo.")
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
        const LineReader reader(text);
        Element e;
        if (!number(reader, line, ColId, e.id))
            return false;
        e.jmeno = QString::fromUtf8(reader.column(ColJmeno));
        int propojeIndex = 0;
        if (!number(reader, line, ColX, e.x) || !number(reader, line, ColY, e.y) ||
            !number(reader, line, ColPrvek, e.prvek))
            return false;
        e.hostname = QString::fromUtf8(reader.column(ColHostname));
        e.ip = QString::fromUtf8(reader.column(ColIp));
        if (!number(reader, line, ColNadpis, e.nadpis) || !number(reader, line, ColPropojeIndex, propojeIndex))
            return false;
        e.url = QString::fromUtf8(reader.column(ColUrl));
        e.show = false;
        e.presnapoloha = true;

        // ID and Jmeno identify an element everywhere, so a repeated one cannot be taken in.
        if (ids.contains(e.id))
            return stop(line, ColId,
                        tr("Chyba na řádku %1 ve sloupci 1 (ID): prvek s ID %2 už v mapě je.").arg(line).arg(e.id));
        if (e.jmeno.isEmpty())
            return stop(line, ColJmeno, tr("Chyba na řádku %1 ve sloupci 2 (Jmeno): chybí jméno prvku.").arg(line));
        if (names.contains(e.jmeno))
            return stop(line, ColJmeno,
                        tr("Chyba na řádku %1 ve sloupci 2 (Jmeno): prvek se jménem „%2“ už v mapě je.")
                            .arg(line)
                            .arg(shortened(reader.column(ColJmeno))));
        ids.insert(e.id);
        names.insert(e.jmeno);

        const Pieces targets = splitView(reader.column(ColPropoje), '-');
        const Pieces locals = splitView(reader.column(ColIntLoc), '-');
        const Pieces remotes = splitView(reader.column(ColIntRem), '-');
        const Pieces kinds = splitView(reader.column(ColTypPropoje), '-');

        // The count is what was actually read: a shorter list lowers it, and a broken entry ends the element.
        bool ok = true;
        int read = 0;
        for (int k = 1; k <= propojeIndex; ++k) {
            if (k >= targets.size() || targets.at(k).isEmpty())
                break;
            Link link;
            link.id = e.id;
            const std::optional<int> target = parseWholeNumber(targets.at(k));
            if (!target) {
                ok = badNumber(line, ColPropoje, targets.at(k));
                break;
            }
            link.idCile = *target;
            if (k < kinds.size() && !kinds.at(k).isEmpty()) {
                const std::optional<int> kind = parseWholeNumber(kinds.at(k));
                if (!kind) {
                    ok = badNumber(line, ColTypPropoje, kinds.at(k));
                    break;
                }
                link.typ = *kind;
            }
            if (k < locals.size())
                link.intloc = QString::fromUtf8(locals.at(k));
            if (k < remotes.size())
                link.intrem = QString::fromUtf8(remotes.at(k));
            result.links.append(link);
            ++read;
        }
        e.propojeIndex = read;
        result.elements.append(e);
        return ok;
    }
};

} // namespace

QByteArray mapFileHeader()
{
    return QByteArrayLiteral("ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                             "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva");
}

QByteArray formatMapFile(const QList<Element> &elements, const QList<Link> &links)
{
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
    QByteArray targets, locals, remotes, kinds;
    for (const Element &e : elements) {
        targets.clear();
        locals.clear();
        remotes.clear();
        kinds.clear();
        const auto found = owned.constFind(e.id);
        const std::pair<qsizetype, qsizetype> mine = found == owned.cend() ? std::pair<qsizetype, qsizetype>() : *found;
        for (qsizetype k = mine.first; k < mine.second; ++k) {
            const Link &l = links.at(byOwner.at(k));
            targets += '-';
            appendNumber(targets, int(l.idCile));
            locals += '-';
            appendText(locals, l.intloc);
            remotes += '-';
            appendText(remotes, l.intrem);
            kinds += '-';
            appendNumber(kinds, int(l.typ));
        }
        appendNumber(out, int(e.id));
        out += "; ";
        appendText(out, e.jmeno);
        out += "; ";
        appendNumber(out, int(e.x));
        out += "; ";
        appendNumber(out, int(e.y));
        out += "; ";
        appendNumber(out, int(e.prvek));
        out += "; ";
        appendText(out, needsCaptionEncoding(e.hostname) ? encodeCaption(e.hostname) : e.hostname);
        out += "; ";
        appendText(out, needsCaptionEncoding(e.ip) ? encodeCaption(e.ip) : e.ip);
        out += "; ";
        appendNumber(out, int(e.nadpis));
        out += "; ";
        // The written count is the number of links in the lists, which is what the reader trusts.
        appendNumber(out, int(mine.second - mine.first));
        out += "; ";
        out += targets;
        out += "; ";
        out += locals;
        out += "; ";
        out += remotes;
        out += "; ";
        appendText(out, needsUrlEncoding(e.url) ? encodeUrl(e.url) : e.url);
        out += "; ";
        out += kinds;
        out += "; ; ; ; ; \r\n";
    }
    return out;
}

MapParseResult parseMapFile(const QByteArray &content)
{
    Parser parser;
    const qsizetype size = content.size();
    // One element per line at most; reserving avoids regrowing large lists.
    qsizetype expected = content.count('\n');
    if (expected == 0)
        expected = content.count('\r');
    parser.result.elements.reserve(expected);
    parser.result.links.reserve(expected);
    parser.ids.reserve(expected);
    parser.names.reserve(expected);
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

bool saveMapFile(const MapTables &tables, const QString &path, QString *error)
{
    const QByteArray content = formatMapFile(tables.elements(), tables.links());
    QSaveFile file(path);
    auto fail = [&] {
        if (error)
            *error = tr("Soubor „%1“ nelze uložit: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(content) != content.size())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = tr("Soubor „%1“ nelze uložit: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

MapLoadResult loadMapFile(MapTables &tables, const QString &path)
{
    MapLoadResult result;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        result.status = MapLoadResult::FileMissing;
        result.message = tr("Soubor nelze otevřít.");
        return result;
    }
    if (info.size() > MaxFileSize) {
        result.status = MapLoadResult::Unreadable;
        result.message = tr("Soubor „%1“ je příliš velký na to, aby byl mapou.").arg(QDir::toNativeSeparators(path));
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = MapLoadResult::Unreadable;
        result.message = tr("Soubor „%1“ nelze přečíst: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    const QByteArray content = file.readAll();
    file.close();

    const MapParseResult parsed = parseMapFile(content);
    QString storeError;
    if (!tables.replaceAll(parsed.elements, parsed.links, &storeError)) {
        result.status = MapLoadResult::Unreadable;
        result.message =
            tr("Mapu ze souboru „%1“ nelze uložit do tabulek: %2").arg(QDir::toNativeSeparators(path), storeError);
        return result;
    }
    result.elementCount = int(parsed.elements.size());
    result.linkCount = int(parsed.links.size());
    if (parsed.ok()) {
        result.status = MapLoadResult::Loaded;
    } else {
        result.status = MapLoadResult::StoppedOnError;
        result.message = parsed.error;
        result.errorLine = parsed.errorLine;
        result.errorColumn = parsed.errorColumn;
    }
    return result;
}

} // namespace velmora
