// The live picture of the motion and privacy mask dialogs: plays channel 0
// and burns the detector's grid, the dialog's regions and the rectangle being
// dragged into each frame before it is shown. A drag becomes a rectangle in
// the camera's region coordinates (ROI mode) or in grid cells, signalled to
// the dialog.
//
// The frame pump never reads the dialog's widgets or records: the dialog
// publishes a copy of what the overlay needs whenever it changes, and the
// pump never waits for the GUI thread. The overlay is laid out as the decode
// format the stream was given; frames over 64 MiB are flushed unread; a lost
// stream leaves its last picture.
#pragma once

#include "FrameView.h"
#include "PreviewOverlay.h"
#include "PumpSessions.h"
#include "StreamApi.h"
#include "StreamPumpClient.h"

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPreviewStatic : public varkel::programs::FrameView {
    Q_OBJECT
public:
    // The streaming exports are the library's unless a test gives others;
    // they must outlive the control.
    explicit CPreviewStatic(QWidget* parent = nullptr,
                            varkel::programs::StreamApi& api = varkel::programs::KitStreamApi());
    ~CPreviewStatic() override;

    // Read at each start.
    std::string url;
    std::string user;
    std::string password;
    int32_t method = 1;        // 0 RTSP over UDP, 1 RTSP over TCP
    int32_t decodeFormat = 0;  // 0 YUV 4:2:0 planar, 1 bottom-up BGR24

    // GUI thread: replaces what the overlay draws from the next frame on.
    void Publish(const PreviewOverlay& overlay);
    PreviewOverlay Published() const;

    // Stops any stream, then starts one on a pump of its own; false only
    // when its thread cannot be made.
    bool StartStreaming();
    // Returns at once; the pump ends on its own thread. Safe twice.
    // Destroying the control waits for every pump it started.
    void StopStreaming();
    // Pumps started and not yet ended (the current one included).
    size_t LivePumps();

signals:
    // A drag ended with a rectangle: wParam = (top << 16) | left,
    // lParam = (bottom << 16) | right, each cut to 16 bits; coordinate-space
    // units in ROI mode, cells (right and bottom exclusive) in grid mode.
    // Always queued: it arrives after the mouse release has returned.
    void previewSelection(quint32 wParam, quint32 lParam);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Session;

    // What the pump's thread takes for each frame, under overlayLock_.
    struct Snapshot {
        PreviewOverlay overlay;
        bool dragging = false;
        PreviewOverlay::Rect selection;
        uint32_t clientWidth = 0;
        uint32_t clientHeight = 0;
    };

    // Pump thread: the overlay burnt into the frame, then shown.
    void ShowFrame(const varkel::programs::PumpFrame& frame, Snapshot& scratch);
    // GUI thread: the selection for the drag's current point.
    void Track(const QPoint& point);

    varkel::programs::StreamApi& api_;
    mutable std::mutex overlayLock_;
    PreviewOverlay overlay_;
    bool dragging_ = false;
    QPoint start_;
    // Client pixels (ROI mode) or cells (grid mode).
    PreviewOverlay::Rect selection_;
    uint32_t clientWidth_ = 0;
    uint32_t clientHeight_ = 0;

    varkel::programs::PumpSessions sessions_;
};
