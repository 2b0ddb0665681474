#pragma once

#include "canvas/CaptionAtlas.h"
#include "canvas/ElementPictures.h"
#include "canvas/ItemGrid.h"
#include "canvas/SelectionDrag.h"
#include "canvas/ViewGeometry.h"
#include "model/MapRecords.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class MapTables;

// The map surface: one widget that paints the links, captions, raster and one item per element, and hit-tests
// those items by the element's name (Jmeno). The items are derived from the tables; the canvas keeps a mirror of
// them that is read again after MapTables::changed, so painting never touches the database.
class MapCanvas : public QWidget
{
    Q_OBJECT
public:
    MapCanvas(MapTables *tables, const QString &programDir, QWidget *parent = nullptr);

    const ViewState &view() const { return m_view; }
    void setView(const ViewState &view);

    // Creates the items of records not yet shown, places every item for the current view and repaints.
    void redrawMap();
    // The boxes of all elements in map units, read again from the tables first if they changed.
    QList<QRect> elementBoxes();
    // The right edge of the visible map area, in map units.
    int visibleRightEdge() const;
    // The pixels everything of the map covers at this zoom, captions included, with the map's origin at 0,0
    // (unscrolled, without the palette); null for an empty map.
    QRect mapExtent(double zoom);

    // Per-item access: items are named after their element's Jmeno.
    bool hasItem(const QString &name) const;
    QStringList itemNames() const;
    QString itemAt(const QPoint &point) const; // topmost visible item under the point, "" when none
    QRect itemRect(const QString &name) const; // widget pixels; null for unknown names
    bool isItemVisible(const QString &name) const;

    // The element behind an item as the canvas mirrors it, read again from the tables first if they changed.
    std::optional<Element> itemElement(const QString &name);

    // Replaces an element's picture (the ping states), relative to the program folder; empty restores it. The
    // picture belongs to the element's kind and address of this moment: a change of either restores the plain one.
    void setPictureOverride(const QString &name, const QString &relativePath);
    QString pictureOverride(const QString &name) const { return m_pictureOverrides.value(name).path; }

    // The selection frame: at most one item carries it.
    QString selectedName() const { return m_selectedName; }
    bool selectionActive() const { return !m_selectedName.isEmpty(); }
    void setSelectedName(const QString &name);
    void clearSelection();

    // Paints the whole map as this widget shows it at the given size (also used for pictures of the map).
    void paintMap(QPainter &painter, const QSize &size);
    // The visible map area right of the palette strip, as a picture.
    QImage grabVisibleMap();
    // The whole map at 100 %, unscrolled, without the palette strip, the raster and the selection, with room
    // around it for the captions: its size in pixels, and the same painting onto any painter of that size, texts
    // as text (vector exports). The view on screen stays as it was.
    QSize wholeMapSize();
    void paintWholeMap(QPainter &painter);

