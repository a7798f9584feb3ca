// Burns the region preview's overlay into one decoded frame, in place: the
// motion detector's grid, the dialog's regions and the rectangle being
// dragged. The frame's layout is the decode format the stream was given;
// rows count from the picture's top in both layouts (a BGR frame is stored
// bottom-up). Nothing is ever written outside the frame.
#pragma once

#include "FrameLayout.h"
#include "PreviewOverlay.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class RegionOverlay {
public:
    // A rectangle in frame pixels, right and bottom exclusive.
    struct Box {
        int64_t left = 0;
        int64_t top = 0;
        int64_t right = 0;
        int64_t bottom = 0;
    };

    // `size` bytes at `frame`; a frame smaller than its layout needs for
    // width x height is left alone.
    RegionOverlay(uint8_t* frame, size_t size, varkel::programs::FrameLayout layout, uint32_t width,
                  uint32_t height);

    // Grid mode: the grid, every listed region (the current one from the
    // edits) and, when `selection` is given (a drag is in progress), the
    // dragged rectangle, in client pixels (ROI mode) or cells (grid mode) of
    // a client area of clientWidth x clientHeight. ROI mode: regions in
    // the coordinate space; none while that space is 0 x 0.
    void Burn(const PreviewOverlay& overlay, const PreviewOverlay::Rect* selection, uint32_t clientWidth,
              uint32_t clientHeight);

    // Lines 9 pixels thick at every k x (height / rows) and k x (width /
    // columns), k >= 1: luma and chroma (or all three bytes) 127.
    void DrawGrid(int32_t rows, int32_t columns);
    // Every covered pixel's chroma sample boosted (V when selected, else U),
    // so a sample fully inside is boosted four times; BGR: red (selected) or
    // blue byte 200. Nothing for an empty box or one not wholly inside.
    void DrawRegion(const Box& box, bool selected);
    // YUV: both chroma samples boosted along a 5-pixel border inside the
    // box; BGR: 1-pixel lines, blue and red 200, the right and bottom ones
    // one past the box (left out where that is past the frame).
    void DrawSelection(const Box& box);

    // A rectangle scaled as x * mulX / divX and y * mulY / divY in unsigned
    // 32-bit arithmetic; none when a coordinate is negative or a divisor 0.
    static std::optional<Box> Scale(const PreviewOverlay::Rect& rect, uint32_t mulX, uint32_t divX, uint32_t mulY,
                                    uint32_t divY);

private:
    bool Inside(const Box& box) const;
    // The chroma sample of pixel (x, y) in a plane, or none (odd edge).
    uint8_t* Chroma(uint8_t* plane, int64_t x, int64_t y) const;
    uint8_t* Bgr(int64_t x, int64_t y) const;
    void Gray(int64_t x, int64_t y);
    void BoostBoth(int64_t x, int64_t y);
    void MarkBlueRed(int64_t x, int64_t y);
    std::optional<Box> ScaleCells(const PreviewOverlay::Rect& rect, int32_t rows, int32_t columns) const;

    uint8_t* const frame_;
    const varkel::programs::FrameLayout layout_;
    const int64_t width_;
    const int64_t height_;
    const bool usable_;
    uint8_t* u_ = nullptr;
    uint8_t* v_ = nullptr;
};
