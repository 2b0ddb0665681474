#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace velmora {

struct MapFileRows;

// The map's two working tables, "DBprvek.dbf" (elements) and "DBpropoj.dbf" (links), kept as SQLite files
// in the program's Data folder. Records are walked in insertion order; every value is bound as a parameter.
// The canvas and the windows read and write the map only through this class and follow its signals.
class MapTables : public QObject
{
    Q_OBJECT
public:
    explicit MapTables(QObject *parent = nullptr);
    ~MapTables() override;

    // Creates both tables anew and empty in dataDir (made if missing). False, with a reason, if anything fails.
    bool create(const QString &dataDir, QString *error = nullptr);
    bool isOpen() const;
    void close();
    // Changes are kept in a log beside each table and copied into the table files by a background thread a
    // moment after the editing pauses (and right after a whole map was put in). Waits until such a copy has ended.
    void waitForCheckpoint();

    // --- elements -------------------------------------------------------------------------------------------
    int elementCount() const;
    QList<Element> elements() const; // insertion order
    std::optional<Element> elementByName(const QString &jmeno) const;
    std::optional<Element> elementById(int id) const;
    bool appendElement(const Element &element); // false when ID or Jmeno is taken
    // The record with the same Jmeno; its ID and Propoje_index are kept because the links depend on them.
    bool updateElement(const Element &element);
    // As updateElement for each, in one transaction and with one changed(); all or none. Returns how many records
    // were found.
    int updateElements(const QList<Element> &elements);
    // What a redraw writes when it first shows records: the position, caption place and Presnapoloha of each
    // placed one (found by Jmeno), then Show 1 on every record; one transaction and one changed(). Returns how many
    // rows were written.
    int markShown(const QList<Element> &placed);
    // Appends the element together with links of its own and links pointing at it, in one step; the
    // element's Propoje_index and the other owners' counts follow the links. False if anything is refused.
    bool restoreElement(const Element &element, const QList<Link> &links);
    // Deletes the element, every link that has its ID at either end, and lowers the link counts of the
    // owners of links that pointed at it. Returns the deleted element's ID, 0 if there was none.
    int deleteElement(const QString &jmeno);
    void clear(); // empties both tables

    // Lookups: the first element (table order) whose field equals the argument exactly; 0 or "" when none.
    int elementXById(int id) const;
    int elementYById(int id) const;
    int elementIdByIp(const QString &ip) const;
    int elementIdByHostname(const QString &hostname) const;
    int elementIdByName(const QString &jmeno) const;
    QString elementIpByName(const QString &jmeno) const;
    QString elementHostnameByName(const QString &jmeno) const;
    QString elementKindByName(const QString &jmeno) const; // decimal text, "" when none
    QString elementNameById(int id) const;
    bool elementExistsById(int id) const;
    bool elementExistsByIp(const QString &ip) const;

    // --- links ----------------------------------------------------------------------------------------------
    QList<Link> links() const;               // whole table, insertion order
    QList<Link> linksOwnedBy(int id) const;  // ID == id, insertion order
    QList<Link> linksTouching(int id) const; // ID == id or IDcile == id, insertion order
    bool areLinked(int a, int b) const;      // a record a->b or b->a
    // Appends the record and raises the owner's Propoje_index. Returns the stored row (0 on failure).
    qint64 appendLink(const Link &link);
    int appendLinks(const QList<Link> &links); // as appendLink for each; returns how many
    bool updateLink(const Link &link);         // by row; the owner stays the same
    // Removes every record a->b and b->a and lowers the owners' counts. Returns how many went.
    int deleteLinksBetween(int a, int b);

    // --- bulk -----------------------------------------------------------------------------------------------
    // Both tables whole, in insertion order; false (with the reason) when either cannot be read, so a caller
    // never takes a failed read for an empty map.
    bool readMap(QList<Element> &elements, QList<Link> &links, QString *error = nullptr) const;
    // The same as rows with UTF-8 texts (kept in rows.storage), for writing the map out without a text per value.
    bool readMap(MapFileRows &rows, QString *error = nullptr) const;
    // Every element ID, in no particular order.
    QList<int> elementIds() const;
    // Replaces both tables' content in one transaction; all or none.
    bool replaceAll(const QList<Element> &elements, const QList<Link> &links, QString *error = nullptr);
    // The same for the records of a map file as the reader took them in.
    bool replaceAll(const MapFileRows &rows, QString *error = nullptr);

    // Reads the tables that an ended run left in dataDir (none: both lists empty), made consistent as
    // makeConsistent() does. False, with the reason, when they exist but cannot be read.
    static bool readLeftBehind(const QString &dataDir, QList<Element> &elements, QList<Link> &links,
                               QString *error = nullptr);

Q_SIGNALS:
    // Something in either table changed; the canvas redraws from the tables.
    void changed();
    // updateElement() rewrote exactly this one record; sent just before changed(), so a follower can update its
    // copy of that record instead of reading both tables again.
    void elementUpdated(const velmora::Element &element);
    // The disk refused a change of the tables (full, read-only, failing); the change did not happen. Sent once
    // per turn of the event loop, with a short Czech reason such as "na disku není místo".
    void storageFailed(const QString &reason);

private:
    void reportStorageFailure(int sqliteCode);
    void startCheckpoint();
    void checkpointEnded(int generation, int sqliteCode);
    bool replaceContent(const std::function<bool(const QSqlDatabase &, QString *)> &insert, QString *error);
    struct Store;
    std::unique_ptr<Store> d;
};

// Element IDs run from 1 to this; a map that uses all of them is full.
inline constexpr int MaxElementId = 31999;

// New identity of an element: a random free ID in 1..MaxElementId, or 0 when the map is full (every caller
// then adds nothing and shows mapFullMessage()), and a name "Pict"/"Label" + 16 hex digits.
int newElementId(const MapTables &tables);
QString mapFullMessage();
QString newElementName(bool text);

// The two tables commit one after the other, so a run that ended between the two commits may have left a link
// whose element is gone, or counts that miss a link. This drops such links, recounts Propoje_index and marks
// every element for a new control: such a state becomes a whole map again. An element that was shown keeps the
// position and caption it was shown with.
void makeConsistent(QList<Element> &elements, QList<Link> &links);

// Splits at every occurrence of separator; the piece after the last separator is always kept.
QStringList splitToList(const QString &text, QChar separator);

} // namespace velmora
