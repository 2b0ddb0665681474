/*
 * Builds the elements and links once in its constructor and keeps them in two public lists, which
 * export tests read or extend. The hostnames carry a ¬ where the exported captions are expected to
 * show a space. The access point has no IP, so its caption has a single line. The two parallel
 * links both join elements 1 and 2. The far device sits at 2500, 1800.
 */
#pragma once

#include "tests/support/MapFixtures.h"

#include <QList>

// A small map for the export tests: four devices, one text, and links of all four kinds with interface names,
// two of them parallel. The last device lies far outside any window.
struct ExportMap
{
    QList<velmora::Element> elements;
    QList<velmora::Link> links;

    ExportMap()
    {
        using namespace velmora;
        Element router = test::device(1, QStringLiteral("PictA"), KindRouter, QStringLiteral("core¬r1"),
                                      QStringLiteral("10.0.0.1"), 0, 0);
        Element sw = test::device(2, QStringLiteral("PictB"), KindSwitch, QStringLiteral("sw-1"),
                                  QStringLiteral("10.0.0.2"), 300, 0);
        Element ap = test::device(3, QStringLiteral("PictC"), KindSwitch, QStringLiteral("ap-2"), QString(), 0, 300);
        Element far = test::device(4, QStringLiteral("PictD"), KindRouter, QStringLiteral("far"),
                                   QStringLiteral("10.0.9.9"), 2500, 1800);
        Element note =
            test::device(5, QStringLiteral("LabelE"), KindText, QStringLiteral("Patro¬2"), QString(), 300, 300);
        // Captions below and shown are set on the four local devices before they are copied into
        // the list, so the copies carry them.
        for (Element *element : {&router, &sw, &ap, &far}) {
            element->nadpis = CaptionBelow;
            element->show = true;
        }
        // The text element takes CaptionText, which no device uses.
        note.nadpis = CaptionText;
        note.show = true;
        // The list holds copies, so later changes to router or sw would not reach it.
        elements = {router, sw, ap, far, note};
        links = {test::link(1, 2, LinkCopper, QStringLiteral("Gi0/1"), QStringLiteral("Gi0/24")),
                 test::link(1, 2, LinkFibre, QStringLiteral("Te1/1"), QStringLiteral("Te1/2")),
                 test::link(1, 3, LinkWireless, QStringLiteral("wlan0"), QStringLiteral("eth0")),
                 test::link(2, 4, LinkEtherChannel, QStringLiteral("Po1"), QStringLiteral("Po2"))};
        // propojeIndex is set on the copies in the list, after the assignment above, because
        // setting it on the locals now would have no effect.
        elements[0].propojeIndex = 3;
        elements[1].propojeIndex = 1;
    }
};
