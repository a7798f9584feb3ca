// The two layouts in which the streaming engine hands decoded pictures over,
// and the size a frame of each must have for the stream's picture size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varkel::programs {

enum class FrameLayout {
    Yuv420,          // planar: width x height luma, then U and V of (width / 2) x (height / 2)
    BottomUpBgr24,   // rows of width x 3 bytes B, G, R, bottom row first, no padding
};

// Readable bytes a frame buffer holds beyond the frame for it to be scaled
// in place: the converter's vector code reads a little past the last row.
// A frame without them is copied first.
constexpr size_t kFramePadding = 64;

// Bytes of a whole frame; 0 when either side is 0. 64-bit: no overflow for
// any 32-bit size.
constexpr uint64_t FrameBytes(FrameLayout layout, uint32_t width, uint32_t height) noexcept
{
    const uint64_t w = width;
    const uint64_t h = height;
    if (layout == FrameLayout::BottomUpBgr24)
        return w * h * 3;
    return w * h + 2 * (w / 2) * (h / 2);
}

// The layout of the engine's output mode (1 BGR; any other decoded mode YUV).
constexpr FrameLayout LayoutOfOutput(int32_t output) noexcept
{
    return output == 1 ? FrameLayout::BottomUpBgr24 : FrameLayout::Yuv420;
}

} // namespace varkel::programs
