/*
 * Builds Element and Link records in one call, leaving every field that is not passed at its
 * default.
 */
#pragma once

#include "model/MapRecords.h"

#include <QString>

// Compact record builders shared by the tests.
namespace velmora::test {

// Always marks the position as exact through presnapoloha; x and y default to 0.
inline Element device(int id, const QString &jmeno, int prvek = KindRouter, const QString &hostname = {},
                      const QString &ip = {}, int x = 0, int y = 0)
{
    Element e;
    e.id = id;
    e.jmeno = jmeno;
    e.prvek = prvek;
    e.hostname = hostname;
    e.ip = ip;
    e.x = x;
    e.y = y;
    e.presnapoloha = true;
    return e;
}

// The link type defaults to LinkCopper and both interface names to empty.
inline Link link(int id, int idCile, int typ = LinkCopper, const QString &intloc = {}, const QString &intrem = {})
{
    Link l;
    l.id = id;
    l.idCile = idCile;
    l.typ = typ;
    l.intloc = intloc;
    l.intrem = intrem;
    return l;
}

} // namespace velmora::test
