#include "model/MapFileText.h"

namespace velmora::mapfiletext {

using namespace Qt::StringLiterals;

namespace {

struct Escape
{
    char16_t character;
    char16_t hi;
    char16_t lo;
};

// "%" comes last: it is escaped only where it would otherwise read as one of the escapes before it.
constexpr Escape Escapes[] = {
    {u';', u'3', u'B'},  {u' ', u'2', u'0'}, {u'\r', u'0', u'D'},
    {u'\n', u'0', u'A'}, {u'-', u'2', u'D'}, {u'%', u'2', u'5'},
};

bool escapedIn(const Escape &escape, Column column)
{
    switch (escape.character) {
    case u';':
    case u'%':
        return true;
    case u' ':
    case u'\r':
    case u'\n':
        // Host names and IP addresses keep the stored marks "¬" and "|" instead.
        return column != Column::Caption;
    case u'-':
        return column == Column::Interface;
    default:
        return false;
    }
}

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

// A byte of UTF-8 compares as itself: the escapes are ASCII, so a byte of a longer sequence never matches one.
char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return char16_t(uchar(text[i]));
}

template <typename View> const Escape *escapeOfCode(View text, qsizetype percent, Column column)
{
    if (percent + 2 >= text.size())
        return nullptr;
    for (const Escape &escape : Escapes) {
        if (unitAt(text, percent + 1) == escape.hi && unitAt(text, percent + 2) == escape.lo &&
            escapedIn(escape, column))
            return &escape;
    }
    return nullptr;
}

const Escape *escapeOfCharacter(QChar c, Column column)
{
    for (const Escape &escape : Escapes) {
        if (c == escape.character && escape.character != u'%' && escapedIn(escape, column))
            return &escape;
    }
    return nullptr;
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The common case, a value with nothing to rewrite, is decided in one pass without the tables above.
// Works on the text or on its UTF-8 bytes alike: every character it looks for is ASCII.
template <typename View> bool needsRewriting(View value, Column column)
{
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        switch (unitAt(value, i)) {
        case u' ':
        case u';':
        case u'\r':
        case u'\n':
            return true;
        case u'-':
            if (column == Column::Interface)
                return true;
            break;
        case u'%':
            if (escapeOfCode(value, i, column))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QString rewritten(const QString &value, Column column)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (column == Column::Caption && c == u' ') {
            out += u'¬';
        } else if (column == Column::Caption && isLineBreak(c)) {
            out += u'|';
            if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
                ++i;
        } else if (const Escape *escape = escapeOfCharacter(c, column)) {
            out += u'%';
            out += QChar(escape->hi);
            out += QChar(escape->lo);
        } else if (c == u'%' && escapeOfCode(QStringView(value), i, column)) {
            out += u"%25"_s;
        } else {
            out += c;
        }
    }
    return out;
}

void appendUtf8(QByteArray &out, const QString &value)
{
    // Most map texts are ASCII; those skip the temporary UTF-8 copy.
    const QChar *chars = value.constData();
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (chars[i].unicode() >= 0x80) {
            out += value.toUtf8();
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char *target = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        target[i] = char(chars[i].unicode());
}

} // namespace

void append(QByteArray &out, const QString &value, Column column)
{
    appendUtf8(out, needsRewriting(QStringView(value), column) ? rewritten(value, column) : value);
}

void appendUtf8Value(QByteArray &out, QByteArrayView utf8, Column column)
{
    // ASCII bytes are their own text; anything else takes the text's way, so that both write the same bytes.
    for (const char c : utf8) {
        if (uchar(c) >= 0x80) {
            append(out, QString::fromUtf8(utf8), column);
            return;
        }
    }
    if (needsRewriting(utf8, column))
        append(out, QString::fromUtf8(utf8), column);
    else
        out.append(utf8);
}

bool isWrittenAsItIs(QByteArrayView utf8, Column column)
{
    // One pass over the bytes; a "%" or any byte that is not ASCII leaves the decision to appendUtf8Value().
    for (const char c : utf8) {
        switch (c) {
        case ' ':
        case ';':
        case '\r':
        case '\n':
        case '%':
            return false;
        case '-':
            if (column == Column::Interface)
                return false;
            break;
        default:
            if (uchar(c) >= 0x80)
                return false;
        }
    }
    return true;
}

QByteArrayView readUtf8(QByteArrayView text, Column column, QByteArray &storage)
{
    bool plain = true;
    for (const char c : text) {
        if (uchar(c) >= 0x80 || c == '%') {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    storage = read(text, column).toUtf8();
    if (storage == text) {
        storage.clear();
        return text;
    }
    return storage;
}

QString read(QByteArrayView text, Column column)
{
    QString value = QString::fromUtf8(text);
    if (!text.contains('%'))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const Escape *escape = value.at(i) == u'%' ? escapeOfCode(QStringView(value), i, column) : nullptr;
        if (escape) {
            out += QChar(escape->character);
            i += 2;
        } else {
            out += value.at(i);
        }
    }
    return out;
}

} // namespace velmora::mapfiletext
