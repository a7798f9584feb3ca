// The region preview's overlay on small synthetic frames in both layouts:
// grid lines, regions (ROI and grid mode, the current one from its edits),
// the selection border, and what is never drawn. Every frame sits between
// guard bytes that must stay untouched.
#include "RegionOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using varkel::programs::FrameBytes;
using varkel::programs::FrameLayout;
using Box = RegionOverlay::Box;
using Rect = PreviewOverlay::Rect;

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;
constexpr uint8_t kLuma = 50;
constexpr uint8_t kChroma = 16;
constexpr uint8_t kBlue = 10;
constexpr uint8_t kGreen = 20;
constexpr uint8_t kRed = 30;
// 16 boosted n times (x 1.5, truncated, at most 255).
constexpr uint8_t kBoosted[] = {16, 24, 36, 54, 81, 121, 181, 255, 255};

// A flat picture: luma 50 and chroma 16, or B 10, G 20, R 30.
class TestFrame {
public:
    TestFrame(FrameLayout layout, uint32_t width, uint32_t height)
        : layout_(layout), width_(width), height_(height),
          bytes_(kGuard + FrameBytes(layout, width, height) + kGuard, kGuardByte)
    {
        if (layout == FrameLayout::Yuv420) {
            std::fill_n(data(), width * height, kLuma);
            std::fill(data() + width * height, data() + size(), kChroma);
        } else {
            for (size_t i = 0; i < size(); i += 3) {
                data()[i] = kBlue;
                data()[i + 1] = kGreen;
                data()[i + 2] = kRed;
            }
        }
    }

    uint8_t* data() { return bytes_.data() + kGuard; }
    size_t size() const { return bytes_.size() - 2 * kGuard; }
    std::vector<uint8_t> Pixels() const { return {bytes_.begin() + kGuard, bytes_.end() - kGuard}; }
    RegionOverlay Overlay() { return RegionOverlay(data(), size(), layout_, width_, height_); }
    bool GuardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i) {
            if (bytes_[i] != kGuardByte || bytes_[bytes_.size() - 1 - i] != kGuardByte)
                return false;
        }
        return true;
    }

    uint8_t Luma(uint32_t x, uint32_t y) { return data()[y * width_ + x]; }
    uint8_t U(uint32_t cx, uint32_t cy) { return data()[width_ * height_ + (width_ / 2) * cy + cx]; }
    uint8_t V(uint32_t cx, uint32_t cy)
    {
        return data()[width_ * height_ + (width_ / 2) * (height_ / 2) + (width_ / 2) * cy + cx];
    }
    // Byte i (0 blue, 1 green, 2 red) of the pixel in row y from the top.
    uint8_t Bgr(uint32_t x, uint32_t y, int i) { return data()[((height_ - 1 - y) * width_ + x) * 3 + i]; }

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    FrameLayout layout_;
    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> bytes_;
};

std::string Name(FrameLayout layout)
{
    return layout == FrameLayout::Yuv420 ? "Yuv" : "Bgr";
}

// Counts, for each chroma sample, its pixels that `hit` counts.
int SampleCount(uint32_t cx, uint32_t cy, const std::function<int(uint32_t, uint32_t)>& hit)
{
    return hit(2 * cx, 2 * cy) + hit(2 * cx + 1, 2 * cy) + hit(2 * cx, 2 * cy + 1) + hit(2 * cx + 1, 2 * cy + 1);
}

class Overlay : public ::testing::TestWithParam<FrameLayout> {};

// ---- grid ----

struct GridCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    int32_t rows;
    int32_t columns;
    std::vector<std::pair<uint32_t, uint32_t>> lineRows;      // [from, to)
    std::vector<std::pair<uint32_t, uint32_t>> lineColumns;   // [from, to)
};

