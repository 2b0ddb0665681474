// MapTables: reading the tables that an ended run left behind, and making them a whole map again.
#include "model/MapTables.h"

#include "model/MapTablesStore.h"
#include "model/SqliteBulk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace velmora {

using namespace Qt::StringLiterals;
using namespace maptables;

bool MapTables::readLeftBehind(const QString &dataDir, QList<Element> &elements, QList<Link> &links, QString *error)
{
    elements.clear();
    links.clear();
    const QDir dir(dataDir);
    if (!QFileInfo::exists(dir.filePath(ElementFileName)) || !QFileInfo::exists(dir.filePath(LinkFileName)))
        return true;
    const QString connection = nextConnectionName();
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(dir.filePath(ElementFileName));
        // Opening read-write lets SQLite finish or roll back what the ended run left in its logs.
        if (!db.open()) {
            reason = db.lastError().text();
        } else {
            QSqlQuery attach(db);
            attach.prepare(u"ATTACH DATABASE ? AS propoj"_s);
            attach.addBindValue(dir.filePath(LinkFileName));
            if (!attach.exec())
                reason = attach.lastError().text();
            else if (!sqlitebulk::readElements(db, elements, &reason) || !sqlitebulk::readLinks(db, links, &reason))
                reason = reason.isEmpty() ? tr("Tabulky mapy nelze přečíst.") : reason;
            else
                reason.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!reason.isEmpty()) {
        elements.clear();
        links.clear();
        if (error)
            *error = reason;
        return false;
    }
    makeConsistent(elements, links);
    return true;
}

void makeConsistent(QList<Element> &elements, QList<Link> &links)
{
    QHash<int, int> owned;
    for (const Element &e : std::as_const(elements))
        owned.insert(e.id, 0);
    links.removeIf([&](const Link &l) { return !owned.contains(l.id) || !owned.contains(l.idCile); });
    for (const Link &l : std::as_const(links))
        ++owned[l.id];
    for (Element &e : elements) {
        e.propojeIndex = owned.value(e.id);
        // An element that was on screen comes back where it was shown, with its caption as it was; only one that
        // was never drawn is placed by the redraw.
        if (e.show)
            e.presnapoloha = true;
        e.show = false; // the next redraw makes the element's control
    }
}

} // namespace velmora
