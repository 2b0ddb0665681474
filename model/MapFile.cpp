#include "model/MapFile.h"

#include "model/MapTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <array>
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

const char *const ColumnNames[ColumnCount] = {"ID",  "Jmeno",   "X",       "Y",       "Prvek",   "Hostname", "IP",
                                              "Nadpis", "Propoje_index", "Propoje", "IntLoc", "IntRem", "url",
                                              "TypPropoje", "Rezerva", "Rezerva", "Rezerva", "Rezerva", "Rezerva"};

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
        case ' ': out += u"%20"_s; break;
        case ';': out += u"%3B"_s; break;
        case '\r': out += u"%0D"_s; break;
        case '\n': out += u"%0A"_s; break;
        default: out += c;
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
    out += value.toUtf8();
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
QList<QByteArrayView> splitView(QByteArrayView text, char sep)
{
    QList<QByteArrayView> pieces;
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

        const QList<QByteArrayView> targets = splitView(reader.column(ColPropoje), '-');
        const QList<QByteArrayView> locals = splitView(reader.column(ColIntLoc), '-');
        const QList<QByteArrayView> remotes = splitView(reader.column(ColIntRem), '-');
        const QList<QByteArrayView> kinds = splitView(reader.column(ColTypPropoje), '-');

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
    QHash<int, QList<qsizetype>> owned;
    owned.reserve(elements.size());
    for (qsizetype i = 0; i < links.size(); ++i)
        owned[links.at(i).id].append(i);

    QByteArray out;
    out.reserve(128 + elements.size() * 110 + links.size() * 24);
    out += mapFileHeader();
    out += "\r\n";
    const QList<qsizetype> none;
    QByteArray targets, locals, remotes, kinds;
    for (const Element &e : elements) {
        targets.clear();
        locals.clear();
        remotes.clear();
        kinds.clear();
        const auto found = owned.constFind(e.id);
        const QList<qsizetype> &mine = found == owned.cend() ? none : *found;
        for (qsizetype index : mine) {
            const Link &l = links.at(index);
            targets += '-';
            targets += QByteArray::number(l.idCile);
            locals += '-';
            appendText(locals, l.intloc);
            remotes += '-';
            appendText(remotes, l.intrem);
            kinds += '-';
            kinds += QByteArray::number(l.typ);
        }
        out += QByteArray::number(e.id);
        out += "; ";
        appendText(out, e.jmeno);
        out += "; ";
        out += QByteArray::number(e.x);
        out += "; ";
        out += QByteArray::number(e.y);
        out += "; ";
        out += QByteArray::number(e.prvek);
        out += "; ";
        appendText(out, needsCaptionEncoding(e.hostname) ? encodeCaption(e.hostname) : e.hostname);
        out += "; ";
        appendText(out, needsCaptionEncoding(e.ip) ? encodeCaption(e.ip) : e.ip);
        out += "; ";
        out += QByteArray::number(e.nadpis);
        out += "; ";
        // The written count is the number of links in the lists, which is what the reader trusts.
        out += QByteArray::number(mine.size());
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
        result.message =
            tr("Soubor „%1“ nelze přečíst: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return result;
    }
    const QByteArray content = file.readAll();
    file.close();

    const MapParseResult parsed = parseMapFile(content);
    QString storeError;
    if (!tables.replaceAll(parsed.elements, parsed.links, &storeError)) {
        result.status = MapLoadResult::Unreadable;
        result.message = tr("Mapu ze souboru „%1“ nelze uložit do tabulek: %2")
                             .arg(QDir::toNativeSeparators(path), storeError);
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
