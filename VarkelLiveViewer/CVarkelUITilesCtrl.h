// The tiles of the live view: up to 16 viewers in a grid of squares, each a
// quarter of the area's width and height, laid out in columns two squares
// wide (10-px margins and gaps) that scroll horizontally. The user drops a
// channel from the camera tree on the control's own background, drags a
// viewer to another place, drags it out of the area to close it, and double
// clicks a viewer to zoom it over the whole area (and back).
//
// Viewers are child widgets; their mouse presses, moves, releases and
// double clicks reach the control through an event filter.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QScrollBar;

namespace varkel::programs {
class SnapshotOptions;
} // namespace varkel::programs

namespace viewer {

class CCameraItem;
class CCameraTree;
class CVarkelUITile;
class CViewerDlg;

class CVarkelUITilesCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTiles = 16;
    static constexpr int kMargin = 10;   // around the area and between tiles

    // The settings are the view's and outlive the control.
    CVarkelUITilesCtrl(const int32_t* protocol, const int32_t* decodeFormat,
                       const varkel::programs::SnapshotOptions* options, QWidget* parent = nullptr);
    ~CVarkelUITilesCtrl() override;

    // The tree whose channel drags the control takes (may be null).
    void SetCameraTree(CCameraTree* tree) { tree_ = tree; }

    // A dropped channel: a new tile with its viewer, placed next to the
    // tile nearest to `dropPoint` (client coordinates). Null when 16 tiles
    // exist ("Support max 16 streaming" is shown).
    CVarkelUITile* AddTile(CCameraItem* camera, const std::string& url, const QString& label, QPoint dropPoint);
    // Removes and deletes a tile (closing its viewer).
    void RemoveTile(CVarkelUITile* tile);
    // Removes every tile that shows `camera` (before the camera goes).
    void RemoveCameraTiles(CCameraItem* camera);

    // Every viewer takes the view's protocol and decode format and restarts.
    void RestartAll();
    // Every viewer's stream stops; the tiles stay.
    void StopAll();

    // Tiles in creation order and in display order.
    const std::vector<std::unique_ptr<CVarkelUITile>>& Tiles() const { return tiles_; }
    const std::vector<CVarkelUITile*>& DisplayOrder() const { return display_; }

    // The area (client rectangle less the margins) and the square.
    QRect Area() const;
    QSize Square() const { return square_; }
    // Lays the tiles out again and places the viewers.
    void Relayout();
    // Horizontal scrolling: the offset and its largest value (0: none).
    int ScrollOffset() const { return scroll_; }
    int ScrollRange() const;

    // Zoom: the tile shown over the whole area, or null.
    CVarkelUITile* ZoomedTile() const { return zoomed_; }
    void OpenZoom(CVarkelUITile* tile);
    void CloseZoom();

    // Mouse input in client coordinates, from the control or its viewers.
    void MouseDown(QPoint at);
    void MouseMove(QPoint at);
    void MouseUp(QPoint at);
    void MouseDoubleClick(QPoint at);

    // The visible tile at a point, or null.
    CVarkelUITile* TileAt(QPoint at) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void WatchViewer(QWidget* widget);
    void LayoutTiles();
    void PlaceViewers();
    void UpdateScrollBar();
    void DropTile(bool moved);
    void ClearDrag();
    // The dragged tile's rectangle at its current top-left corner.
    QRect DraggedRect() const;
    bool AcceptsDropAt(QPoint at) const;

    const int32_t* protocol_;
    const int32_t* decodeFormat_;
    const varkel::programs::SnapshotOptions* options_;
    CCameraTree* tree_ = nullptr;
    std::vector<std::unique_ptr<CVarkelUITile>> tiles_;
    std::vector<CVarkelUITile*> display_;
    QSize square_;
    int scroll_ = 0;
    int contentRight_ = 0;
    QScrollBar* scrollBar_ = nullptr;
    CVarkelUITile* zoomed_ = nullptr;
    // The drag: the tile under the last press, its corner and grab offset.
    CVarkelUITile* dragged_ = nullptr;
    QPoint dragTopLeft_;
    QPoint grabOffset_;
    bool moved_ = false;
};

} // namespace viewer
