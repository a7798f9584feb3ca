// The live picture of the motion and privacy mask dialogs: plays channel 0
// and burns the detector's grid, the dialog's regions and the rectangle being
// dragged into each frame before it is shown. A drag becomes a rectangle in
// the camera's region coordinates (ROI mode) or in grid cells, signalled to
// the dialog.
//
// The frame pump never reads the dialog's widgets or records: the dialog
// publishes a copy of what the overlay needs whenever it changes.
#pragma once

#include "FrameView.h"

#include <QtGlobal>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// What the overlay draws, as the dialog last published it.
struct PreviewOverlay {
    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };
    // The region being edited, as its Left/Top/Right/Bottom edits read.
    Rect edited;
    // Nonzero: ROI mode (coordinate-space units); 0: grid mode (cells, right
    // and bottom exclusive).
    int32_t regionType = 0;
    int32_t rows = 1;
    int32_t columns = 1;
    // The camera's region coordinate space (its largest stream resolution);
    // 0 x 0 when unknown, and then no region is drawn in ROI mode.
    uint32_t spaceWidth = 0;
    uint32_t spaceHeight = 0;
    // Whether the dialog shows a region list at all.
    bool listShown = false;
    // Every list entry's rectangle (coordinate pairs 0 and 3), in list order.
    std::vector<Rect> regions;
    // The list's current entry, -1 for none (also while it is dropped down).
    int32_t current = -1;
};

class CPreviewStatic : public varkel::programs::FrameView {
    Q_OBJECT
public:
    explicit CPreviewStatic(QWidget* parent = nullptr);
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
    void StopStreaming();

signals:
    // A drag ended with a rectangle: wParam = (top << 16) | left,
    // lParam = (bottom << 16) | right, each cut to 16 bits.
    void previewSelection(quint32 wParam, quint32 lParam);

private:
    mutable std::mutex overlayLock_;
    PreviewOverlay overlay_;
};
