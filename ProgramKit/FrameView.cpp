/*
 * Passes pictures from a streaming thread to the GUI thread. Present scales under one mutex and
 * stores the result under another, so a paint waits only for the short swap, not for the scaling.
 * Resizing reaches Present through atomics, and a queued call brings the repaint to the GUI
 * thread.
 */
#include "FrameView.h"

#include "ThreadHandOver.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace varkel::programs {

FrameView::FrameView(QWidget* parent) : QWidget(parent)
{
    // Qt then no longer erases the background, so paintEvent must cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FrameView::~FrameView() = default;

bool FrameView::Present(const uint8_t* frame, size_t size, FrameLayout layout, uint32_t width, uint32_t height,
                        size_t readable)
{
    QImage image;
    {
        std::lock_guard<std::mutex> lock(scalerLock_);
        // A resize drops the converter, as a device reset would.
        if (resized_.exchange(false))
            scaler_.Drop();
        image = scaler_.Scale(frame, size, std::max(readable, size), layout, width, height, targetWidth_.load(),
                              targetHeight_.load());
    }
    if (image.isNull())
        return false;
    {
        std::lock_guard<std::mutex> lock(pictureLock_);
        picture_ = std::move(image);
    }
    QueueUpdate();
    return true;
}

void FrameView::DropConverter()
{
    std::lock_guard<std::mutex> lock(scalerLock_);
    scaler_.Drop();
}

void FrameView::ClearPicture()
{
    {
        std::lock_guard<std::mutex> lock(pictureLock_);
        picture_ = QImage();
    }
    QueueUpdate();
}

void FrameView::QueueUpdate()
{
    // One queued repaint at a time: a fast stream cannot flood the GUI
    // thread's queue; the repaint draws whichever frame is newest then.
    if (updateQueued_.exchange(true))
        return;
    InvokeQueued(this, [this] {
        // Cleared before update(), so a frame that arrives from here on can queue its own repaint.
        updateQueued_.store(false);
        update();
    });
}

QImage FrameView::Picture() const
{
    std::lock_guard<std::mutex> lock(pictureLock_);
    return picture_;
}

void FrameView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const QImage picture = Picture();
    // After a resize the old picture is stretched until a frame of the new size arrives.
    if (!picture.isNull())
        painter.drawImage(rect(), picture);
}

void FrameView::resizeEvent(QResizeEvent* event)
{
    targetWidth_.store(event->size().width());
    targetHeight_.store(event->size().height());
    // Set after both sizes, so a Present that takes the flag also loads the new sizes.
    resized_.store(true);
    QWidget::resizeEvent(event);
}

} // namespace varkel::programs
