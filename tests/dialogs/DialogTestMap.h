/*
 * Gives each dialog test its own map tables in a temporary program folder, created on
 * construction. Small helpers append elements and links and stop the run with qFatal when the
 * tables refuse one.
 */
#pragma once

#include "model/MapTables.h"
#include "tests/support/MapFixtures.h"
#include "tests/support/TestSupport.h"

#include <QTest>

namespace velmora::test {

// Real map tables in a temporary program folder, with helpers to put elements and links on the map.
class DialogTestMap
{
public:
    DialogTestMap()
    {
        if (!tables.create(folder.filePath(QStringLiteral("Data"))))
            qFatal("map tables not created");
    }

    Element add(int id, const QString &jmeno, int prvek, const QString &hostname, const QString &ip = {},
                const QString &url = {}, int nadpis = CaptionBelow)
    {
        // The last two values are id * 10 and id * 20, so element 6 gets 60 and 120.
        Element e = device(id, jmeno, prvek, hostname, ip, id * 10, id * 20);
        e.url = url;
        e.nadpis = nadpis;
        if (!tables.appendElement(e))
            qFatal("element %d not added", id);
        return e;
    }

    Link link(int id, int idCile, int typ = LinkCopper, const QString &intloc = {}, const QString &intrem = {})
    {
        Link l = velmora::test::link(id, idCile, typ, intloc, intrem);
        // appendLink returns the new row, and 0 is treated as failure; the row is kept in the
        // returned Link.
        l.row = tables.appendLink(l);
        if (l.row == 0)
            qFatal("link %d->%d not added", id, idCile);
        return l;
    }

    // An unknown name yields a default Element instead of failing.
    Element element(const QString &jmeno) const { return tables.elementByName(jmeno).value_or(Element{}); }

    // Declared before tables, so the folder exists when the constructor creates the tables inside
    // it and outlives them.
    ProgramFolder folder;
    MapTables tables;
};

} // namespace velmora::test
