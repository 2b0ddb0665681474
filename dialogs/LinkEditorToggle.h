#pragma once

#include <QString>

namespace velmora {

class MapTables;
class UndoJournal;

// What "Propojit" did with a pair of elements.
enum class LinkToggleResult {
    Added,       // a link first -> second was appended, owned by the first element
    Removed,     // the pair was linked (either direction); every record between them went
    SameElement, // both choices were the same element: nothing changed
    Failed,      // an element is missing or the table refused the change: nothing changed
};

// Links two elements chosen in this order, or unlinks them when they are linked already, and records the edit
// in the journal ("pridat propoj" / "smazat propoj" with the two IDs in the order chosen).
LinkToggleResult toggleLink(MapTables &tables, UndoJournal &journal, int firstId, int secondId);

// The message for choosing the same element twice.
QString sameElementMessage();

// The two-step "Propojit" command: the first choice is remembered, the second one links or unlinks the pair.
class LinkPairing
{
public:
    bool isPending() const { return !m_sourceName.isEmpty(); }
    QString sourceName() const { return m_sourceName; }
    void cancel() { m_sourceName.clear(); }

    // First choice: remembers jmeno and returns Pending. Second choice: toggles the link and forgets the first.
    enum class Step { Pending, Done };
    struct Outcome
    {
        Step step = Step::Pending;
        LinkToggleResult result = LinkToggleResult::Failed;
    };
    Outcome choose(MapTables &tables, UndoJournal &journal, const QString &jmeno);

private:
    QString m_sourceName;
};

} // namespace velmora
