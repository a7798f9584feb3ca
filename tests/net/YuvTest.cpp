#include "VarkelCtrl.h"
#include "YUV420ToRGB24.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint8_t kUntouched = 0xA5;

// A planar frame of exactly the bytes its planes need.
struct Frame {
    int32_t w, h;
    std::vector<uint8_t> bytes;
    Frame(int32_t width, int32_t height, uint8_t y, uint8_t u, uint8_t v) : w(width), h(height)
    {
        // A full frame is (w * h * 3) / 2 bytes; for odd sizes the planes
        // fill a little less of it.
        const size_t luma = static_cast<size_t>(w) * h;
        const size_t chroma = static_cast<size_t>(w / 2) * (h / 2);
        bytes.assign(std::max(luma + luma / 4 + chroma, luma * 3 / 2), 0);
        std::fill(bytes.begin(), bytes.begin() + luma, y);
        std::fill(bytes.begin() + luma, bytes.begin() + luma + chroma, u);
        std::fill(bytes.begin() + luma + luma / 4, bytes.begin() + luma + luma / 4 + chroma, v);
    }
    uint8_t* Y(int x, int y) { return &bytes[static_cast<size_t>(y) * w + x]; }
    uint8_t* U(int cx, int cy) { return &bytes[static_cast<size_t>(w) * h + static_cast<size_t>(cy) * (w / 2) + cx]; }
    uint8_t* V(int cx, int cy)
    {
        const size_t luma = static_cast<size_t>(w) * h;
        return &bytes[luma + luma / 4 + static_cast<size_t>(cy) * (w / 2) + cx];
    }
};

size_t Stride(int32_t w) { return (static_cast<size_t>(w) * 3 + 3) / 4 * 4; }

// The output on the heap at its exact size, so any overrun is caught.
std::vector<uint8_t> Convert(const std::vector<uint8_t>& data, int32_t w, int32_t h, int32_t rows, VARKEL_RESULT* rc = nullptr)
{
    std::vector<uint8_t> out(Stride(w) * static_cast<size_t>(rows), kUntouched);
    const VARKEL_RESULT r = VARKEL_ConvertYUV420ToRGB24(data.data(), static_cast<int32_t>(data.size()), w, h,
                                                        out.empty() ? reinterpret_cast<uint8_t*>(&out) : out.data());
    if (rc)
        *rc = r;
    return out;
}

// B, G, R of picture pixel (x, y) in bottom-up output.
std::array<uint8_t, 3> Pixel(const std::vector<uint8_t>& out, int32_t w, int32_t rows, int x, int y)
{
    const size_t at = static_cast<size_t>(rows - 1 - y) * Stride(w) + 3 * static_cast<size_t>(x);
    return {out[at], out[at + 1], out[at + 2]};
}

// Straight from the definition: floor(c * (x - 128) + 0.5), clamped sums.
int Term(double c, int x) { return static_cast<int>(std::floor(c * (x - 128) + 0.5)); }
uint8_t Clamp(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }
std::array<uint8_t, 3> Reference(int y, int u, int v)
{
    return {Clamp(y + Term(1.772, u)), Clamp(y - Term(0.34414, u) - Term(0.71414, v)), Clamp(y + Term(1.402, v))};
}

} // namespace

TEST(YuvConversion, KnownPixelValues)
{
    struct Case {
        uint8_t y, u, v;
        std::array<uint8_t, 3> bgr;
    };
    const Case cases[] = {
        {128, 128, 128, {128, 128, 128}},
        {255, 255, 128, {255, 211, 255}},   // B clamped from 480
        {0, 128, 0, {0, 91, 0}},            // R clamped from -179
        {0, 0, 255, {0, 0, 178}},           // G = 0 + 44 - 91 clamped
        {200, 0, 0, {0, 255, 21}},
    };
    for (const auto& c : cases) {
        Frame f(2, 2, c.y, c.u, c.v);
        const auto out = Convert(f.bytes, 2, 2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(Pixel(out, 2, 2, x, y), c.bgr) << int(c.y) << "/" << int(c.u) << "/" << int(c.v);
    }
}

TEST(YuvConversion, RowsAreBottomUpAndPaddingIsLeftAlone)
{
    Frame f(6, 4, 0, 128, 128);   // stride 20: 18 bytes written, 2 of padding
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            *f.Y(x, y) = static_cast<uint8_t>(10 * y + x);
    const auto out = Convert(f.bytes, 6, 4, 4);
    ASSERT_EQ(out.size(), 80u);
    for (int row = 0; row < 4; ++row) {
        const int pictureRow = 3 - row;   // the bottom picture row comes first
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(out[row * 20 + 3 * x], 10 * pictureRow + x);
        EXPECT_EQ(out[row * 20 + 18], kUntouched);
        EXPECT_EQ(out[row * 20 + 19], kUntouched);
    }
}

TEST(YuvConversion, EachChromaSampleServesATwoByTwoBlock)
{
    Frame f(4, 4, 100, 128, 128);
    *f.U(1, 0) = 255;   // top-right block
    *f.V(0, 1) = 0;     // bottom-left block
    const auto out = Convert(f.bytes, 4, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int u = (x >= 2 && y < 2) ? 255 : 128;
            const int v = (x < 2 && y >= 2) ? 0 : 128;
            EXPECT_EQ(Pixel(out, 4, 4, x, y), Reference(100, u, v)) << x << "," << y;
        }
    }
}

