#include "YUV420ToRGB24.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace varkel::yuv {
namespace {

// JFIF full-range BT.601: entry x is floor(c * (x - 128) + 0.5). Built at
// compile time, so conversion does table look-ups and additions only.
constexpr int64_t FloorToInt(double v)
{
    const auto t = static_cast<int64_t>(v);   // truncates toward zero
    return (static_cast<double>(t) > v) ? t - 1 : t;
}

constexpr std::array<int32_t, 256> MakeTable(double c)
{
    std::array<int32_t, 256> t{};
    for (int x = 0; x < 256; ++x)
        t[static_cast<size_t>(x)] = static_cast<int32_t>(FloorToInt(c * (x - 128) + 0.5));
    return t;
}

constexpr auto kBlueFromCb = MakeTable(1.772);
constexpr auto kGreenFromCb = MakeTable(0.34414);
constexpr auto kGreenFromCr = MakeTable(0.71414);
constexpr auto kRedFromCr = MakeTable(1.402);

static_assert(kBlueFromCb[0] == -227 && kBlueFromCb[255] == 225);
static_assert(kRedFromCr[0] == -179 && kRedFromCr[255] == 178);
static_assert(kGreenFromCb[0] == -44 && kGreenFromCb[255] == 44);
static_assert(kGreenFromCr[0] == -91 && kGreenFromCr[255] == 91);
static_assert(kBlueFromCb[128] == 0 && kRedFromCr[128] == 0);

inline uint8_t Clamp(int32_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Bytes the planes of a width x rows frame occupy, as the layout places them:
// Y (w*h), Cb at w*h, Cr at w*h + (w*h)/4, each chroma plane (w/2) x (h/2).
int64_t FrameBytes(int64_t w, int64_t rows)
{
    const int64_t luma = w * rows;
    const int64_t chroma = (w / 2) * (rows / 2);
    return chroma == 0 ? luma : luma + luma / 4 + chroma;
}

// Pictures beyond this many output bytes are refused: far above any camera
// and far below where the 64-bit arithmetic could overflow.
constexpr int64_t kMaxOutputBytes = int64_t{1} << 40;

} // namespace

int64_t Rgb24Stride(int32_t width) noexcept
{
    return ((int64_t{3} * width) + 3) / 4 * 4;
}

int32_t UsableRows(int32_t length, int32_t width, int32_t height) noexcept
{
    if (length <= 0 || width <= 0 || height <= 0)
        return -1;
    if (Rgb24Stride(width) > kMaxOutputBytes / height)
        return -1;
    const int64_t w = width;
    int64_t rows = height;
    if (length < (w * height * 3) / 2)
        rows = std::min<int64_t>(length / ((3 * w) / 2), height);   // (3 * 1) / 2 is 1: never more rows than asked
    // For odd widths the shortened height may still claim more bytes than
    // given; step down until the planes fit.
    while (rows > 0 && FrameBytes(w, rows) > length)
        --rows;
    return static_cast<int32_t>(rows);
}

bool YUV420ToRGB24(const uint8_t* data, int32_t length, int32_t width, int32_t height, uint8_t* rgb) noexcept
{
    const int32_t rows = UsableRows(length, width, height);
    if (rows < 0 || data == nullptr || rgb == nullptr)
        return false;
    const int64_t w = width;
    const int64_t h = rows;
    const int64_t stride = Rgb24Stride(width);
    const int64_t cw = w / 2;   // chroma samples per row
    const int64_t ch = h / 2;   // chroma rows
    const uint8_t* yPlane = data;
    const uint8_t* uPlane = data + w * h;
    const uint8_t* vPlane = data + w * h + (w * h) / 4;

    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* yRow = yPlane + y * w;
        uint8_t* out = rgb + (h - 1 - y) * stride;
        // An odd last row or column reuses the last chroma sample; a picture
        // one pixel wide or high has none and is taken as grey.
        const int64_t cy = ch == 0 ? 0 : (y / 2 < ch ? y / 2 : ch - 1);
        const uint8_t* uRow = uPlane + cy * cw;
        const uint8_t* vRow = vPlane + cy * cw;
        for (int64_t x = 0; x < w; ++x) {
            int32_t u = 128;
            int32_t v = 128;
            if (cw != 0 && ch != 0) {
                const int64_t cx = x / 2 < cw ? x / 2 : cw - 1;
                u = uRow[cx];
                v = vRow[cx];
            }
            const int32_t luma = yRow[x];
            out[3 * x + 0] = Clamp(luma + kBlueFromCb[static_cast<size_t>(u)]);
            out[3 * x + 1] = Clamp(luma - kGreenFromCb[static_cast<size_t>(u)] - kGreenFromCr[static_cast<size_t>(v)]);
            out[3 * x + 2] = Clamp(luma + kRedFromCr[static_cast<size_t>(v)]);
        }
    }
    return true;
}

} // namespace varkel::yuv
