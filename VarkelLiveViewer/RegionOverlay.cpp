/*
 * Draws the preview's grid, regions and mouse selection straight into the bytes of a decoded
 * frame, either planar YUV 4:2:0 or bottom-up 24-bit BGR. Burn() directs the work: it draws the
 * grid first, then the regions, then the selection, so later marks lie over earlier ones.
 * Rectangles are first scaled to picture pixels, and Inside() then rejects those that do not fit,
 * which lets the drawing loops run without further bounds checks.
 */
#include "RegionOverlay.h"

#include <algorithm>

using varkel::programs::FrameLayout;

namespace {

constexpr int64_t kGridLine = 9;
constexpr int64_t kSelectionBorder = 5;
constexpr uint8_t kGray = 127;
constexpr uint8_t kMark = 200;

// x 1.5, truncated, at most 255: the same as 3x / 2 for whole values.
void Boost(uint8_t* sample)
{
    // 100 becomes 150, while 200 would be 300 and stops at 255. Null comes from Chroma() for
    // pixels without a sample.
    if (sample != nullptr)
        *sample = static_cast<uint8_t>(std::min(255, *sample * 3 / 2));
}

} // namespace

RegionOverlay::RegionOverlay(uint8_t* frame, size_t size, FrameLayout layout, uint32_t width, uint32_t height)
    : frame_(frame), layout_(layout), width_(width), height_(height),
      usable_(frame != nullptr && width > 0 && height > 0 && size >= FrameBytes(layout, width, height))
{
    // For 640 x 480 the U plane starts at byte 307200 and the V plane 76800 bytes later.
    if (usable_ && layout_ == FrameLayout::Yuv420) {
        // The planes as the engine lays them out: (w / 2) x (h / 2) each.
        u_ = frame_ + width_ * height_;
        v_ = u_ + (width_ / 2) * (height_ / 2);
    }
}

