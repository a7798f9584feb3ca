/*
 * Times turning one synthetic 1080p YUV 4:2:0 picture into a 480x270 one in three ways: through
 * the scaler class, through a widget's present call, and through a bare swscale loop as the
 * baseline. All three read the same lazily built buffer, fetched before their timed loops so that
 * filling it isn't counted. The program's own main creates the QApplication first, because the
 * widget case can't run without one.
 */
#include "FrameScaler.h"
#include "FrameView.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using varkel::programs::FrameBytes;
using varkel::programs::FrameLayout;
using varkel::programs::kFramePadding;

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;
constexpr int kTileWidth = 480;
constexpr int kTileHeight = 270;

// A 1080p picture with detail in every plane, padded as the pump pads it.
const std::vector<uint8_t>& Frame()
{
    static const std::vector<uint8_t> frame = [] {
        const size_t size = FrameBytes(FrameLayout::Yuv420, kWidth, kHeight);
        std::vector<uint8_t> f(size + kFramePadding, 0);
        // Takes bits 24 to 31 of the product, so neighbouring bytes differ widely: i = 1 gives
        // 158, i = 2 gives 60. The padding stays zero.
        for (size_t i = 0; i < size; ++i)
            f[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        return f;
    }();
    return frame;
}

// The picture alone, without the padding; callers pass frame.size() separately as the readable
// length.
size_t FrameSize()
{
    return FrameBytes(FrameLayout::Yuv420, kWidth, kHeight);
}

void BM_FrameScaler(benchmark::State& state)
{
    varkel::programs::FrameScaler scaler;
    const auto& frame = Frame();
    for (auto _ : state) {
        QImage image = scaler.Scale(frame.data(), FrameSize(), frame.size(), FrameLayout::Yuv420, kWidth, kHeight,
                                    kTileWidth, kTileHeight);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FrameScaler)->Unit(benchmark::kMicrosecond);

void BM_FrameViewPresent(benchmark::State& state)
{
    varkel::programs::FrameView view;
    view.resize(kTileWidth, kTileHeight);
    view.show();
    // Handles the events queued by show() before timing starts; the loop itself processes none.
    QApplication::processEvents();
    const auto& frame = Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            view.Present(frame.data(), FrameSize(), FrameLayout::Yuv420, kWidth, kHeight, frame.size()));
}
BENCHMARK(BM_FrameViewPresent)->Unit(benchmark::kMicrosecond);

// The floor: one converter made once, writing into one buffer.
void BM_BareSwsScale(benchmark::State& state)
{
    SwsContext* sws = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kTileWidth, kTileHeight, AV_PIX_FMT_RGB32,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> out(size_t{kTileWidth} * kTileHeight * 4);
    const auto& frame = Frame();
    // Planes lie back to back: U starts at byte 2,073,600 and V 960 x 540 bytes later, at
    // 2,592,000.
    const uint8_t* planes[4] = {frame.data(), frame.data() + kWidth * kHeight,
                                frame.data() + kWidth * kHeight + (kWidth / 2) * (kHeight / 2), nullptr};
    const int strides[4] = {kWidth, kWidth / 2, kWidth / 2, 0};
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {kTileWidth * 4, 0, 0, 0};
    for (auto _ : state) {
        sws_scale(sws, planes, strides, 0, kHeight, dst, dstStrides);
        benchmark::DoNotOptimize(out.data());
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_BareSwsScale)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform on construction; the 0 keeps a value
    // already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
