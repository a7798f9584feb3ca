/*
 * Checks a frame's size against its layout, describes its rows to libswscale as plane pointers and
 * strides, and scales them into a new QImage. The converter outlives the call and is reused while
 * layout, source and target sizes stay the same. Nothing here locks, so callers on several threads
 * must take turns, as FrameView does with its mutex.
 */
#include "FrameScaler.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <limits>

namespace varkel::programs {

FrameScaler::~FrameScaler()
{
    Drop();
}

void FrameScaler::Drop() noexcept
{
    sws_freeContext(converter_);
    converter_ = nullptr;
}

QImage FrameScaler::Scale(const uint8_t* frame, size_t size, size_t readable, FrameLayout layout, uint32_t width,
                          uint32_t height, int targetWidth, int targetHeight)
{
    // A quarter of the int range keeps the BGR stride of -3 * w from overflowing.
    constexpr uint32_t kLargest = std::numeric_limits<int>::max() / 4;
    if (frame == nullptr || width == 0 || height == 0 || width > kLargest || height > kLargest ||
        targetWidth <= 0 || targetHeight <= 0 || FrameBytes(layout, width, height) != size)
        return {};
    if (readable < size + kFramePadding) {
        padded_.assign(frame, frame + size);
        padded_.resize(size + kFramePadding, 0);
        frame = padded_.data();
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    Shape shape{layout, w, h, targetWidth, targetHeight};
    AVPixelFormat format = AV_PIX_FMT_YUV420P;
    if (layout == FrameLayout::Yuv420) {
        shape.width = w & ~1;
        shape.height = h & ~1;
        if (shape.width == 0 || shape.height == 0)
            return {};
        // The offsets use the full size, not the evened one: a 5 x 4 frame has 20 bytes of luma, U
        // at 20 and V at 24, 28 in all, while the converter reads 4 x 4.
        const size_t luma = size_t{width} * height;
        const size_t chroma = size_t{width / 2} * (height / 2);
        planes[0] = frame;
        planes[1] = frame + luma;
        planes[2] = frame + luma + chroma;
        strides[0] = w;
        strides[1] = w / 2;
        strides[2] = w / 2;
    } else {
        // Bottom-up rows: start at the last row and step backwards.
        format = AV_PIX_FMT_BGR24;
        // At 4 x 3 this is byte 24; the stride of -12 then leads to 12 and 0.
        planes[0] = frame + size_t{height - 1} * width * 3;
        strides[0] = -3 * w;
    }
    if (converter_ == nullptr || !(shape == shape_)) {
        Drop();
        converter_ = sws_getContext(shape.width, shape.height, format, targetWidth, targetHeight, AV_PIX_FMT_RGB32,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The null converter makes the next call try again, whatever shape_ holds.
        if (converter_ == nullptr)
            return {};
        shape_ = shape;
    }
    QImage image(targetWidth, targetHeight, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* out[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int outStrides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(converter_, planes, strides, 0, shape.height, out, outStrides) != targetHeight)
        return {};
    return image;
}

} // namespace varkel::programs
