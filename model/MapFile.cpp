#include "model/MapFile.h"

#include "app/FileErrorReason.h"
#include "app/FileIdentity.h"
#include "app/SaveFileCommit.h"
#include "model/MapFileRows.h"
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
#include <cstring>
#include <limits>
#include <optional>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Anything larger is not a map and would only exhaust memory.
constexpr qint64 MaxFileSize = qint64(512) * 1024 * 1024;

QString tooLargeReason()
{
    return QCoreApplication::translate("MapFile", "soubor je větší než 512 MB, takže nemůže být mapou");
}

// Writes the content through a plain pointer into a byte array kept larger than what is written:
// QByteArray::append() costs a call with its checks per piece, and an element line has two dozen pieces.
class ContentWriter
{
public:
    ContentWriter(QByteArray &out, qsizetype expected) : m_out(out), m_size(out.size())
    {
        m_out.resize(m_size + expected);
    }
    ContentWriter(const ContentWriter &) = delete;
    ContentWriter &operator=(const ContentWriter &) = delete;
    // The array ends where the writing does.
    ~ContentWriter() { m_out.resize(m_size); }

    void put(QByteArrayView bytes)
    {
        // An empty text may have no bytes at all, and memcpy() takes no null pointer even for nothing.
        if (bytes.isEmpty())
            return;
        std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size()));
        m_size += bytes.size();
    }
    void number(int value)
    {
        constexpr int Digits = 12;
        char *to = room(Digits);
        m_size = std::to_chars(to, to + Digits, value).ptr - m_out.constData();
    }
    void text(QByteArrayView utf8, mapfiletext::Column column)
    {
        if (mapfiletext::isWrittenAsItIs(utf8, column))
            return put(utf8);
        m_out.resize(m_size);
        mapfiletext::appendUtf8Value(m_out, utf8, column);
        m_size = m_out.size();
    }
    void text(const QString &value, mapfiletext::Column column)
    {
        m_out.resize(m_size);
        mapfiletext::append(m_out, value, column);
        m_size = m_out.size();
    }
    QByteArrayView written() const { return QByteArrayView(m_out.constData(), m_size); }
    void clear() { m_size = 0; }

private:
    char *room(qsizetype bytes)
    {
        if (m_size + bytes > m_out.size())
            m_out.resize(std::max(2 * m_out.size(), m_size + bytes + 4096));
        return m_out.data() + m_size;
    }

    QByteArray &m_out;
    qsizetype m_size;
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

QByteArray fileHeaderLine()
{
    return QByteArrayLiteral("ID; Jmeno; X; Y; Prvek; Hostname; IP; Nadpis; Propoje_index; Propoje; IntLoc; IntRem; "
                             "url; TypPropoje; Rezerva; Rezerva; Rezerva; Rezerva; Rezerva");
}

// One element line with its links (linkAt(0) to linkAt(linkCount - 1)), for the records as the tables give them
// (Element, Link) and as the reader takes them in (ElementFileRow, LinkFileRow) alike, so that both write the same
// bytes.
template <typename Record, typename LinkAt>
void appendElementLine(ContentWriter &out, const Record &e, qsizetype linkCount, const LinkAt &linkAt)
{
    using mapfiletext::Column;
    // Each list is written straight into the content by its own walk over the element's links.
    auto appendList = [&](auto &&appendEntry) {
        for (qsizetype k = 0; k < linkCount; ++k) {
            out.put("-");
            appendEntry(linkAt(k));
        }
    };
    out.number(int(e.id));
    out.put("; ");
    out.text(e.jmeno, Column::Name);
    out.put("; ");
    out.number(int(e.x));
    out.put("; ");
    out.number(int(e.y));
    out.put("; ");
    out.number(int(e.prvek));
    out.put("; ");
    out.text(e.hostname, Column::Caption);
    out.put("; ");
    out.text(e.ip, Column::Caption);
    out.put("; ");
    out.number(int(e.nadpis));
    out.put("; ");
    // The written count is the number of links in the lists, which is what the reader trusts.
    out.number(int(linkCount));
    out.put("; ");
    appendList([&](const auto &l) { out.number(int(l.idCile)); });
    out.put("; ");
    appendList([&](const auto &l) { out.text(l.intloc, Column::Interface); });
    out.put("; ");
    appendList([&](const auto &l) { out.text(l.intrem, Column::Interface); });
    out.put("; ");
    out.text(e.url, Column::Url);
    out.put("; ");
    appendList([&](const auto &l) { out.number(int(l.typ)); });
    out.put("; ; ; ; ; \r\n");
}

} // namespace