TEST(YuvConversion, MatchesTheDefinitionForEveryChromaPair)
{
    // 512 x 512: the 256 x 256 chroma samples take every (Cb, Cr) pair once.
    Frame f(512, 512, 0, 0, 0);
    std::mt19937 rng(7);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            *f.Y(x, y) = static_cast<uint8_t>(rng());
    for (int cy = 0; cy < 256; ++cy) {
        for (int cx = 0; cx < 256; ++cx) {
            *f.U(cx, cy) = static_cast<uint8_t>(cx);
            *f.V(cx, cy) = static_cast<uint8_t>(cy);
        }
    }
    const auto out = Convert(f.bytes, 512, 512, 512);
    int mismatches = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            mismatches += Pixel(out, 512, 512, x, y) != Reference(*f.Y(x, y), x / 2, y / 2);
    EXPECT_EQ(mismatches, 0);
}

TEST(YuvConversion, ShortDataConvertsTheRowsItHolds)
{
    std::vector<uint8_t> shortData(230400, 90);   // a 640 x 240 frame: Y, Cb, Cr
    std::fill(shortData.begin() + 640 * 240, shortData.end(), 128);
    VARKEL_RESULT rc = -1;
    const auto out = Convert(shortData, 640, 480, 240, &rc);   // buffer of 240 rows only
    EXPECT_EQ(rc, VARKEL_SUCCESS);
    EXPECT_EQ(Pixel(out, 640, 240, 0, 0), (std::array<uint8_t, 3>{90, 90, 90}));
    EXPECT_EQ(Pixel(out, 640, 240, 639, 239), (std::array<uint8_t, 3>{90, 90, 90}));
    EXPECT_EQ(varkel::yuv::UsableRows(230400, 640, 480), 240);
    EXPECT_EQ(varkel::yuv::UsableRows(1000, 640, 480), 1);
    EXPECT_EQ(varkel::yuv::UsableRows(100, 640, 480), 0);

    // Less than one row: nothing is written.
    std::vector<uint8_t> tiny(100, 1);
    uint8_t guard = kUntouched;
    EXPECT_EQ(VARKEL_ConvertYUV420ToRGB24(tiny.data(), 100, 640, 480, &guard), VARKEL_SUCCESS);
    EXPECT_EQ(guard, kUntouched);
}

TEST(YuvConversion, OddSizesStayInsideTheirPlanes)
{
    // Exact-size heap buffers: the sanitizer reports any read or write
    // outside the planes or the rows.
    std::mt19937 rng(11);
    for (int32_t w : {1, 2, 3, 5, 7, 9, 17}) {
        for (int32_t h : {1, 2, 3, 4, 5, 11}) {
            Frame f(w, h, 0, 0, 0);
            for (auto& b : f.bytes)
                b = static_cast<uint8_t>(rng());
            const auto out = Convert(f.bytes, w, h, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // A picture too narrow or low for chroma is grey; otherwise
                    // an odd last column or row reuses the last sample.
                    int u = 128, v = 128;
                    if (w / 2 > 0 && h / 2 > 0) {
                        const int cx = std::min(x / 2, w / 2 - 1);
                        const int cy = std::min(y / 2, h / 2 - 1);
                        u = *f.U(cx, cy);
                        v = *f.V(cx, cy);
                    }
                    ASSERT_EQ(Pixel(out, w, h, x, y), Reference(*f.Y(x, y), u, v)) << w << "x" << h << " at " << x << "," << y;
                }
            }
            // A truncated odd frame converts only rows whose planes are all there.
            if (f.bytes.size() > 2) {
                std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.end() - 2);
                const int32_t rows = varkel::yuv::UsableRows(static_cast<int32_t>(cut.size()), w, h);
                ASSERT_GE(rows, 0);
                ASSERT_LE(rows, h);
                Convert(cut, w, h, rows);
            }
        }
    }
}

TEST(YuvConversion, RefusesNullAndImpossibleSizes)
{
    uint8_t data[6] = {};
    uint8_t out[16] = {};   // 2 rows of 8
    struct Case {
        const uint8_t* yuv;
        int32_t length, w, h;
        uint8_t* rgb;
    };
    const Case cases[] = {
        {nullptr, 6, 2, 2, out},
        {data, 6, 2, 2, nullptr},
        {data, 0, 2, 2, out},
        {data, -6, 2, 2, out},
        {data, 6, 0, 2, out},
        {data, 6, 2, -2, out},
        {data, 6, INT32_MAX, INT32_MAX, out},   // beyond any addressable picture
        {data, 6, INT32_MIN, 2, out},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VARKEL_ConvertYUV420ToRGB24(c.yuv, c.length, c.w, c.h, c.rgb), VARKEL_NULL_ARGUMENT)
            << c.length << " " << c.w << "x" << c.h;
    EXPECT_EQ(VARKEL_ConvertYUV420ToRGB24(data, 6, 2, 2, out), VARKEL_SUCCESS);
}
