#pragma once

#include <QString>

// The two record layouts of the map: one element (device or free text) and one link between two elements.
namespace velmora {

// Device kind codes (field Prvek); 666 marks a free text element.
enum ElementKind : int {
    KindRouter = 10,
    KindSwitch = 20,
    KindAccessPoint = 30,
    KindFirewall = 40,
    KindModem = 50,
    KindCloud = 60,
    KindPc = 70,
    KindServer = 80,
    KindNas = 90,
    KindPrinter = 100,
    KindCamera = 110,
    KindPhone = 120,
    KindText = 666,
};

// Link kind codes (field Typ).
enum LinkKind : int {
    LinkCopper = 0,
    LinkFibre = 10,
    LinkWireless = 20,
    LinkEtherChannel = 30,
};

// Caption position codes (field Nadpis).
enum CaptionPosition : int {
    CaptionAbove = 0,
    CaptionRight = 1,
    CaptionBelow = 2,
    CaptionLeft = 3,
    CaptionText = 10,
};

struct Element
{
    int id = 0;
    QString jmeno;          // unique name, also the name of the element's item on the canvas
    int x = 0;
    int y = 0;
    int prvek = 0;          // kind code
    QString hostname;       // device: host name; text: the text ("¬" = space, "|" = line break)
    QString ip;
    int nadpis = 0;         // caption position code
    QString url;            // device: web address; text: font size, empty meaning 16
    int propojeIndex = 0;   // number of links owned by this element
    bool show = false;      // the canvas item exists
    bool presnapoloha = false; // x/y were chosen; false lets the next redraw place the element

    bool isText() const { return prvek == KindText; }
    bool operator==(const Element &) const = default;
};

struct Link
{
    qint64 row = 0;         // storage key of the record, 0 before it is stored
    int id = 0;             // owner element (local end)
    int idCile = 0;         // element at the other end
    int typ = LinkCopper;
    QString intloc;
    QString intrem;

    bool sameContent(const Link &o) const
    {
        return id == o.id && idCile == o.idCile && typ == o.typ && intloc == o.intloc && intrem == o.intrem;
    }
};

} // namespace velmora
