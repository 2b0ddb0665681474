#pragma once

#include "model/MapRecords.h"
#include "model/MapTables.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

// A program folder with element pictures and a map of 10,000 devices and 10,000 links, for the canvas benchmarks;
// the links carry interface names at both ends when asked.
struct CanvasBenchMap
{
    QTemporaryDir folder;
    velmora::MapTables tables;

    explicit CanvasBenchMap(int devices = 10000, bool interfaceNames = false)
    {
        QDir root(folder.path());
        root.mkpath(QStringLiteral("img"));
        const char *files[] = {"router", "switch", "AP",  "firewall", "modem",  "cloud",
                               "PC",     "server", "nas", "tiskarna", "kamera", "telefon"};
        for (int i = 0; i < 12; ++i) {
            QImage picture(160, 160, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            painter.setBrush(QColor::fromHsv(i * 30, 200, 200));
            painter.drawEllipse(20, 20, 120, 120);
            painter.end();
            picture.save(root.filePath(QStringLiteral("img/%1.bmp").arg(QLatin1String(files[i]))), "BMP");
        }
        tables.create(root.filePath(QStringLiteral("Data")));

        // A square grid 80 map units apart; every device links to its right or lower neighbour.
        const int side = 100;
        QList<velmora::Element> elements;
        QList<velmora::Link> links;
        for (int i = 0; i < devices; ++i) {
            velmora::Element e;
            e.id = i + 1;
            e.jmeno = QStringLiteral("Pict%1").arg(i, 16, 16, QLatin1Char('0'));
            e.x = (i % side) * 80;
            e.y = (i / side) * 80;
            e.prvek = 10 * (i % 12 + 1);
            e.hostname = QStringLiteral("sw-%1").arg(i, 5, 10, QLatin1Char('0'));
            e.ip = QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256);
            e.nadpis = i % 4;
            e.presnapoloha = true;
            e.show = false;
            elements.append(e);
            velmora::Link link;
            link.id = e.id;
            link.idCile = (i % side != side - 1 ? i + 1 : (i + side) % devices) + 1;
            link.typ = (i % 4) * 10;
            if (interfaceNames) {
                link.intloc = QStringLiteral("Gi0/%1").arg(i % 48 + 1);
                link.intrem = QStringLiteral("Gi1/0/%1").arg(i % 24 + 1);
            }
            links.append(link);
            ++elements.last().propojeIndex;
        }
        tables.replaceAll(elements, links);
        // The log's copy into the table files runs in the background; the measurements start after it.
        tables.waitForCheckpoint();
    }
};
