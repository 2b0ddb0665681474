#pragma once

#include "model/MapRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The conversions and checks of the element dialog, kept apart from the widgets so they can be tested directly.
namespace velmora {

struct KindName
{
    int code;
    QString name;
};

// The twelve device kinds in the order the kind list offers them, with their translated names.
QList<KindName> deviceKindNames();
// Translated name of a kind code, "Text" for 666; empty for an unknown code.
QString kindNameOf(int prvek);
// Code of a device kind name, ignoring case and surrounding spaces; 0 when it names no device kind.
int deviceKindCodeOf(const QString &name);

// The font sizes offered for a text element, and the placeholder shown while none is stored.
QStringList fontSizeChoices();
QString fontSizePlaceholder();

// Stored texts carry "¬" for a space and "|" for a line break because the map file splits its lines at spaces.
QString storedToEditText(const QString &stored);
QString editTextToStored(const QString &text);
QStringList storedToTextLines(const QString &stored);
QString textLinesToStored(const QStringList &lines);

// Host names, IP addresses and texts may not already hold the marks the map file relies on.
bool hasForbiddenCharacters(const QString &text);
// A web address is stored as typed, so a space or ";" would break the map file's columns.
bool isForbiddenWebAddress(const QString &url);
// The refusals of a save, each naming the box that holds the fault.
QString forbiddenHostnameMessage();
QString forbiddenIpMessage();
QString forbiddenTextMessage();
QString forbiddenWebAddressMessage();
QString unknownKindMessage(const QString &kindName);

// The stored web address as the browser gets it: only http and https open, so a map file cannot make the
// button start a local program. An address without a scheme is taken as http. Empty when refused or empty.
QUrl browsableWebAddress(const QString &stored);
QString refusedWebAddressMessage(const QString &stored);

// What the dialog's boxes hold when the user saves.
struct ElementDialogInput
{
    QString hostname;      // host-name box
    QString ip;            // IP box
    QString url;           // web-address box
    QString kindName;      // kind list text
    QStringList textLines; // lines of the text box (text element)
    QString fontSize;      // size list text (text element)
};

// The record after a save, or nothing (with the message naming the wrong box) when the input holds forbidden
// characters or a kind that is none of the device kinds. A text element stays a text element and a device stays
// a device: the kind list offers device kinds only. A device of a kind this program does not know keeps it while
// the kind text is left as it was.
std::optional<Element> applyElementDialogInput(const Element &record, const ElementDialogInput &input,
                                               QString *error = nullptr);

} // namespace velmora
