// A widget that shows a live stream's newest frame. The streaming thread
// converts each frame to the widget's current size (FrameScaler) and hands
// the image over with one queued update; painting happens only on the GUI
// thread: white, then the frame stretched over the whole widget.
#pragma once

#include "FrameLayout.h"
#include "FrameScaler.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace varkel::programs {

class FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent = nullptr);
    ~FrameView() override;

    // Any thread (the streaming thread): converts the frame to the widget's
    // current size and asks for one repaint. False when nothing was drawn:
    // the widget is 0 x 0, the frame's size does not fit its layout and
    // picture size, or no converter could be made. `readable`: bytes at
    // frame that may be read, see FrameScaler::Scale (0: just the frame).
    bool Present(const uint8_t* frame, size_t size, FrameLayout layout, uint32_t width, uint32_t height,
                 size_t readable = 0);
    // Any thread: the next frame makes a new converter (the picture size
    // changed).
    void DropConverter();
    // Any thread: forgets the last frame and asks for a repaint.
    void ClearPicture();
    // Any thread: asks for one repaint on the GUI thread.
    void QueueUpdate();
    // The image the next paint draws (null when none).
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::atomic<int> targetWidth_{0};
    std::atomic<int> targetHeight_{0};
    std::atomic<bool> resized_{false};
    std::atomic<bool> updateQueued_{false};
    std::mutex scalerLock_;
    FrameScaler scaler_;
    mutable std::mutex pictureLock_;
    QImage picture_;
};

} // namespace varkel::programs
