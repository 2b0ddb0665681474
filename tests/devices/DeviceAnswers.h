#pragma once

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QStringList>

namespace velmora::test {

// Splits device text the way the runner hands it over: CR LF, LF or a lone CR ends a line.
inline QStringList answerLines(const QByteArray &bytes)
{
    QStringList lines;
    const QString text = QString::fromUtf8(bytes);
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

inline QByteArray fixtureBytes(const QString &name)
{
    QFile file(testData(QStringLiteral("ios/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixture's lines as it is (LF) or with every line ended by CR LF, as devices send it.
inline QStringList fixtureLines(const QString &name, bool crlf = false)
{
    QByteArray bytes = fixtureBytes(name);
    if (crlf)
        bytes.replace("\n", "\r\n");
    return answerLines(bytes);
}

} // namespace velmora::test
