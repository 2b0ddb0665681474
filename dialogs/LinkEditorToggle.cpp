/*
 * Carries out the "Propojit" command: toggleLink adds or removes a link between two element IDs
 * and journals the change. LinkPairing keeps the first chosen name until the second choice
 * arrives, then resolves both names to IDs and calls toggleLink.
 */
#include "dialogs/LinkEditorToggle.h"

#include "model/MapTables.h"
#include "model/UndoJournal.h"

#include <QCoreApplication>

namespace velmora {

LinkToggleResult toggleLink(MapTables &tables, UndoJournal &journal, int firstId, int secondId)
{
    // Checked before existence, so two equal IDs give SameElement even when no such element
    // exists.
    if (firstId == secondId)
        return LinkToggleResult::SameElement;
    if (firstId <= 0 || secondId <= 0 || !tables.elementExistsById(firstId) || !tables.elementExistsById(secondId))
        return LinkToggleResult::Failed;

    if (tables.areLinked(firstId, secondId)) {
        // The journal reads the records it will bring back, so it must see them before they go.
        UndoJournal scratch;
        // The removal is recorded in a scratch journal first, because the real journal must not
        // gain an entry when the delete then removes nothing.
        scratch.recordLinkRemoved(tables, firstId, secondId);
        if (tables.deleteLinksBetween(firstId, secondId) == 0)
            return LinkToggleResult::Failed;
        // Only the entry just made in the scratch journal is carried over, and only after at least
        // one record was deleted.
        journal.append(scratch.entries().constLast());
        return LinkToggleResult::Removed;
    }

    Link link;
    link.id = firstId;
    link.idCile = secondId;
    link.typ = LinkCopper;
    // The new record has no interface names and is copper; on failure the journal is left
    // untouched.
    if (tables.appendLink(link) == 0)
        return LinkToggleResult::Failed;
    journal.recordLinkAdded(firstId, secondId);
    return LinkToggleResult::Added;
}

QString sameElementMessage()
{
    return QCoreApplication::translate("LinkEditorToggle", "Kliknuto 2x na stejný prvek...");
}

LinkPairing::Outcome LinkPairing::choose(MapTables &tables, UndoJournal &journal, const QString &jmeno)
{
    Outcome outcome;
    if (!isPending()) {
        // An empty name keeps isPending false, so the next choice still counts as the first one.
        m_sourceName = jmeno;
        return outcome;
    }
    const QString source = m_sourceName;
    // Cleared before the toggle, so the pairing ends whatever the outcome.
    m_sourceName.clear();
    outcome.step = Step::Done;
    // Compared by name, before any lookup, so choosing the same element twice never reaches the
    // tables.
    if (source == jmeno) {
        outcome.result = LinkToggleResult::SameElement;
        return outcome;
    }
    outcome.result = toggleLink(tables, journal, tables.elementIdByName(source), tables.elementIdByName(jmeno));
    return outcome;
}

} // namespace velmora
