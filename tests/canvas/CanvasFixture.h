#pragma once

#include "model/MapRecords.h"
#include "model/MapTables.h"
#include "model/UndoJournal.h"
#include "tests/support/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QString>

// A program folder with plain one-colour element pictures, its tables and journal, for canvas tests.
struct CanvasFixture
{
    velmora::test::ProgramFolder folder;
    velmora::MapTables tables;
    velmora::UndoJournal journal;

    CanvasFixture()
    {
        writePicture(QStringLiteral("img/router.bmp"), Qt::red);
        writePicture(QStringLiteral("img/switch.bmp"), Qt::darkGreen);
        writePicture(QStringLiteral("img/router_ok.bmp"), Qt::blue);
        tables.create(folder.filePath(QStringLiteral("Data")));
    }

    // A 160 x 160 picture on white with a coloured square in the middle, as the element pictures are drawn.
    void writePicture(const QString &relative, const QColor &colour)
    {
        QImage picture(160, 160, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 40; y < 120; ++y)
            for (int x = 40; x < 120; ++x)
                picture.setPixelColor(x, y, colour);
        picture.save(folder.filePath(relative), "BMP");
    }

    static velmora::Element device(int id, int x, int y, int prvek = velmora::KindRouter)
    {
        velmora::Element element;
        element.id = id;
        element.jmeno = QStringLiteral("Pict") + QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
        element.x = x;
        element.y = y;
        element.prvek = prvek;
        element.nadpis = velmora::CaptionBelow;
        element.show = true;
        element.presnapoloha = true;
        return element;
    }
};
