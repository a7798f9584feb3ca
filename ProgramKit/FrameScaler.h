// Converts a decoded frame to a top-down RGB32 QImage of a given size with
// libswscale. One converter is kept for the last source and target sizes; it
// is made at the first frame and dropped on request (a new picture size, a
// resized window) or when the sizes change.
#pragma once

#include "FrameLayout.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

struct SwsContext;

namespace varkel::programs {

class FrameScaler {
public:
    FrameScaler() = default;
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // The frame scaled to targetWidth x targetHeight (QImage::Format_RGB32).
    // `readable` is how many bytes at frame may be read (at least size);
    // with fewer than size + kFramePadding the frame is copied first.
    // A null image when the frame's size does not fit its layout and
    // picture size, a side is 0, or no converter can be made. A YUV frame of
    // odd width or height loses its last column or row: its chroma planes
    // hold (width / 2) x (height / 2) samples, fewer than a converter reads.
    QImage Scale(const uint8_t* frame, size_t size, size_t readable, FrameLayout layout, uint32_t width,
                 uint32_t height, int targetWidth, int targetHeight);
    // Frees the converter; the next frame makes a new one.
    void Drop() noexcept;

private:
    struct Shape {
        FrameLayout layout = FrameLayout::Yuv420;
        int width = 0;
        int height = 0;
        int targetWidth = 0;
        int targetHeight = 0;
        bool operator==(const Shape&) const = default;
    };

    SwsContext* converter_ = nullptr;
    Shape shape_;
    std::vector<uint8_t> padded_;   // copies of frames without padding
};

} // namespace varkel::programs