// Multiplies before dividing to keep precision: 960 in a space 1920 wide lands at 960 * 640 / 1920
// = 320 on a picture 640 wide. Negative coordinates are refused because the unsigned cast would
// turn them into huge ones.
std::optional<RegionOverlay::Box> RegionOverlay::Scale(const PreviewOverlay::Rect& rect, uint32_t mulX, uint32_t divX,
                                                       uint32_t mulY, uint32_t divY)
{
    if (divX == 0 || divY == 0 || rect.left < 0 || rect.top < 0 || rect.right < 0 || rect.bottom < 0)
        return std::nullopt;
    auto x = [&](int32_t v) { return int64_t{static_cast<uint32_t>(static_cast<uint32_t>(v) * mulX) / divX}; };
    auto y = [&](int32_t v) { return int64_t{static_cast<uint32_t>(static_cast<uint32_t>(v) * mulY) / divY}; };
    return Box{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

std::optional<RegionOverlay::Box> RegionOverlay::ScaleCells(const PreviewOverlay::Rect& rect, int32_t rows,
                                                            int32_t columns) const
{
    if (rows < 1 || columns < 1)
        return std::nullopt;
    // Cell size first: a picture that is not a multiple of the grid keeps a
    // strip at the right and bottom that no cell covers.
    const auto cellWidth = static_cast<uint32_t>(width_) / static_cast<uint32_t>(columns);
    const auto cellHeight = static_cast<uint32_t>(height_) / static_cast<uint32_t>(rows);
    return Scale(rect, cellWidth, 1, cellHeight, 1);
}

void RegionOverlay::Burn(const PreviewOverlay& overlay, const PreviewOverlay::Rect* selection, uint32_t clientWidth,
                         uint32_t clientHeight)
{
    if (!usable_)
        return;
    const bool grid = overlay.regionType == 0;
    const auto w = static_cast<uint32_t>(width_);
    const auto h = static_cast<uint32_t>(height_);
    if (grid)
        DrawGrid(overlay.rows, overlay.columns);
    if (overlay.listShown) {
        for (size_t i = 0; i < overlay.regions.size(); ++i) {
            const bool current = overlay.current >= 0 && i == static_cast<size_t>(overlay.current);
            // The current entry follows its edits before anything is sent.
            const PreviewOverlay::Rect& rect = current ? overlay.edited : overlay.regions[i];
            // An unknown coordinate space is 0 x 0; Scale() then returns nothing and the region is
            // skipped.
            const auto box = grid ? ScaleCells(rect, overlay.rows, overlay.columns)
                                  : Scale(rect, w, overlay.spaceWidth, h, overlay.spaceHeight);
            if (box)
                DrawRegion(*box, current);
        }
    }
    if (selection != nullptr && selection->left != selection->right && selection->top != selection->bottom) {
        // Outside grid mode the selection is in client-area pixels, not in the camera's coordinate
        // space, hence the other divisors.
        const auto box = grid ? ScaleCells(*selection, overlay.rows, overlay.columns)
                              : Scale(*selection, w, clientWidth, h, clientHeight);
        if (box)
            DrawSelection(*box);
    }
}

// A box that sticks out is dropped whole, not clipped. Right and bottom are exclusive, so they may
// equal the picture's width and height.
bool RegionOverlay::Inside(const Box& box) const
{
    return usable_ && box.left >= 0 && box.top >= 0 && box.right > box.left && box.bottom > box.top &&
           box.right <= width_ && box.bottom <= height_;
}

uint8_t* RegionOverlay::Chroma(uint8_t* plane, int64_t x, int64_t y) const
{
    // The last column or row of an odd-sized picture has no sample of its own.
    if (x / 2 >= width_ / 2 || y / 2 >= height_ / 2)
        return nullptr;
    return plane + (width_ / 2) * (y / 2) + x / 2;
}

uint8_t* RegionOverlay::Bgr(int64_t x, int64_t y) const
{
    // Rows are stored last first: in a picture 480 high, y = 0 is found in stored row 479.
    return frame_ + ((height_ - 1 - y) * width_ + x) * 3;
}

void RegionOverlay::Gray(int64_t x, int64_t y)
{
    if (layout_ == FrameLayout::BottomUpBgr24) {
        std::fill_n(Bgr(x, y), 3, kGray);
        return;
    }
    frame_[y * width_ + x] = kGray;
    for (uint8_t* plane : {u_, v_}) {
        if (uint8_t* sample = Chroma(plane, x, y))
            *sample = kGray;
    }
}

void RegionOverlay::BoostBoth(int64_t x, int64_t y)
{
    Boost(Chroma(u_, x, y));
    Boost(Chroma(v_, x, y));
}

void RegionOverlay::MarkBlueRed(int64_t x, int64_t y)
{
    uint8_t* pixel = Bgr(x, y);
    pixel[0] = kMark;
    pixel[2] = kMark;
}

void RegionOverlay::DrawGrid(int32_t rows, int32_t columns)
{
    if (!usable_)
        return;
    if (rows > 1) {
        // 480 rows of pixels in 4 grid rows give a step of 120 and lines starting at 120, 240 and
        // 360, each 9 pixels thick. The outer edges get no line.
        const int64_t step = height_ / rows;
        // A grid finer than the picture puts every line at row 0: once.
        const int64_t lines = step == 0 ? 1 : rows - 1;
        for (int64_t k = 1; k <= lines; ++k) {
            const int64_t top = step == 0 ? 0 : k * step;
            for (int64_t y = top; y < std::min(top + kGridLine, height_); ++y) {
                for (int64_t x = 0; x < width_; ++x)
                    Gray(x, y);
            }
        }
    }
    if (columns >= 2) {
        const int64_t step = width_ / columns;
        const int64_t lines = step == 0 ? 1 : columns - 1;
        for (int64_t k = 1; k <= lines; ++k) {
            const int64_t left = step == 0 ? 0 : k * step;
            for (int64_t y = 0; y < height_; ++y) {
                for (int64_t x = left; x < std::min(left + kGridLine, width_); ++x)
                    Gray(x, y);
            }
        }
    }
}

void RegionOverlay::DrawRegion(const Box& box, bool selected)
{
    if (!Inside(box))
        return;
    // A selected region is tinted through red or V, the others through blue or U. Four pixels
    // share a chroma sample, so inside a region it is boosted up to four times: 40 goes to 60, 90,
    // 135 and 202.
    for (int64_t y = box.top; y < box.bottom; ++y) {
        for (int64_t x = box.left; x < box.right; ++x) {
            if (layout_ == FrameLayout::BottomUpBgr24)
                Bgr(x, y)[selected ? 2 : 0] = kMark;
            else
                Boost(Chroma(selected ? v_ : u_, x, y));
        }
    }
}

void RegionOverlay::DrawSelection(const Box& box)
{
    if (!Inside(box))
        return;
    // In BGR the outline is one pixel thick, with its right and bottom lines on the exclusive
    // edges. A box that reaches the picture's edge gets no line there, as it would fall outside.
    if (layout_ == FrameLayout::BottomUpBgr24) {
        for (int64_t y = box.top; y < box.bottom; ++y) {
            MarkBlueRed(box.left, y);
            if (box.right < width_)
                MarkBlueRed(box.right, y);
        }
        for (int64_t x = box.left; x < box.right; ++x) {
            MarkBlueRed(x, box.top);
            if (box.bottom < height_)
                MarkBlueRed(x, box.bottom);
        }
        return;
    }
    // Two passes; a pixel both on a side and on the top or bottom (a corner)
    // is boosted by each.
    for (int64_t y = box.top; y < box.bottom; ++y) {
        // The border lies inside the box. In one narrower than 10 pixels the two side bands
        // overlap: from 10 to 16 they cover 10 to 14 and 11 to 15.
        for (int64_t x = box.left; x < std::min(box.left + kSelectionBorder, box.right); ++x)
            BoostBoth(x, y);
        for (int64_t x = std::max(box.left, box.right - kSelectionBorder); x < box.right; ++x)
            BoostBoth(x, y);
    }
    for (int64_t x = box.left; x < box.right; ++x) {
        for (int64_t y = box.top; y < std::min(box.top + kSelectionBorder, box.bottom); ++y)
            BoostBoth(x, y);
        for (int64_t y = std::max(box.top, box.bottom - kSelectionBorder); y < box.bottom; ++y)
            BoostBoth(x, y);
    }
}
