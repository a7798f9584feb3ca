/*
 * Keeps viewers in a scrolling grid and turns mouse input into moving, closing and zooming them.
 * tiles_ owns the tiles, while display_ holds the same pointers in layout order, so adding and
 * removing must change both. A change of order, visibility or scroll offset ends in Relayout,
 * which computes rectangles, corrects the scroll bar and then moves the viewer widgets. Input on a
 * viewer comes through the event filter, is mapped to this control's coordinates and queued, and
 * then joins the control's own mouse events in the same four handlers.
 */
#include "CVarkelUITilesCtrl.h"

#include "CCameraTree.h"
#include "CPlayStatic.h"
#include "CVarkelUITile.h"
#include "CViewerDlg.h"
#include "DialogHelpers.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace viewer {

namespace {

// A viewer being dragged shows this much larger than its tile on each side.
constexpr int kDragGrow = 5;

QPoint Centre(const QRect& r)
{
    return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

} // namespace

CVarkelUITilesCtrl::CVarkelUITilesCtrl(const int32_t* protocol, const int32_t* decodeFormat,
                                       const varkel::programs::SnapshotOptions* options, QWidget* parent)
    : QWidget(parent), protocol_(protocol), decodeFormat_(decodeFormat), options_(options)
{
    setObjectName(QStringLiteral("1"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    scrollBar_->hide();
    // The wheel and a drag past the edge also scroll by setting the bar's value, so the bar limits
    // the offset to its range before the tiles follow.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (value == scroll_)
            return;
        scroll_ = value;
        Relayout();
    });
}

CVarkelUITilesCtrl::~CVarkelUITilesCtrl()
{
    // Every stream stopped at once first, so that streams held by their
    // sound device are left after one bounded wait, not one each.
    StopAll();
    // Viewers stop their streams, talk and events as they go.
    display_.clear();
    // Viewers are also child widgets; deleted here, they leave the child list before the QWidget
    // destructor deletes what remains in it.
    tiles_.clear();
}

QRect CVarkelUITilesCtrl::Area() const
{
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

int CVarkelUITilesCtrl::ScrollRange() const
{
    // contentRight_ is measured without the scroll offset: content ending at 1220 in a control 820
    // wide can scroll by 400.
    return std::max(0, contentRight_ - width());
}

CVarkelUITile* CVarkelUITilesCtrl::AddTile(CCameraItem* camera, const std::string& url, const QString& label,
                                           QPoint dropPoint)
{
    if (tiles_.size() >= size_t{kMaxTiles}) {
        varkel::programkit::ShowMessage(this, QStringLiteral("Support max 16 streaming"));
        return nullptr;
    }
    auto tile = std::make_unique<CVarkelUITile>();
    auto viewer = std::make_unique<CViewerDlg>(options_, this);
    viewer->SetStreamSource(tile.get(), url, camera, label, *protocol_, *decodeFormat_);
    viewer->InitDialog();
    // Must follow InitDialog, since the filter goes only on child widgets that exist at the time
    // of the call.
    WatchViewer(viewer.get());
    tile->SetViewer(std::move(viewer));
    CVarkelUITile* added = tile.get();
    tiles_.push_back(std::move(tile));
    display_.push_back(added);
    // While a tile is zoomed, a new one starts hidden like the others; CloseZoom shows them all.
    added->SetVisible(zoomed_ == nullptr);
    // Gives the new tile a rectangle, whose size the drop below uses to find its centre.
    Relayout();

    // Placed where it was dropped: next to the nearest tile.
    dragged_ = added;
    dragTopLeft_ = dropPoint;
    grabOffset_ = QPoint();
    moved_ = true;
    // Runs the insertion as the end of a drag, which also clears the drag fields set above.
    DropTile(true);
    return added;
}

void CVarkelUITilesCtrl::RemoveTile(CVarkelUITile* tile)
{
    // The pointer is only compared until it is found, so a tile already removed is ignored.
    const auto it = std::find_if(tiles_.begin(), tiles_.end(), [tile](const auto& t) { return t.get() == tile; });
    if (it == tiles_.end())
        return;
    // dragged_ and zoomed_ are plain pointers and must let go of the tile before it is deleted.
    if (dragged_ == tile)
        ClearDrag();
    if (zoomed_ == tile)
        CloseZoom();
    display_.erase(std::remove(display_.begin(), display_.end(), tile), display_.end());
    // The tile leaves both lists before it is destroyed, so code that runs while its viewer closes
    // no longer finds it there.
    std::unique_ptr<CVarkelUITile> owned = std::move(*it);
    tiles_.erase(it);
    owned.reset();
    Relayout();
}

void CVarkelUITilesCtrl::RemoveCameraTiles(CCameraItem* camera)
{
    // Collected first, because RemoveTile erases from tiles_ and would invalidate the loop's
    // iterator.
    std::vector<CVarkelUITile*> doomed;
    for (const auto& tile : tiles_)
        if (tile->Viewer() != nullptr && tile->Viewer()->Camera() == camera)
            doomed.push_back(tile.get());
    for (CVarkelUITile* tile : doomed)
        RemoveTile(tile);
}

void CVarkelUITilesCtrl::RestartAll()
{
    for (const auto& tile : tiles_) {
        CViewerDlg* viewer = tile->Viewer();
        if (viewer == nullptr)
            continue;
        viewer->Player()->SetSettings(viewer->Player()->Settings().WithMethod(*protocol_, *decodeFormat_));
        viewer->Player()->StartStreaming();
    }
}

void CVarkelUITilesCtrl::StopAll()
{
    for (const auto& tile : tiles_)
        if (tile->Viewer() != nullptr)
            tile->Viewer()->Player()->StopStreaming();
}

void CVarkelUITilesCtrl::Relayout()
{
    // The scroll range needs contentRight_ from the layout, and UpdateScrollBar may lay out again
    // with a smaller offset, so the viewers are moved last.
    LayoutTiles();
    UpdateScrollBar();
    PlaceViewers();
    update();
}

// Fills columns two squares wide, row by row, in display order. In an 820 by 620 control the area
// starts at 10,10 and a square is 200 by 150: eight regular tiles fill four rows, and the ninth
// opens a column at x = 410.
void CVarkelUITilesCtrl::LayoutTiles()
{
    const QRect area = Area();
    // Covers a layout that runs before the first resize event has set the square.
    if (square_.isEmpty())
        square_ = QSize(area.width() / 4, area.height() / 4);
    const int w = square_.width();
    const int h = square_.height();
    int columnLeft = area.left();
    int y = area.top();
    bool leftTaken = false;   // the current row's left cell
    int right = 0;
    const auto newColumn = [&] {
        columnLeft += 2 * w;
        y = area.top();
        leftTaken = false;
    };
    for (CVarkelUITile* tile : display_) {
        if (!tile->IsVisible()) {
            tile->SetRect(QRect());
            continue;
        }
        QRect cells;
        if (tile->SizeKind() == CVarkelUITile::kDouble) {
            // A double tile needs both squares of a row, so a half-filled row is closed and its
            // right cell stays empty.
            if (leftTaken) {
                y += h;
                leftTaken = false;
            }
            // QRect::bottom() is the last row inside, hence the + 1. The test against the top lets
            // a tile taller than the area stay in a fresh column instead of skipping to another.
            if (y + 2 * h > area.bottom() + 1 && y != area.top())
                newColumn();
            cells = QRect(columnLeft, y, 2 * w, 2 * h);
            y += 2 * h;
        } else if (!leftTaken) {
            if (y + h > area.bottom() + 1 && y != area.top())
                newColumn();
            cells = QRect(columnLeft, y, w, h);
            leftTaken = true;
        } else {
            // Needs no height check, as the left cell of the same row has already passed it.
            cells = QRect(columnLeft + w, y, w, h);
            leftTaken = false;
            y += h;
        }
        right = std::max(right, cells.right() + 1);
        // The gap is cut from the right and bottom of the cell, so a 200 by 150 cell shows a 190
        // by 140 viewer. Only x is shifted by the scroll offset.
        tile->SetRect(QRect(cells.left() - scroll_, cells.top(), cells.width() - kMargin, cells.height() - kMargin));
    }
    contentRight_ = right == 0 ? 0 : right + kMargin;
}

void CVarkelUITilesCtrl::UpdateScrollBar()
{
    const int range = ScrollRange();
    // The rectangles were shifted by the old offset, so they are computed again after it is cut.
    // Zooming hides every tile, which makes the range 0 and sends the offset back to 0.
    if (scroll_ > range) {
        scroll_ = range;
        LayoutTiles();
    }
    // Without the block, setRange and setValue could emit valueChanged and start another Relayout
    // inside this one.
    const QSignalBlocker block(scrollBar_);
    scrollBar_->setRange(0, range);
    scrollBar_->setPageStep(std::max(1, width()));
    scrollBar_->setValue(scroll_);
    const int barHeight = scrollBar_->sizeHint().height();
    scrollBar_->setGeometry(0, height() - barHeight, width(), barHeight);
    scrollBar_->setVisible(range > 0);
}

void CVarkelUITilesCtrl::PlaceViewers()
{
    for (CVarkelUITile* tile : display_) {
        CViewerDlg* viewer = tile->Viewer();
        // The dragged viewer follows the mouse, so a relayout caused by scrolling must not pull it
        // back.
        if (viewer == nullptr || tile == dragged_)
            continue;
        if (tile->IsVisible() && !tile->Rect().isEmpty()) {
            viewer->setGeometry(tile->Rect());
            // The zoomed tile is marked not visible like the rest, and so it is picked out here by
            // its pointer.
            viewer->show();
        } else if (tile == zoomed_) {
            viewer->setGeometry(Area());
            viewer->show();
            viewer->raise();
        } else {
            viewer->hide();
        }
    }
}

void CVarkelUITilesCtrl::OpenZoom(CVarkelUITile* tile)
{
    if (tile == nullptr || zoomed_ == tile)
        return;
    zoomed_ = tile;
    // With no tile visible, TileAt finds nothing, so no press can start a drag while zoomed.
    for (const auto& t : tiles_)
        t->SetVisible(false);
    if (tile->Viewer() != nullptr)
        tile->Viewer()->setFocus();
    Relayout();
}

void CVarkelUITilesCtrl::CloseZoom()
{
    if (zoomed_ == nullptr)
        return;
    zoomed_ = nullptr;
    for (const auto& t : tiles_)
        t->SetVisible(true);
    Relayout();
}

CVarkelUITile* CVarkelUITilesCtrl::TileAt(QPoint at) const
{
    for (CVarkelUITile* tile : display_)
        if (tile->IsVisible() && tile->Rect().contains(at))
            return tile;
    return nullptr;
}

QRect CVarkelUITilesCtrl::DraggedRect() const
{
    return dragged_ == nullptr ? QRect() : QRect(dragTopLeft_, dragged_->Rect().size());
}

void CVarkelUITilesCtrl::ClearDrag()
{
    dragged_ = nullptr;
    moved_ = false;
}

void CVarkelUITilesCtrl::MouseDown(QPoint at)
{
    setFocus();
    CVarkelUITile* tile = TileAt(at);
    if (tile == nullptr)
        return;
    dragged_ = tile;
    dragTopLeft_ = tile->Rect().topLeft();
    // Keeps the same point of the tile under the pointer throughout the drag.
    grabOffset_ = at - dragTopLeft_;
    moved_ = false;
    if (tile->Viewer() != nullptr)
        tile->Viewer()->raise();
}

void CVarkelUITilesCtrl::MouseMove(QPoint at)
{
    if (dragged_ == nullptr)
        return;
    if (ScrollRange() > 0 && !Area().contains(at)) {
        // Each move outside the area scrolls by a quarter square and one pixel, 51 for a 200-pixel
        // square; the extra pixel keeps the step above zero for tiny squares.
        const int step = square_.width() / 4 + 1;
        scrollBar_->setValue(at.x() > Area().right() ? scroll_ + step : scroll_ - step);
    }
    dragTopLeft_ = at - grabOffset_;
    if (CViewerDlg* viewer = dragged_->Viewer()) {
        if (dragged_->IsVisible()) {
            viewer->setGeometry(DraggedRect().adjusted(-kDragGrow, -kDragGrow, kDragGrow, kDragGrow));
            viewer->show();
        } else {
            viewer->hide();
        }
    }
    // Set once the pointer leaves the tile's own place and kept even if it returns; smaller
    // movements count as a click.
    if (!dragged_->Rect().contains(at))
        moved_ = true;
    update();
}

void CVarkelUITilesCtrl::MouseUp(QPoint at)
{
    if (dragged_ == nullptr)
        return;
    // Tested against the whole control, not Area(), so a release in the margin still drops the
    // tile instead of closing it.
    if (!rect().contains(at)) {
        // Kept in a local, as ClearDrag empties dragged_.
        CVarkelUITile* out = dragged_;
        ClearDrag();
        RemoveTile(out);
        return;
    }
    DropTile(moved_);
}

void CVarkelUITilesCtrl::MouseDoubleClick(QPoint at)
{
    if (zoomed_ != nullptr) {
        CloseZoom();
        return;
    }
    if (CVarkelUITile* tile = TileAt(at))
        OpenZoom(tile);
}

void CVarkelUITilesCtrl::DropTile(bool moved)
{
    CVarkelUITile* tile = dragged_;
    if (tile == nullptr)
        return;
    // A mere click changes no order; PlaceViewers only puts a viewer that a small movement shifted
    // and enlarged back in its place.
    if (!moved) {
        ClearDrag();
        PlaceViewers();
        update();
        return;
    }
    const QRect current = DraggedRect();
    // Taken out first, so that the tile cannot be its own nearest neighbour.
    display_.erase(std::remove(display_.begin(), display_.end(), tile), display_.end());
    auto chosen = display_.end();
    double best = std::numeric_limits<double>::max();
    for (auto it = display_.begin(); it != display_.end(); ++it) {
        const QPoint d = (*it)->Rect().topLeft() - current.topLeft();
        const double distance = double(d.x()) * d.x() + double(d.y()) * d.y();
        if (distance < best) {
            best = distance;
            chosen = it;
        }
    }
    // The nearest tile's centre decides the side. A 190-wide tile dropped at x = 300, level with
    // tiles at 210 and 410, is 90 from the first and 110 from the second; its centre 395 lies
    // right of 305, so it goes after the first.
    if (chosen == display_.end())
        display_.push_back(tile);
    else if (Centre(current).x() > Centre((*chosen)->Rect()).x())
        display_.insert(chosen + 1, tile);
    else
        display_.insert(chosen, tile);
    ClearDrag();
    Relayout();
}

void CVarkelUITilesCtrl::WatchViewer(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CVarkelUITilesCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A move event carries no button of its own, so the held buttons are tested instead.
    const bool left = type == QEvent::MouseMove ? (mouse->buttons() & Qt::LeftButton) != 0
                                                 : mouse->button() == Qt::LeftButton;
    if (widget == nullptr || !left)
        return QWidget::eventFilter(watched, event);
    // Mapped now, since the widget may have moved or gone when the queued call runs.
    const QPoint at = widget->mapTo(this, mouse->position().toPoint());
    // Posted, as the viewer may be deleted by what the input does.
    QMetaObject::invokeMethod(
        this,
        [this, type, at] {
            switch (type) {
            case QEvent::MouseButtonPress: MouseDown(at); break;
            case QEvent::MouseMove: MouseMove(at); break;
            case QEvent::MouseButtonRelease: MouseUp(at); break;
            default: MouseDoubleClick(at); break;
            }
        },
        Qt::QueuedConnection);
    // The base filter returns false, so the viewer's widget still receives the event itself.
    return QWidget::eventFilter(watched, event);
}

void CVarkelUITilesCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect area = Area();
    // A control narrower or lower than its two margins would give a negative size, which becomes 0
    // here.
    square_ = QSize(std::max(0, area.width() / 4), std::max(0, area.height() / 4));
    Relayout();
}

void CVarkelUITilesCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MouseDown(event->position().toPoint());
}

void CVarkelUITilesCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        MouseMove(event->position().toPoint());
}

void CVarkelUITilesCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MouseUp(event->position().toPoint());
}

void CVarkelUITilesCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // While zoomed, any button on the control's own background ends the zoom; the event filter
    // passes on left double clicks only.
    if (zoomed_ != nullptr || event->button() == Qt::LeftButton)
        MouseDoubleClick(event->position().toPoint());
}

void CVarkelUITilesCtrl::wheelEvent(QWheelEvent* event)
{
    if (ScrollRange() == 0)
        return QWidget::wheelEvent(event);
    // Angle deltas come in eighths of a degree: a common notch of 120 moves the tiles by 60
    // pixels, turning up towards the left end.
    scrollBar_->setValue(scroll_ - event->angleDelta().y() / 2 - event->angleDelta().x() / 2);
    event->accept();
}

bool CVarkelUITilesCtrl::AcceptsDropAt(QPoint at) const
{
    // Only the control's own background takes a channel, never a viewer.
    return tree_ != nullptr && rect().contains(at) && childAt(at) == nullptr;
}

void CVarkelUITilesCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // The position is not tested yet: Qt sends move events only after an accepted enter, and those
    // decide where a drop is allowed.
    if (tree_ != nullptr && event->mimeData()->hasFormat(QLatin1String(CCameraTree::kChannelMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CVarkelUITilesCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(CCameraTree::kChannelMimeType)) &&
        AcceptsDropAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CVarkelUITilesCtrl::dropEvent(QDropEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!event->mimeData()->hasFormat(QLatin1String(CCameraTree::kChannelMimeType)) || !AcceptsDropAt(at)) {
        event->ignore();
        return;
    }
    // The channel is fetched from the tree itself; the mime format only marks the drag as one of
    // its channels.
    const auto dropped = tree_->DroppedFromDrag();
    if (!dropped) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    AddTile(dropped->camera, dropped->url, dropped->label, at);
}

} // namespace viewer
