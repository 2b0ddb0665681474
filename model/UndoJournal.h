#pragma once

#include "model/MapRecords.h"

#include <QLatin1String>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <array>

namespace velmora {

class MapTables;

// The four structural edits the journal can take back.
inline constexpr QLatin1String UndoAddElement("pridat prvek");
inline constexpr QLatin1String UndoDeleteElement("smazat prvek");
inline constexpr QLatin1String UndoAddLink("pridat propoj");
inline constexpr QLatin1String UndoDeleteLink("smazat propoj");
// A move (drag or arrow keys) and an edit of the element's properties, so Ctrl+Z takes back what was done last.
inline constexpr QLatin1String UndoMoveElement("posunout prvek");
inline constexpr QLatin1String UndoEditElement("upravit prvek");
// Interface names of links rewritten in one step (a correction from a device's neighbours).
inline constexpr QLatin1String UndoEditLinks("upravit propoje");
// The hosts that one "Přidat označené jako" of the range ping added, taken back together.
inline constexpr QStringView UndoAddPingResult(u"přidat výsledek pingu");
// Devices and links a network walk added in one go: parameter 1 the new element IDs, parameter 2 the pairs
// "a:b" of elements already on the map that got new links; links: what linked those pairs before.
inline constexpr QStringView UndoMapNetwork(u"zmapovat síť"); // not Latin-1: a UTF-16 literal

struct UndoEntry
{
    QString kind;
    // Parameter k (1-based) is params[k - 1]; numbers are plain decimal text, unused slots stay empty.
    std::array<QString, 10> params;
    // "přidat výsledek pingu": parameter 1 lists the IDs of the added elements, separated by spaces.
    // "smazat prvek", "upravit prvek": the element's url. Empty otherwise.
    QString url;
    // "smazat prvek": every link the element had, both directions; "smazat propoj": the removed records;
    // "upravit propoje": the changed records as they were before.
    QList<Link> links;

    QString param(int k) const { return k >= 1 && k <= 10 ? params[k - 1] : QString(); }
};

// What an undo did, so the canvas can drop or create items and clear a stale selection.
struct UndoOutcome
{
    bool done = false;    // an entry was taken back
    QString kind;         // its kind
    QString removedName;  // "pridat prvek": Jmeno of the element that was removed ("" if it was gone already);
                          // "přidat výsledek pingu": the last one of them
    QString restoredName; // "smazat prvek": the new Jmeno the element came back under
    bool mapFull = false; // "smazat prvek" needed a new ID and the map has none left; the entry stays
    QString changedName;  // "posunout prvek", "upravit prvek": Jmeno of the element put back ("" if it was gone)
};

// The undo journal of the main window: newest entry last, at most Capacity entries (the oldest is dropped).
class UndoJournal : public QObject
{
    Q_OBJECT
public:
    static constexpr int Capacity = 10001;

    explicit UndoJournal(QObject *parent = nullptr);

    int count() const { return int(m_entries.size()); }
    bool canUndo() const { return !m_entries.isEmpty(); }
    const QList<UndoEntry> &entries() const { return m_entries; }

    void append(const UndoEntry &entry);
    void clear();

    // Recorders. The two delete recorders read the tables, so they must run before the record goes.
    void recordElementAdded(int id);
    // One entry for elements added together; nothing for none.
    void recordElementsAdded(const QList<int> &ids);
    bool recordElementDeleted(const MapTables &tables, const QString &jmeno);
    void recordLinkAdded(int firstId, int secondId);
    void recordLinkRemoved(const MapTables &tables, int firstId, int secondId);
    // The element as it was before a move, or before an edit of its kind, texts, caption position or url.
    void recordElementMoved(const Element &before);
    void recordElementEdited(const Element &before);
    // Links as they were before an edit of their kind or interface names; undoing rewrites them by row.
    void recordLinksEdited(const QList<Link> &before);

    void recordNetworkMapped(const QList<int> &newElements, const QList<std::pair<int, int>> &linkedPairs,
                             const QList<Link> &linksBefore);

    // Takes back the newest entry; does nothing when the journal is empty.
    UndoOutcome undoNewest(MapTables &tables);

Q_SIGNALS:
    // The journal went from empty to not empty or back; the "Vrátit zpět" command follows it.
    void canUndoChanged(bool canUndo);
    // undoNewest() took an entry back: the map changed, so it has unsaved changes.
    void undone();
    // undoNewest() could not bring a deleted element back because the map is full.
    void undoRefusedMapFull();

private:
    void announce(bool couldUndo);

    QList<UndoEntry> m_entries;
};

} // namespace velmora