const GridCase kGridCases[] = {
    // 32 / 3 = 10 and 44 / 3 = 14: lines 9 thick at 10, 20 and 14, 28.
    {"ThreeByThree", 44, 32, 3, 3, {{10, 19}, {20, 29}}, {{14, 23}, {28, 37}}},
    // Lines at 2, 4, 6, 8 in a 10-row picture: cut at its bottom.
    {"FiveRowsInTen", 8, 10, 5, 1, {{2, 10}}, {}},
    {"TwoColumnsCutAtTheRight", 12, 8, 1, 2, {}, {{6, 12}}},
    {"OneCellNoLines", 8, 8, 1, 1, {}, {}},
};

TEST_P(Overlay, GridLinesAreNinePixelsThickAtEachCellBoundary)
{
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        TestFrame frame(GetParam(), c.width, c.height);
        frame.Overlay().DrawGrid(c.rows, c.columns);
        auto in = [](uint32_t v, const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
            for (const auto& r : ranges) {
                if (v >= r.first && v < r.second)
                    return true;
            }
            return false;
        };
        auto line = [&](uint32_t x, uint32_t y) { return in(y, c.lineRows) || in(x, c.lineColumns) ? 1 : 0; };
        int onLine = 0;
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                onLine += line(x, y);
                if (GetParam() == FrameLayout::Yuv420) {
                    ASSERT_EQ(frame.Luma(x, y), line(x, y) ? 127 : kLuma) << x << "," << y;
                } else {
                    ASSERT_EQ(frame.Bgr(x, y, 0), line(x, y) ? 127 : kBlue) << x << "," << y;
                    ASSERT_EQ(frame.Bgr(x, y, 1), line(x, y) ? 127 : kGreen) << x << "," << y;
                    ASSERT_EQ(frame.Bgr(x, y, 2), line(x, y) ? 127 : kRed) << x << "," << y;
                }
            }
        }
        if (GetParam() == FrameLayout::Yuv420) {
            for (uint32_t cy = 0; cy < c.height / 2; ++cy) {
                for (uint32_t cx = 0; cx < c.width / 2; ++cx) {
                    const uint8_t want = SampleCount(cx, cy, line) > 0 ? 127 : kChroma;
                    ASSERT_EQ(frame.U(cx, cy), want) << cx << "," << cy;
                    ASSERT_EQ(frame.V(cx, cy), want) << cx << "," << cy;
                }
            }
        }
        EXPECT_EQ(onLine > 0, !c.lineRows.empty() || !c.lineColumns.empty());
        EXPECT_TRUE(frame.GuardsIntact());
    }
}

// ---- regions ----

// A sample is boosted once per covered pixel of it: 1, 2 or 4 times at the
// edges of an odd rectangle; the red or blue byte set in BGR.
TEST_P(Overlay, ARegionBoostsEachChromaSampleOncePerCoveredPixel)
{
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        TestFrame frame(GetParam(), 16, 12);
        frame.Overlay().DrawRegion(Box{5, 5, 8, 8}, selected);
        auto inside = [](uint32_t x, uint32_t y) { return x >= 5 && x < 8 && y >= 5 && y < 8 ? 1 : 0; };
        if (GetParam() == FrameLayout::Yuv420) {
            EXPECT_EQ(frame.U(2, 2), selected ? kChroma : kBoosted[1]);   // pixel (5, 5) only
            EXPECT_EQ(frame.U(3, 2), selected ? kChroma : kBoosted[2]);   // (6, 5) and (7, 5)
            EXPECT_EQ(frame.V(3, 3), selected ? kBoosted[4] : kChroma);   // all four
            EXPECT_EQ(frame.V(2, 3), selected ? kBoosted[2] : kChroma);
            for (uint32_t cy = 0; cy < 6; ++cy) {
                for (uint32_t cx = 0; cx < 8; ++cx) {
                    const uint8_t boosted = kBoosted[SampleCount(cx, cy, inside)];
                    ASSERT_EQ(frame.U(cx, cy), selected ? kChroma : boosted) << cx << "," << cy;
                    ASSERT_EQ(frame.V(cx, cy), selected ? boosted : kChroma) << cx << "," << cy;
                }
            }
            for (uint32_t y = 0; y < 12; ++y) {
                for (uint32_t x = 0; x < 16; ++x)
                    ASSERT_EQ(frame.Luma(x, y), kLuma);
            }
        } else {
            for (uint32_t y = 0; y < 12; ++y) {
                for (uint32_t x = 0; x < 16; ++x) {
                    const bool in = inside(x, y) != 0;
                    ASSERT_EQ(frame.Bgr(x, y, 0), in && !selected ? 200 : kBlue) << x << "," << y;
                    ASSERT_EQ(frame.Bgr(x, y, 1), kGreen);
                    ASSERT_EQ(frame.Bgr(x, y, 2), in && selected ? 200 : kRed) << x << "," << y;
                }
            }
        }
        EXPECT_TRUE(frame.GuardsIntact());
    }
}

