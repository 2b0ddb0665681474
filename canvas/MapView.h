#pragma once

#include "canvas/ViewGeometry.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace velmora {

class MapCanvas;
class MapTables;
class PaletteStrip;
class UndoJournal;

// The main window's central widget: the palette strip over the left edge of the canvas, and the two scroll
// bars. It owns the view state and the commands of the view menu, palette placement and undo.
class MapView : public QWidget
{
    Q_OBJECT
public:
    MapView(MapTables *tables, UndoJournal *journal, const QString &programDir, QWidget *parent = nullptr);

    MapCanvas *canvas() const { return m_canvas; }
    PaletteStrip *palette() const { return m_palette; }
    QScrollBar *horizontalBar() const { return m_scrollBar1; }
    QScrollBar *verticalBar() const { return m_scrollBar2; }

    const ViewState &view() const;
    QString zoomStatusText() const { return m_zoomStatusText; }

    // RedrawMap: every change of the map or the view ends here.
    void redrawMap();

    // "Nový" and "Otevřít": 100 % and no scrolling.
    void resetView();
    // A map just shown: scrolled to its start, with captions that reach out left of or above the map's origin
    // brought into view.
    void showMapStart();
    // Start-up: the zoom read from the settings, and the view switches.
    void setZoom(double zoom);
    void setShowRaster(bool on);
    void setShowHostnames(bool on);
    void setShowIPs(bool on);
    void setShowInterfaces(bool on);
    void setPaletteShown(bool shown);
    void setLanguage(const QString &languageCode);

    // "Zoom +", "Zoom -" and the mouse wheel.
    void zoomIn();
    void zoomOut();
    // The wheel zooms about the point under the mouse (canvas pixels): what lies there stays there.
    void wheelZoom(bool forward, const QPoint &point);
    // "Přizpůsobit oknu": the zoom and scroll position that show the whole map in the window, within the zoom
    // limits.
    void fitToWindow();
    // Scrolls so that the element's picture lies in the middle of the visible map, as far as the range allows.
    void centreOn(const QString &jmeno);

    // A palette click: a new element of this kind (KindText for a text) near the top-left of the visible map.
    // Returns the new element's name, "" when nothing was added (mapFull() when no ID is left).
    QString placeElement(int kind);

    // "Vrátit zpět": takes back the newest journal entry.
    void undo();

    // Deletes the element with its links, recorded in the journal so it can be taken back. False when there
    // is no such element.
    bool deleteElement(const QString &jmeno);
    // Stores the position of an element dropped at a canvas point (0,0: the drop was refused).
    void dropElement(const QString &jmeno, const QPoint &dropPoint);
    // Moves an element by a number of map units (arrow keys).
    void nudgeElement(const QString &jmeno, const QPoint &delta);
    // Scrolls by whole steps of both bars, kept within their range.
    void scrollBy(const QPoint &steps);

Q_SIGNALS:
    void zoomStatusChanged(const QString &text);
    // The map was edited here; the main window sets Modified and its "*".
    void mapEdited();
    // A palette click found every element ID taken: nothing was added, and the main window says so.
    void mapFull();
    // The mouse is over this map position; status panel 1 shows it.
    void mapPositionChanged(const QPoint &position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoomStep(const ZoomStep &step);
    void updateScrollRange();
    // Scrolls by these offsets in pixels (see scrollOffset()) as nearly as the bars' range allows, and redraws.
    void scrollToOffset(double offsetX, double offsetY);
    QSize visibleMapSize() const;
    void layoutChildren();
    void setViewState(const ViewState &view);
    // False when the element is already there or cannot be moved.
    bool moveElement(const QString &jmeno, const QPoint &position);

    QPointer<MapTables> m_tables;
    QPointer<UndoJournal> m_journal;
    MapCanvas *m_canvas = nullptr;
    PaletteStrip *m_palette = nullptr;
    QScrollBar *m_scrollBar1 = nullptr;
    QScrollBar *m_scrollBar2 = nullptr;
    QString m_zoomStatusText;
};

} // namespace velmora
