#pragma once

#include <QByteArray>
#include <QString>

namespace velmora {

// The text without the characters XML 1.0 cannot hold (control characters other than tab, line feed and carriage
// return, U+FFFE, U+FFFF and unpaired surrogates). Every exported XML file (SVG, draw.io, GraphML) drops them the
// same way, so a name typed or pasted with such a character never makes the file unreadable.
QString xmlSafeText(const QString &text);

// The same for a finished UTF-8 document, character references to such characters included.
QByteArray xmlSafeDocument(const QByteArray &document);

} // namespace velmora
