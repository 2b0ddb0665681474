#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How the free texts of an element line are written into the map file so that they never shift its columns.
// The reader splits a line at every ";" and every space, lines end at CR or LF, and the link lists are split at
// "-". A value holding one of these is written with percent escapes ("%3B" for ";"), host names and IP addresses
// keep their "¬" and "|" marks for a space and a line break; a value without them is written as it is.
namespace velmora::mapfiletext {

enum class Column {
    Name,      // Jmeno
    Caption,   // Hostname, IP
    Url,       // url
    Interface, // Intloc, Intrem (list entries)
};

// Appends the value in its file form, as UTF-8.
void append(QByteArray &out, const QString &value, Column column);
// The value a file text stands for: the escapes this column's writer produces are undone, anything else stays.
QString read(QByteArrayView text, Column column);

// append() of QString::fromUtf8(utf8), without the text where the bytes are ASCII.
void appendUtf8Value(QByteArray &out, QByteArrayView utf8, Column column);
// Whether appendUtf8Value() writes these bytes unchanged: ASCII with nothing to escape, as nearly every value is.
bool isWrittenAsItIs(QByteArrayView utf8, Column column);
// read() as UTF-8: the bytes of read(text, column).toUtf8(). Nearly every file text is already that, and comes
// back as it is; any other is put in storage, and the result then refers to storage.
QByteArrayView readUtf8(QByteArrayView text, Column column, QByteArray &storage);

} // namespace velmora::mapfiletext
