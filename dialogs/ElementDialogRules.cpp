/*
 * Holds the rules behind the element dialog: translated kind names, the conversions between stored
 * and edited texts, the character checks, and applyElementDialogInput, which combines them into
 * the record to save. The kind functions call deviceKindNames each time, so their names always
 * follow the current translation.
 */
#include "dialogs/ElementDialogRules.h"

#include <QCoreApplication>

namespace velmora {

QList<KindName> deviceKindNames()
{
    // The dialog rebuilds its kind list by position after a language change, so this order must be
    // the same in every language.
    return {
        {KindRouter, QCoreApplication::translate("ElementDialog", "Router")},
        {KindSwitch, QCoreApplication::translate("ElementDialog", "Switch")},
        {KindAccessPoint, QCoreApplication::translate("ElementDialog", "AP")},
        {KindFirewall, QCoreApplication::translate("ElementDialog", "Firewall")},
        {KindModem, QCoreApplication::translate("ElementDialog", "Modem")},
        {KindCloud, QCoreApplication::translate("ElementDialog", "Cloud")},
        {KindPc, QCoreApplication::translate("ElementDialog", "PC")},
        {KindServer, QCoreApplication::translate("ElementDialog", "Server")},
        {KindNas, QCoreApplication::translate("ElementDialog", "NAS")},
        {KindPrinter, QCoreApplication::translate("ElementDialog", "Tiskárna")},
        {KindCamera, QCoreApplication::translate("ElementDialog", "Kamera")},
        {KindPhone, QCoreApplication::translate("ElementDialog", "Telefón")},
    };
}

QString kindNameOf(int prvek)
{
    // Text is answered before the device list, which does not hold it, so deviceKindCodeOf never
    // returns the text code.
    if (prvek == KindText)
        return QCoreApplication::translate("ElementDialog", "Text");
    for (const KindName &kind : deviceKindNames()) {
        if (kind.code == prvek)
            return kind.name;
    }
    return {};
}

int deviceKindCodeOf(const QString &name)
{
    // Surrounding spaces are dropped and case is ignored: "  switch " finds the Switch entry.
    const QString wanted = name.trimmed();
    for (const KindName &kind : deviceKindNames()) {
        if (kind.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return kind.code;
    }
    return 0;
}

QStringList fontSizeChoices()
{
    return {QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"),
            QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
            QStringLiteral("24"), QStringLiteral("32"), QStringLiteral("64")};
}

QString fontSizePlaceholder()
{
    return QCoreApplication::translate("ElementDialog", "Velikost");
}

QString storedToEditText(const QString &stored)
{
    QString text = stored;
    // Only "¬" is turned back into a space; a "|" stays as it is in a one-line box.
    return text.replace(u'¬', u' ');
}

QString editTextToStored(const QString &text)
{
    QString stored = text;
    // "core sw" becomes "core¬sw"; the round trip holds because save refuses a text that already
    // contains "¬".
    return stored.replace(u' ', u'¬');
}

QStringList storedToTextLines(const QString &stored)
{
    // "a¬b|c" becomes the lines "a b" and "c"; an empty stored text gives one empty line.
    QStringList lines = stored.split(u'|');
    for (QString &line : lines)
        line.replace(u'¬', u' ');
    return lines;
}

QString textLinesToStored(const QStringList &lines)
{
    QStringList stored;
    for (const QString &line : lines)
        stored.append(editTextToStored(line));
    // Each line gets its spaces replaced first, then the lines are joined by "|".
    return stored.join(u'|');
}

bool hasForbiddenCharacters(const QString &text)
{
    return text.contains(u'¬') || text.contains(u';');
}

bool isForbiddenWebAddress(const QString &url)
{
    return url.contains(u' ') || url.contains(u';');
}

QString forbiddenHostnameMessage()
{
    return QCoreApplication::translate("ElementDialog", "Hostname obsahuje nepovolené znaky (¬ nebo ;).");
}

QString forbiddenIpMessage()
{
    return QCoreApplication::translate("ElementDialog", "IP adresa obsahuje nepovolené znaky (¬ nebo ;).");
}

QString forbiddenTextMessage()
{
    return QCoreApplication::translate("ElementDialog", "Text obsahuje nepovolené znaky (¬ nebo ;).");
}

QString forbiddenWebAddressMessage()
{
    return QCoreApplication::translate("ElementDialog", "URL obsahuje nepovolené znaky (mezeru nebo ;).");
}

QString unknownKindMessage(const QString &kindName)
{
    return QCoreApplication::translate("ElementDialog", "„%1“ není typ prvku. Vyberte typ ze seznamu.").arg(kindName);
}

QUrl browsableWebAddress(const QString &stored)
{
    const QString trimmed = stored.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {};
    return url;
}

QString refusedWebAddressMessage(const QString &stored)
{
    return QCoreApplication::translate("ElementDialog", "Adresu %1 nelze otevřít v prohlížeči (jen http a https).")
        .arg(stored);
}

std::optional<Element> applyElementDialogInput(const Element &record, const ElementDialogInput &input, QString *error)
{
    // Gives an empty optional for the Element result, writing the message only when the caller
    // asked for it.
    const auto refuse = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    Element e = record;
    // For a text element only the lines and the size are read; the host-name, IP, web-address and
    // kind boxes are ignored.
    if (e.isText()) {
        for (const QString &line : input.textLines) {
            if (hasForbiddenCharacters(line))
                return refuse(forbiddenTextMessage());
        }
        // The placeholder or an empty size keeps the stored size in the url column.
        if (input.fontSize != fontSizePlaceholder() && !input.fontSize.isEmpty())
            e.url = input.fontSize;
        e.hostname = textLinesToStored(input.textLines);
        e.nadpis = CaptionText;
        return e;
    }
    // The boxes are checked in this order, so only the first faulty box is named.
    if (hasForbiddenCharacters(input.hostname))
        return refuse(forbiddenHostnameMessage());
    if (hasForbiddenCharacters(input.ip))
        return refuse(forbiddenIpMessage());
    if (isForbiddenWebAddress(input.url))
        return refuse(forbiddenWebAddressMessage());
    const int kind = deviceKindCodeOf(input.kindName);
    // A kind this program does not know shows an empty kind text; saving other boxes keeps it.
    const bool keptUnknownKind = kindNameOf(record.prvek).isEmpty() && input.kindName.trimmed().isEmpty();
    if (kind == 0 && !keptUnknownKind)
        return refuse(unknownKindMessage(input.kindName));
    e.hostname = editTextToStored(input.hostname);
    e.ip = editTextToStored(input.ip);
    e.url = input.url;
    // With no match, which is only allowed for the kept unknown kind, the stored kind code stays.
    if (kind != 0)
        e.prvek = kind;
    return e;
}

} // namespace velmora
