#include "CPreviewStatic.h"

#include "RegionOverlay.h"
#include "StreamPump.h"

#include <QMetaObject>
#include <QMouseEvent>

#include <algorithm>

using varkel::programs::PumpFrame;
using varkel::programs::StreamPump;

namespace {

// Channel 0 on the camera's HTTP port; the RTSP URL carries its own port.
constexpr int32_t kChannel = 0;
constexpr int32_t kPort = 80;
// A frame larger than this is never read: the queue is flushed instead.
constexpr uint32_t kMaxFrameBytes = 64u << 20;

uint32_t Pack(int32_t high, int32_t low)
{
    return ((static_cast<uint32_t>(high) & 0xFFFFu) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu);
}

// The cell of a grid of `count` cells `cell` pixels wide that holds v, or
// none (past the last cell, or cells narrower than a pixel).
bool CellOf(int v, int cell, int32_t count, int32_t& index)
{
    if (cell <= 0 || v < 0 || v / cell >= count)
        return false;
    index = v / cell;
    return true;
}

} // namespace

// One start of the control: its pump and the pump thread's own copy of the
// overlay (reused frame after frame, so taking it allocates nothing once
// the region list has stopped growing).
class CPreviewStatic::Session final : public varkel::programs::PumpSession {
public:
    Session(CPreviewStatic& owner, uint64_t generation, StreamPump::Settings settings)
        : owner_(owner), generation_(generation), pump_(std::move(settings), *this, owner.api_)
    {
    }

    StreamPump& pump() override { return pump_; }

    void VideoFrame(const PumpFrame& frame) override
    {
        WithOwner([&] {
            if (owner_.sessions_.IsCurrent(generation_))
                owner_.ShowFrame(frame, scratch_);
        });
    }

    void PictureSizeChanged(uint32_t /*width*/, uint32_t /*height*/) override
    {
        WithOwner([this] {
            if (owner_.sessions_.IsCurrent(generation_))
                owner_.DropConverter();
        });
    }

    // A lost stream leaves its last picture until the dialog closes.

private:
    CPreviewStatic& owner_;
    const uint64_t generation_;
    Snapshot scratch_;
    StreamPump pump_;   // last: joined before the rest goes
};

CPreviewStatic::CPreviewStatic(QWidget* parent, varkel::programs::StreamApi& api) : FrameView(parent), api_(api) {}

CPreviewStatic::~CPreviewStatic()
{
    sessions_.StopAndWait();
}

void CPreviewStatic::Publish(const PreviewOverlay& overlay)
{
    std::lock_guard lock(overlayLock_);
    overlay_ = overlay;
}

PreviewOverlay CPreviewStatic::Published() const
{
    std::lock_guard lock(overlayLock_);
    return overlay_;
}

bool CPreviewStatic::StartStreaming()
{
    StreamPump::Settings settings{url, user, password, method, decodeFormat, kChannel, kPort, kMaxFrameBytes};
    return sessions_.Start(
        [&](uint64_t generation) { return std::make_unique<Session>(*this, generation, std::move(settings)); });
}

void CPreviewStatic::StopStreaming()
{
    sessions_.Stop();
}

size_t CPreviewStatic::LivePumps()
{
    return sessions_.LivePumps();
}

void CPreviewStatic::ShowFrame(const PumpFrame& frame, Snapshot& scratch)
{
    {
        std::lock_guard lock(overlayLock_);
        scratch.overlay = overlay_;
        scratch.dragging = dragging_;
        scratch.selection = selection_;
        scratch.clientWidth = clientWidth_;
        scratch.clientHeight = clientHeight_;
    }
    // Burnt into the frame itself, before it is scaled for display.
    RegionOverlay(frame.data, frame.size, frame.layout, frame.width, frame.height)
        .Burn(scratch.overlay, scratch.dragging ? &scratch.selection : nullptr, scratch.clientWidth,
              scratch.clientHeight);
    Present(frame.data, frame.size, frame.layout, frame.width, frame.height, frame.readable);
}

void CPreviewStatic::resizeEvent(QResizeEvent* event)
{
    FrameView::resizeEvent(event);
    std::lock_guard lock(overlayLock_);
    clientWidth_ = static_cast<uint32_t>(std::max(0, width()));
    clientHeight_ = static_cast<uint32_t>(std::max(0, height()));
}

void CPreviewStatic::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        FrameView::mousePressEvent(event);
        return;
    }
    // The press grabs the mouse until the release, also outside the control.
    std::lock_guard lock(overlayLock_);
    selection_ = {};
    start_ = event->position().toPoint();
    dragging_ = true;
}

void CPreviewStatic::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        FrameView::mouseMoveEvent(event);
        return;
    }
    Track(event->position().toPoint());
}

void CPreviewStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_) {
        FrameView::mouseReleaseEvent(event);
        return;
    }
    Track(event->position().toPoint());
    PreviewOverlay::Rect s;
    {
        std::lock_guard lock(overlayLock_);
        dragging_ = false;
        s = selection_;
    }
    if (s.left == s.right || s.top == s.bottom)
        return;   // a click or a line
    if (overlay_.regionType != 0) {
        // Client pixels to the camera's coordinate space.
        const auto cw = static_cast<uint32_t>(width());
        const auto ch = static_cast<uint32_t>(height());
        if (cw == 0 || ch == 0)
            return;
        const uint32_t sw = overlay_.spaceWidth;
        const uint32_t sh = overlay_.spaceHeight;
        s = {static_cast<int32_t>(sw * static_cast<uint32_t>(s.left) / cw),
             static_cast<int32_t>(sh * static_cast<uint32_t>(s.top) / ch),
             static_cast<int32_t>(sw * static_cast<uint32_t>(s.right) / cw),
             static_cast<int32_t>(sh * static_cast<uint32_t>(s.bottom) / ch)};
    }
    const quint32 wParam = Pack(s.top, s.left);
    const quint32 lParam = Pack(s.bottom, s.right);
    // Posted, as the dialog expects: it arrives after the release returns.
    QMetaObject::invokeMethod(
        this, [this, wParam, lParam] { emit previewSelection(wParam, lParam); }, Qt::QueuedConnection);
}

void CPreviewStatic::Track(const QPoint& point)
{
    const int cw = width();
    const int ch = height();
    std::lock_guard lock(overlayLock_);
    // Clipped to the client area.
    const int l = std::max(std::min(start_.x(), point.x()), 0);
    const int r = std::min(std::max(start_.x(), point.x()), cw);
    const int t = std::max(std::min(start_.y(), point.y()), 0);
    const int b = std::min(std::max(start_.y(), point.y()), ch);
    if (overlay_.regionType != 0) {
        selection_ = {l, t, r, b};
        return;
    }
    // Snapped to cells; an edge whose point lies in no cell keeps its value.
    const int32_t columns = overlay_.columns;
    const int32_t rows = overlay_.rows;
    if (columns < 1 || rows < 1)
        return;
    const int cellWidth = cw / columns;
    const int cellHeight = ch / rows;
    int32_t cell = 0;
    if (CellOf(l, cellWidth, columns, cell))
        selection_.left = cell;
    if (CellOf(r, cellWidth, columns, cell))
        selection_.right = cell + 1;
    if (CellOf(t, cellHeight, rows, cell))
        selection_.top = cell;
    if (CellOf(b, cellHeight, rows, cell))
        selection_.bottom = cell + 1;
}
