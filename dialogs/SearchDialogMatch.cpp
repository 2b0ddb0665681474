#include "dialogs/SearchDialogMatch.h"

#include "canvas/ViewGeometry.h"
#include "model/MapTables.h"

namespace velmora {

namespace {

// A stored host name or text as the map shows it, on one line: spaces for "¬", and for a text's line breaks.
QString shownText(const Element &element)
{
    QString shown = element.isText() ? textLabelCaption(element.hostname) : hostnameCaption(element.hostname);
    return shown.replace(u'\n', u' ');
}

} // namespace

QList<Element> findElements(const MapTables &tables, const QString &text)
{
    QList<Element> found;
    if (text.isEmpty())
        return found;
    for (const Element &e : tables.elements()) {
        // The stored form still matches, so a search for "¬" typed by hand finds what it did before.
        if (shownText(e).contains(text, Qt::CaseInsensitive) || e.hostname.contains(text, Qt::CaseInsensitive) ||
            e.ip.contains(text, Qt::CaseInsensitive))
            found.append(e);
    }
    return found;
}

QString searchResultText(const Element &element)
{
    return shownText(element) + QStringLiteral(" - ") + element.ip;
}

} // namespace velmora
