/*
 * Removes the characters XML 1.0 cannot hold, either from a QString or from a finished UTF-8
 * document, with allowedInXml as the one rule for both. The document version first drops forbidden
 * raw bytes, then decodes to text only when it contains "&#" and removes numeric references to
 * forbidden code points.
 */
#include "export/XmlSafeText.h"

#include <QRegularExpression>

namespace velmora {

namespace {

bool allowedInXml(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

} // namespace

QString xmlSafeText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(text.at(++i));
            continue;
        }
        if (allowedInXml(c.unicode()))
            safe.append(c);
    }
    return safe;
}

QByteArray xmlSafeDocument(const QByteArray &document)
{
    QByteArray safe;
    safe.reserve(document.size());
    for (qsizetype i = 0; i < document.size(); ++i) {
        const auto byte = static_cast<unsigned char>(document.at(i));
        // A byte below 0x20 is always a character of its own in UTF-8; U+FFFE and U+FFFF are EF BF BE / EF BF BF.
        if (byte < 0x20 && byte != 0x09 && byte != 0x0A && byte != 0x0D)
            continue;
        // Masking with 0xFE lets one test match both BE and BF, so EF BF BE and EF BF BF are
        // skipped whole.
        if (byte == 0xEF && i + 2 < document.size() && static_cast<unsigned char>(document.at(i + 1)) == 0xBF &&
            (static_cast<unsigned char>(document.at(i + 2)) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        safe.append(char(byte));
    }
    if (!safe.contains("&#"))
        return safe;
    // References written out by a generator: the same characters as escapes.
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    QString text = QString::fromUtf8(safe);
    QString out;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString number = match.captured(1);
        bool ok = false;
        const uint code = number.startsWith(u'x') ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
        out += QStringView(text).mid(last, match.capturedStart() - last);
        // "&#x1;" and "&#0;" are dropped and "&#65;" is kept as written; a number too large for
        // toUInt leaves ok false, so it is dropped too.
        if (ok && allowedInXml(code))
            out += match.captured(0);
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

} // namespace velmora