// ROI mode: space 160 x 120 over a 32 x 24 frame (a fifth). The current
// entry is drawn from the edits, red; the others from their records, blue;
// a negative corner, a rectangle past the frame and an empty one are not.
TEST_P(Overlay, RoiRegionsAreScaledFromTheCoordinateSpace)
{
    PreviewOverlay overlay;
    overlay.regionType = 1;
    overlay.spaceWidth = 160;
    overlay.spaceHeight = 120;
    overlay.listShown = true;
    overlay.regions = {Rect{20, 20, 60, 60}, Rect{0, 0, 10, 10}, Rect{-5, 0, 50, 50}, Rect{100, 60, 170, 100},
                       Rect{0, 0, 0, 50}};
    overlay.current = 1;
    overlay.edited = Rect{80, 40, 120, 80};
    // Frame pixels (4, 4)-(12, 12) blue and (16, 8)-(24, 16) red.
    auto blue = [](uint32_t x, uint32_t y) { return x >= 4 && x < 12 && y >= 4 && y < 12 ? 1 : 0; };
    auto red = [](uint32_t x, uint32_t y) { return x >= 16 && x < 24 && y >= 8 && y < 16 ? 1 : 0; };

    TestFrame frame(GetParam(), 32, 24);
    frame.Overlay().Burn(overlay, nullptr, 64, 48);
    if (GetParam() == FrameLayout::Yuv420) {
        EXPECT_EQ(frame.U(3, 3), kBoosted[4]);
        EXPECT_EQ(frame.V(10, 6), kBoosted[4]);
        for (uint32_t cy = 0; cy < 12; ++cy) {
            for (uint32_t cx = 0; cx < 16; ++cx) {
                ASSERT_EQ(frame.U(cx, cy), kBoosted[SampleCount(cx, cy, blue)]) << cx << "," << cy;
                ASSERT_EQ(frame.V(cx, cy), kBoosted[SampleCount(cx, cy, red)]) << cx << "," << cy;
            }
        }
    } else {
        for (uint32_t y = 0; y < 24; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                ASSERT_EQ(frame.Bgr(x, y, 0), blue(x, y) ? 200 : kBlue) << x << "," << y;
                ASSERT_EQ(frame.Bgr(x, y, 1), kGreen);
                ASSERT_EQ(frame.Bgr(x, y, 2), red(x, y) ? 200 : kRed) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(frame.GuardsIntact());

    // While the list is dropped down there is no current entry: entry 1 is
    // drawn from its record, (0, 0)-(2, 2), blue.
    overlay.current = -1;
    TestFrame dropped(GetParam(), 32, 24);
    dropped.Overlay().Burn(overlay, nullptr, 64, 48);
    if (GetParam() == FrameLayout::Yuv420) {
        EXPECT_EQ(dropped.U(0, 0), kBoosted[4]);
        EXPECT_EQ(dropped.V(10, 6), kChroma);
    } else {
        EXPECT_EQ(dropped.Bgr(1, 1, 0), 200);
        EXPECT_EQ(dropped.Bgr(20, 12, 2), kRed);
    }
}

// Nothing at all while the coordinate space is 0 x 0 or no list is shown.
TEST_P(Overlay, NoRegionWithoutACoordinateSpaceOrAList)
{
    PreviewOverlay overlay;
    overlay.regionType = 1;
    overlay.listShown = true;
    overlay.regions = {Rect{0, 0, 10, 10}};
    overlay.current = 0;
    overlay.edited = Rect{0, 0, 10, 10};
    for (const auto& [width, height, shown] : {std::tuple{0u, 0u, true}, std::tuple{0u, 120u, true},
                                               std::tuple{160u, 0u, true}, std::tuple{160u, 120u, false}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (shown ? " shown" : " hidden"));
        overlay.spaceWidth = width;
        overlay.spaceHeight = height;
        overlay.listShown = shown;
        TestFrame frame(GetParam(), 32, 24);
        const auto before = frame.Pixels();
        frame.Overlay().Burn(overlay, nullptr, 64, 48);
        EXPECT_EQ(frame.Pixels(), before);
    }
}

// Grid mode: 44 x 32 in 3 x 3 cells of 14 x 10. A region of all cells
// covers x < 42 and y < 30; the strip at the right and bottom stays.
TEST_P(Overlay, GridRegionsLeaveTheStripNoCellCovers)
{
    PreviewOverlay overlay;
    overlay.regionType = 0;
    overlay.rows = 3;
    overlay.columns = 3;
    overlay.listShown = true;
    overlay.regions = {Rect{0, 0, 3, 3}};
    TestFrame frame(GetParam(), 44, 32);
    frame.Overlay().Burn(overlay, nullptr, 100, 100);
    if (GetParam() == FrameLayout::Yuv420) {
        EXPECT_EQ(frame.Luma(20, 5), 127);         // a grid line
        EXPECT_EQ(frame.U(2, 2), kBoosted[4]);     // inside a cell
        EXPECT_EQ(frame.U(20, 2), kBoosted[4]);    // x 40, 41: the last covered
        EXPECT_EQ(frame.U(21, 2), kChroma);        // x 42, 43: the strip
        EXPECT_EQ(frame.U(2, 15), kChroma);        // y 30, 31: the strip
        EXPECT_EQ(frame.U(10, 7), 255);            // a line's 127, then boosted
    } else {
        EXPECT_EQ(frame.Bgr(20, 5, 1), 127);
        EXPECT_EQ(frame.Bgr(41, 5, 0), 200);
        EXPECT_EQ(frame.Bgr(42, 5, 0), kBlue);
        EXPECT_EQ(frame.Bgr(5, 29, 0), 200);
        EXPECT_EQ(frame.Bgr(5, 30, 0), kBlue);
    }
    EXPECT_TRUE(frame.GuardsIntact());
}

// ---- selection ----

TEST_P(Overlay, TheSelectionIsAFivePixelBorderOrOnePixelLines)
{
    TestFrame frame(GetParam(), 32, 24);
    frame.Overlay().DrawSelection(Box{4, 2, 20, 14});
    if (GetParam() == FrameLayout::Yuv420) {
        auto inBox = [](uint32_t x, uint32_t y) { return x >= 4 && x < 20 && y >= 2 && y < 14; };
        // The side pass and the top/bottom pass each boost their pixels.
        auto hits = [&](uint32_t x, uint32_t y) {
            if (!inBox(x, y))
                return 0;
            return (x < 9 || x >= 15 ? 1 : 0) + (y < 7 || y >= 9 ? 1 : 0);
        };
        EXPECT_EQ(frame.U(2, 1), kBoosted[8]);   // the corner (4..5, 2..3): both passes, each pixel
        EXPECT_EQ(frame.U(2, 4), kBoosted[6]);   // (4..5, 8..9): the side, and row 9 in the bottom band
        EXPECT_EQ(frame.V(6, 3), kBoosted[2]);   // (12..13, 6..7): row 6 in the top band only
        for (uint32_t cy = 0; cy < 12; ++cy) {
            for (uint32_t cx = 0; cx < 16; ++cx) {
                ASSERT_EQ(frame.U(cx, cy), kBoosted[SampleCount(cx, cy, hits)]) << cx << "," << cy;
                ASSERT_EQ(frame.V(cx, cy), kBoosted[SampleCount(cx, cy, hits)]) << cx << "," << cy;
            }
        }
    } else {
        // Columns 4 and 20 for rows 2..13, rows 2 and 14 for columns 4..19.
        auto line = [](uint32_t x, uint32_t y) {
            return ((x == 4 || x == 20) && y >= 2 && y < 14) || ((y == 2 || y == 14) && x >= 4 && x < 20);
        };
        for (uint32_t y = 0; y < 24; ++y) {
            for (uint32_t x = 0; x < 32; ++x) {
                ASSERT_EQ(frame.Bgr(x, y, 0), line(x, y) ? 200 : kBlue) << x << "," << y;
                ASSERT_EQ(frame.Bgr(x, y, 1), kGreen);
                ASSERT_EQ(frame.Bgr(x, y, 2), line(x, y) ? 200 : kRed) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(frame.GuardsIntact());
}

// A selection reaching the frame's right and bottom edges: the BGR lines
// one past it would lie outside the frame and are left out.
TEST_P(Overlay, ASelectionAtTheFramesEdgeStaysInside)
{
    TestFrame frame(GetParam(), 32, 24);
    frame.Overlay().DrawSelection(Box{20, 14, 32, 24});
    EXPECT_TRUE(frame.GuardsIntact());
    if (GetParam() == FrameLayout::BottomUpBgr24) {
        EXPECT_EQ(frame.Bgr(20, 23, 0), 200);
        EXPECT_EQ(frame.Bgr(31, 14, 2), 200);
        EXPECT_EQ(frame.Bgr(31, 23, 0), kBlue);   // no line at column 32 or row 24
        EXPECT_EQ(frame.Bgr(0, 0, 0), kBlue);     // nor wrapped into the next row
    } else {
        EXPECT_EQ(frame.U(15, 11), kBoosted[8]);   // the corner (30..31, 22..23)
    }
}

// The selection is scaled from client pixels (ROI) or cells (grid) and
// drawn only while it has a width and a height.
TEST_P(Overlay, TheSelectionIsScaledFromTheClientArea)
{
    struct Case {
        const char* name;
        int32_t regionType;
        Rect selection;
        uint32_t clientWidth;
        uint32_t clientHeight;
        bool drawn;
    };
    const Case cases[] = {
        {"Roi", 1, Rect{28, 30, 56, 60}, 88, 96, true},   // half, a third
        {"Grid", 0, Rect{1, 1, 2, 2}, 100, 100, true},    // cell (1, 1) of 14 x 10
        {"RoiLine", 1, Rect{28, 30, 28, 60}, 88, 96, false},
        {"GridLine", 0, Rect{1, 1, 1, 2}, 100, 100, false},
        {"RoiNoClientArea", 1, Rect{28, 30, 56, 60}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewOverlay overlay;
        overlay.regionType = c.regionType;
        overlay.rows = 3;
        overlay.columns = 3;
        TestFrame frame(GetParam(), 44, 32);
        frame.Overlay().Burn(overlay, &c.selection, c.clientWidth, c.clientHeight);
        // Frame pixels (14, 10)-(28, 20), over the grid in grid mode.
        TestFrame want(GetParam(), 44, 32);
        if (c.regionType == 0)
            want.Overlay().DrawGrid(3, 3);
        if (c.drawn)
            want.Overlay().DrawSelection(Box{14, 10, 28, 20});
        EXPECT_EQ(frame.Pixels(), want.Pixels());
    }
}

// Rectangles with a negative corner, past the frame or empty are skipped,
// by regions and selections alike.
TEST_P(Overlay, RectanglesOutsideTheFrameAreNotDrawn)
{
    const Box boxes[] = {{-1, 0, 4, 4}, {0, -2, 4, 4}, {30, 0, 33, 4}, {0, 20, 4, 25}, {4, 4, 4, 8}, {4, 4, 8, 4},
                         {8, 4, 4, 8}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) +
                     "," + std::to_string(box.bottom));
        TestFrame frame(GetParam(), 32, 24);
        const auto before = frame.Pixels();
        frame.Overlay().DrawRegion(box, false);
        frame.Overlay().DrawRegion(box, true);
        frame.Overlay().DrawSelection(box);
        EXPECT_EQ(frame.Pixels(), before);
        EXPECT_TRUE(frame.GuardsIntact());
    }
    // Negative edit values never reach the frame through the scaling.
    EXPECT_FALSE(RegionOverlay::Scale(Rect{-1, 0, 10, 10}, 1, 1, 1, 1).has_value());
    EXPECT_FALSE(RegionOverlay::Scale(Rect{0, 0, 10, -10}, 1, 1, 1, 1).has_value());
}

// A frame shorter than its size needs is left alone.
TEST_P(Overlay, AShortFrameIsLeftAlone)
{
    TestFrame frame(GetParam(), 32, 24);
    const auto before = frame.Pixels();
    RegionOverlay(frame.data(), frame.size() - 1, GetParam(), 32, 24).DrawGrid(3, 3);
    RegionOverlay(frame.data(), frame.size(), GetParam(), 32, 25).DrawRegion(Box{0, 0, 8, 8}, true);
    EXPECT_EQ(frame.Pixels(), before);
}

// An odd-sized YUV picture: its last column and row have no chroma sample
// of their own (the planes are (5 / 2) x (3 / 2)); the V plane starts where
// the engine puts it.
TEST(OverlayOddSize, ChromaPlanesFollowTheEnginesLayout)
{
    TestFrame frame(FrameLayout::Yuv420, 5, 3);
    ASSERT_EQ(frame.size(), 15u + 2u + 2u);
    frame.Overlay().DrawRegion(Box{0, 0, 5, 3}, false);
    frame.Overlay().DrawRegion(Box{0, 0, 5, 3}, true);
    const auto pixels = frame.Pixels();
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 15, pixels.end()),
              (std::vector<uint8_t>{kBoosted[4], kBoosted[4], kBoosted[4], kBoosted[4]}));
    EXPECT_TRUE(frame.GuardsIntact());
}

// Whatever the sizes, grid and rectangles, nothing is written outside the
// frame (odd sizes, 1 x 1, grids finer than the picture, huge values).
TEST_P(Overlay, RandomShapesNeverWriteOutsideTheFrame)
{
    std::mt19937 random(20261217);
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); };
    const int32_t extremes[] = {INT32_MIN, -1, 0, 1, 2, 65535, INT32_MAX};
    auto value = [&](int32_t low, int32_t high) {
        return pick(0, 9) == 0 ? extremes[pick(0, 6)] : pick(low, high);
    };
    for (int round = 0; round < 400; ++round) {
        const auto width = static_cast<uint32_t>(pick(1, 37));
        const auto height = static_cast<uint32_t>(pick(1, 29));
        TestFrame frame(GetParam(), width, height);
        PreviewOverlay overlay;
        overlay.regionType = pick(0, 1);
        overlay.rows = value(-2, 40);
        overlay.columns = value(-2, 40);
        overlay.spaceWidth = static_cast<uint32_t>(value(0, 200));
        overlay.spaceHeight = static_cast<uint32_t>(value(0, 200));
        overlay.listShown = true;
        auto rect = [&] { return Rect{value(-5, 60), value(-5, 60), value(-5, 80), value(-5, 80)}; };
        for (int i = pick(0, 4); i > 0; --i)
            overlay.regions.push_back(rect());
        overlay.current = pick(-1, 4);
        overlay.edited = rect();
        const Rect selection = rect();
        frame.Overlay().Burn(overlay, &selection, static_cast<uint32_t>(value(0, 100)),
                             static_cast<uint32_t>(value(0, 100)));
        frame.Overlay().DrawSelection(Box{value(-5, 40), value(-5, 40), value(-5, 40), value(-5, 40)});
        ASSERT_TRUE(frame.GuardsIntact()) << "round " << round << ": " << width << "x" << height;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Overlay, ::testing::Values(FrameLayout::Yuv420, FrameLayout::BottomUpBgr24),
                         [](const auto& p) { return Name(p.param); });

} // namespace