QByteArray mapFileHeader()
{
    return fileHeaderLine();
}

namespace {

// The whole content for records in table order: elements in their order, each with the links it owns in theirs.
template <typename Elements, typename Links> QByteArray formatRecords(const Elements &elements, const Links &links)
{
    const qsizetype linkCount = qsizetype(links.size());
    // Link positions grouped by owner, table order kept inside each group.
    QList<qsizetype> byOwner(linkCount);
    for (qsizetype i = 0; i < linkCount; ++i)
        byOwner[i] = i;
    std::stable_sort(byOwner.begin(), byOwner.end(),
                     [&](qsizetype a, qsizetype b) { return links[a].id < links[b].id; });
    QHash<int, std::pair<qsizetype, qsizetype>> owned; // owner -> range in byOwner
    owned.reserve(qsizetype(elements.size()));
    for (qsizetype i = 0; i < byOwner.size();) {
        const int owner = links[byOwner.at(i)].id;
        qsizetype end = i + 1;
        while (end < byOwner.size() && links[byOwner.at(end)].id == owner)
            ++end;
        owned.insert(owner, {i, end});
        i = end;
    }

    QByteArray out;
    {
        ContentWriter writer(out, 128 + qsizetype(elements.size()) * 110 + linkCount * 24);
        writer.put(fileHeaderLine());
        writer.put("\r\n");
        for (const auto &e : elements) {
            const auto found = owned.constFind(e.id);
            const std::pair<qsizetype, qsizetype> mine =
                found == owned.cend() ? std::pair<qsizetype, qsizetype>() : *found;
            appendElementLine(
                writer, e, mine.second - mine.first, [&](qsizetype k) -> const auto & {
                    return links[byOwner.at(mine.first + k)];
                });
        }
    }
    return out;
}

} // namespace

QByteArray formatMapFile(const QList<Element> &elements, const QList<Link> &links)
{
    return formatRecords(elements, links);
}

QByteArray mapDigest(const QList<Element> &elements, const QList<Link> &links)
{
    return QCryptographicHash::hash(formatMapFile(elements, links), QCryptographicHash::Sha256);
}

QByteArray mapDigest(const MapFileRows &rows)
{
    // The content is hashed as it is written, a piece at a time, instead of being held whole.
    constexpr qsizetype Piece = qsizetype(1) << 20;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray out;
    ContentWriter writer(out, Piece + 4096);
    writer.put(fileHeaderLine());
    writer.put("\r\n");
    std::size_t first = 0;
    for (const ElementFileRow &e : rows.elements) {
        appendElementLine(writer, e, e.propojeIndex,
                          [&](qsizetype k) -> const LinkFileRow & { return rows.links[first + k]; });
        first += std::size_t(e.propojeIndex);
        if (writer.written().size() >= Piece) {
            hash.addData(writer.written());
            writer.clear();
        }
    }
    hash.addData(writer.written());
    return hash.result();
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
    // Read as UTF-8 and written as it is: the texts never become QStrings on their way to the file.
    MapFileRows rows;
    QString storeError;
    // A map that cannot be read whole is never written: the old file stays.
    if (!tables.readMap(rows, &storeError)) {
        if (error)
            *error =
                QCoreApplication::translate("MapFile", "Mapu nelze uložit do souboru „%1“: tabulky mapy nelze přečíst.")
                    .arg(shownPath);
        return false;
    }
    const QByteArray content = formatRecords(rows.elements, rows.links);
    rows = MapFileRows();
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

MapLoadResult loadMapFile(MapTables &tables, const QString &path, QByteArray *digest)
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
    // The rows refer to the content, so it is kept until they are in the tables.
    const MapFileRows rows = readMapFileRows(content);
    if (!rows.ok()) {
        result.errorLine = rows.errorLine;
        result.errorColumn = rows.errorColumn;
        return refuse(MapLoadResult::Damaged, rows.error);
    }
    QString storeError;
    if (!tables.replaceAll(rows, &storeError))
        return refuse(MapLoadResult::StoreFailed,
                      QCoreApplication::translate("MapFile", "mapu nelze zapsat do pracovních tabulek"));
    result.status = MapLoadResult::Loaded;
    result.elementCount = int(rows.elements.size());
    result.linkCount = int(rows.links.size());
    if (digest)
        *digest = mapDigest(rows);
    return result;
}

} // namespace velmora