    // The tooltip of an element's item: its links, read from the tables when asked.
    QString itemToolTip(const QString &name) const;
    // The tooltip of the link whose line passes within a few pixels of the point, off every item: its ends'
    // host names and interface names and its kind, for each link drawn on that line. "" when there is none.
    QString linkToolTipAt(const QPoint &point) const;
    // The element being dragged with the mouse, "" when none.
    QString draggedName() const { return m_dragName; }
    // Where the dragged element's translucent copy is drawn (widget pixels); null when none is shown.
    QRect dragGhostRect() const;
    // How far the held arrow keys have moved the selection on screen (map units) ahead of their release.
    QPoint nudgePreview() const { return m_nudgePreview; }

Q_SIGNALS:
    // The wheel turned with the mouse at point (canvas pixels).
    void wheelZoomRequested(bool forward, const QPoint &point);
    // The elements' boxes reach a new extent.
    void mapBoundsChanged();
    void selectionCleared();
    // A drag of the element ended at dropPoint (canvas pixels), or at 0,0 when the drop was refused.
    void elementDropped(const QString &jmeno, const QPoint &dropPoint);
    // An arrow key was released with the element selected; delta is null when the edge test refused the move.
    void elementNudged(const QString &jmeno, const QPoint &delta);
    // Delete was released with the element selected.
    void deleteRequested(const QString &jmeno);
    // An arrow key was released without a selection: one scroll step.
    void scrollStepRequested(const QPoint &step);
    // A press and a release on the empty canvas (canvas pixels): the map follows the mouse.
    void surfacePressReleased(const QPoint &press, const QPoint &release);
    void mouseMovedTo(const QPoint &point);
    void elementDoubleClicked(const QString &jmeno);
    // The context menu of a device's picture; text elements have none.
    void contextMenuRequested(const QString &jmeno, const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    struct Item
    {
        Element element;
        // The item has no place until the next placeItems() when this is that placement's generation.
        int unplacedIn = 0;
        QString hostnameText; // the host-name caption as painted
        QString labelText;    // a text element's label as painted, and its size
        QSize labelSize;
        int hostnameWidth = -1; // the caption widths at the default size, measured when first needed
        int ipWidth = -1;
        // The captions' slots in the caption atlas with this stamp; -1 until looked up there.
        mutable int captionStamp = 0;
        mutable int hostnameSlot = -1;
        mutable int ipSlot = -1;
    };

    void readTables();
    Item makeItem(const Element &element) const;
    // Follows one rewritten record without reading the tables again.
    void patchItem(const Element &element);
    void dropStalePictureOverride(const QString &name);
    QRect boxOf(const Item &item) const;
    // Where placeItems() put the item (widget pixels, a text label fitted to its text), and whether it is shown.
    QRect rectOf(const Item &item) const;
    bool visibleOf(const Item &item) const;
    QPoint placedPosition(const Item &item) const;
    // The spatial index over the items and the links, made again after the items change.
    void buildGrids() const;
    // The map units that the pixels of the area may show, with margin pixels around it.
    static QRect unitsOf(const ViewState &view, const QRect &area, int margin);
    // Indices of the items that may paint something in the area, and of the owners of links that may cross it,
    // in table order; every item when the index cannot tell.
    void paintCandidates(const QRect &area, std::vector<int> &items, std::vector<int> &owners) const;
    void itemCandidates(const QRect &area, std::vector<int> &items) const;
    void createPendingItems();
    void placeItems();
    // Brings m_pictureBounds, m_textItems and m_mostCaptionLetters up to the items.
    void refreshPictureBounds();
    // Items whose stored position may lie outside the inner rectangle (map units), each once and in no order;
    // every item when the rectangle is empty.
    void itemsOutside(const QRect &innerUnits, std::vector<int> &items) const;
    void paintLinks(QPainter &painter, const Item &owner, const QRect &area) const;
    void paintCaptions(QPainter &painter, const Item &item, const QRect &area);
    // The sizes of the item's captions as painted (0 x 0 for one not asked for), rendering them when painted to
    // the screen.
    void captionSizes(const Item &item, bool hostname, bool ip, QSize *hostnameSize, QSize *ipSize);
    // Where the item's shown captions lie on screen, an empty rectangle for one switched off or not wanted; false
    // when it shows none or they have no place.
    bool placeCaptions(const Item &item, QRect *hostnameRect, QRect *ipRect, bool hostnameWanted = true,
                       bool ipWanted = true);
    // Paints a caption's cached picture, or while painting the whole map its text on the same white background.
    void paintCaption(QPainter &painter, const QPoint &at, const QImage &image, const QString &text,
                      int padding = 0) const;
    void paintCaptionText(QPainter &painter, const QRect &rect, const QString &text, int padding = 0) const;
    ViewState wholeMapView(QSize *size);
    bool m_captionsAsText = false;
    // Pixels of an exported picture per pixel of its box: enough for 300 dpi on the painter's device.
    double m_exportPictureFactor = 1.0;
    bool captionsMayReach(const Item &item, const QRect &area) const;
    QList<QRect> captionRects(const Item &item);
    // The links between each pair of elements, for their interface names; made when they are first shown.
    struct LabelExtent
    {
        int total = 0;  // the labels' widths and heights and the space between them, in pixels
        int widest = 0; // 0: no names at this end
    };
    struct LinkPair
    {
        int first = 0; // item indices of the two ends
        int second = 0;
        QList<Link> links; // table order
        bool measured = false;
        LabelExtent extents[2]; // the names at the first and at the second end
    };
    // Made when first needed, also by the tooltip of a line; they only mirror the tables.
    void buildLinkPairs() const;
    void measureLinkPair(LinkPair &pair, const QFontMetrics &metrics) const;
    void paintInterfaceLabels(QPainter &painter, const QRect &area);
    bool labelsMayReach(const Item &end, const Item &other, const LabelExtent &extent, const QRect &area) const;
    void paintPairLabels(QPainter &painter, const QRect &area, const LinkPair &pair, const QFontMetrics &metrics);
    // Widths and shortened forms of interface names in the widget's font, measured once: laying out the names of
    // every link on screen measured each one again at every paint.
    int interfaceNameWidth(const QString &name, const QFontMetrics &metrics);
    const QString &elidedInterfaceName(const QString &name, int width, const QFontMetrics &metrics);
    // Parallel links are drawn apart: the spacing of their lines at this zoom, and how far one is moved.
    static double parallelLinkSpacing(double zoom);
    QPointF parallelLinkShift(const LinkPair &pair, int index) const;
    // The shift of a link's line from the line between its ends' centres; none for a link of its own.
    QPointF linkShift(const Link &link) const;
    mutable QHash<qint64, QPair<int, int>>
        m_linkSlots; // by the link's row: its pair and its place among the pair's links
    QPoint linkCentre(const Item &item) const;
    std::optional<Link> linkAt(const QPoint &point) const;
    int m_captionLetterWidth = 0; // the widest letter and the line height of the caption font, while painting
    int m_captionLineHeight = 0;
    int m_shownCaptionLetterWidth = 0; // the same of the captions at the painted zoom
    int m_shownCaptionLineHeight = 0;
    // An interface name: black text on opaque white, padding pixels of white space left and right.
    const QImage &captionImage(const QString &text, int padding);
    // The atlas of the captions at the current caption size, and its stamp, new for each atlas made.
    CaptionAtlas &captionAtlas(int *stamp = nullptr);
    // Paints the caption, rendering it into the atlas when first painted, and counts the atlas's growth.
    void paintFromAtlas(QPainter &painter, const QPoint &at, int slot);
    int captionSlot(const QString &text);
    // Empties the caption caches once per painting when they outgrow their budget.
    void makeCaptionRoom();
    void clearCaptionCaches();
    void paintRaster(QPainter &painter, const QSize &size) const;
    void paintItem(QPainter &painter, const Item &item);
    // The plain picture of a kind at a size, looked up once per painting instead of once per item; null when the
    // kind has none or its file cannot be read. Valid until the next call.
    const QImage &kindPicture(int prvek, int size);
    struct KindPicture
    {
        int prvek = 0;
        int size = 0;
        QImage image;
    };
    std::vector<KindPicture> m_kindPictures; // this painting's

    QFont labelFont(const Element &element) const;
    bool acceptsDrop(const QPoint &point) const;
    void endDrag(const QPoint &dropPoint);
    void paintDragGhost(QPainter &painter);
    // The item's place without the arrow-key preview, which the edge tests of the arrow keys look at.
    QRect restingRect(const Item &item) const;
    QPoint shownPosition(const Item &item) const;
    void updateNudgePreview();

    QPointer<MapTables> m_tables;
    PictureCache m_pictures;
    ViewState m_view;
    QList<Item> m_items; // table order; later items lie on top
    QHash<QString, int> m_indexByName;
    QHash<int, int> m_indexById; // the first element with an ID, as the lookups see it
    QHash<int, QList<Link>> m_linksByOwner;
    mutable QList<LinkPair> m_linkPairs;
    mutable bool m_linkPairsDirty = true;
    struct PictureOverride
    {
        QString path;
        int prvek = 0;
        QString ip;
    };
    QHash<QString, PictureOverride> m_pictureOverrides;
    // Captions rendered once per caption size, by text; thousands of them then paint as plain copies. Only
    // captions that are painted are rendered, and the caches are emptied when they outgrow their byte budget.
    struct StampedAtlas
    {
        std::unique_ptr<CaptionAtlas> atlas;
        int stamp = 0;
    };
    std::map<int, StampedAtlas> m_captionAtlases; // by the caption size in percent
    int m_nextAtlasStamp = 1;
    QHash<QString, QImage> m_labelImages; // the interface names, within the same budget
    qint64 m_captionBytes = 0;
    bool m_captionsEmptiedInPaint = false;
    QFont m_interfaceNameFont; // the font the two caches below were measured in
    QHash<QString, int> m_interfaceNameWidths;
    QHash<QPair<QString, int>, QString> m_elidedInterfaceNames;
    QString m_selectedName;
    QString m_dragName;
    std::optional<QPoint> m_dragPoint; // the mouse during a drag, once it has moved
    QPoint m_nudgePreview;
    std::optional<QPoint> m_surfacePress; // a press on the empty canvas, waiting for its release
    Qt::MouseButton m_surfaceButton = Qt::NoButton;
    ArrowCounts m_arrowCounts;
    QRect m_boxBounds; // map units
    // The pictures' boxes do not change with the zoom, text labels' do: the first are kept, the second measured.
    QRect m_pictureBounds;
    bool m_pictureBoundsDirty = true;
    QList<int> m_textItems;
    qsizetype m_mostCaptionLetters = 0; // the longest host name or IP address of a picture
    // The view, the arrow-key preview and the selection that the items were last placed for.
    ViewState m_placedView;
    QPoint m_placedNudge;
    QString m_placedSelected;
    int m_placeGeneration = 1;
    bool m_pendingItems = true;           // some record may not be marked shown yet
    mutable ItemGrid m_itemGrid;          // by the element's stored position
    mutable ItemGrid m_linkGrid;          // the owner's index, by the box of the line between the ends' centres
    mutable std::vector<int> m_wideItems; // items whose captions or labels reach farther than m_gridReach
    mutable int m_gridReach = 0;          // pixels around an item's box that its captions may cover
    mutable int m_gridLinkCount = 0;      // the most links between one pair of elements
    mutable bool m_gridDirty = true;
    // Items rewritten since the grids were made, and the owners of their links: looked at on every paint.
    mutable std::vector<int> m_looseItems;
    mutable std::vector<int> m_looseOwners;
    mutable std::vector<int> m_ownersByTargetStart; // per item, where its links' owners begin in the next list
    mutable std::vector<int> m_ownersByTarget;
    void loosenItem(int index);
    // The map's extent per zoom and caption switches, until the items or the font change.
    QHash<QString, QRect> m_extents;
    void itemsChanged();
    // Captions are painted smaller at small zoom, and those that would cover one already painted are left out.
    QFont captionFont() const;
    double m_captionScale = 1.0;
    class CaptionOccupancy *m_occupancy = nullptr; // while painting below 100 %
    bool m_tablesDirty = true;
    bool m_changePatched = false; // the next MapTables::changed was one record already followed
    bool m_writingTables = false;
    bool m_redrawQueued = false;
};

} // namespace velmora
