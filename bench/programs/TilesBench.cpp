// The viewer's wall of 16 tiles: 16 streams of 1080p, 30 fps H.264 from one
// GStreamer RTSP server, each played by a stream pump (the streaming engine
// over RTSP/TCP, decoded to the frame layout the viewer asks for) and handed
// to a 480x270 frame view as a tile does; the GUI thread paints them.
//
// Measured over one window after every tile shows pictures: the CPU share of
// the process (CPU seconds per wall second, i.e. cores in use) and the
// pictures each tile showed per second against the 30 the server sent. On a
// shared machine the per-picture CPU time is the figure that compares.
#include "ClockSeconds.h"
#include "FrameView.h"
#include "RtspBenchServer.h"
#include "StreamPump.h"
#include "VarkelCtrl.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using varkel::bench::ClockSeconds;
using varkel::bench::RtspBenchServer;
using varkel::programs::FrameView;
using varkel::programs::PumpFrame;
using varkel::programs::StreamPump;

constexpr int kTiles = 16;
constexpr int kTileWidth = 480;
constexpr int kTileHeight = 270;

// A tile's player: each decoded picture goes to the tile's view, as the
// viewer's play control presents it; the pictures drawn are counted.
class Tile final : public varkel::programs::StreamPumpClient {
public:
    explicit Tile(FrameView& view) : view_(view) {}
    void VideoFrame(const PumpFrame& frame) override
    {
        if (view_.Present(frame.data, frame.size, frame.layout, frame.width, frame.height, frame.readable))
            shown.fetch_add(1, std::memory_order_relaxed);
    }
    void PictureSizeChanged(uint32_t, uint32_t) override { view_.DropConverter(); }
    void StreamLost() override { lost = true; }

    std::atomic<int64_t> shown{0};
    std::atomic<bool> lost{false};

private:
    FrameView& view_;
};

// Runs the GUI thread's event loop (the tiles' paints) for `span`.
void RunEvents(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// The streaming library, set up as the viewer's main does, for the pumps
// made while it lives.
class StreamingLibrary {
public:
    StreamingLibrary() { VARKEL_InitStreaming(); }
    ~StreamingLibrary() { VARKEL_UninitStreaming(); }
    StreamingLibrary(const StreamingLibrary&) = delete;
    StreamingLibrary& operator=(const StreamingLibrary&) = delete;
};

struct Snapshot {
    double wall = 0;
    double cpu = 0;
    std::vector<int64_t> shown;
};

void BM_SixteenTiles1080p(benchmark::State& state)
{
    RtspBenchServer server;
    std::string why;
    if (!server.Start(60, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    constexpr auto kSettle = 5s;
    constexpr auto kWindow = 30s;
    const StreamingLibrary library;
    QWidget wall;
    auto* grid = new QGridLayout(&wall);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    std::vector<FrameView*> views;
    for (int i = 0; i < kTiles; ++i) {
        auto* view = new FrameView(&wall);
        view->setFixedSize(kTileWidth, kTileHeight);
        grid->addWidget(view, i / 4, i % 4);
        views.push_back(view);
    }
    wall.show();
    RunEvents(100ms);

    Snapshot start;
    Snapshot end;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Tile>> tiles;
        std::vector<std::unique_ptr<StreamPump>> pumps;
        StreamPump::Settings settings;
        settings.url = server.url();
        settings.method = 1;   // RTSP over TCP
        settings.output = static_cast<int32_t>(state.range(0));
        for (int i = 0; i < kTiles; ++i) {
            tiles.push_back(std::make_unique<Tile>(*views[static_cast<size_t>(i)]));
            pumps.push_back(std::make_unique<StreamPump>(settings, *tiles.back()));
            if (!pumps.back()->Start()) {
                state.SkipWithError("a stream pump did not start");
                return;
            }
        }
        auto snapshot = [&] {
            Snapshot s{ClockSeconds(CLOCK_MONOTONIC), ClockSeconds(CLOCK_PROCESS_CPUTIME_ID), {}};
            for (const auto& tile : tiles)
                s.shown.push_back(tile->shown.load());
            return s;
        };
        const auto allShowing = [&] {
            return std::all_of(tiles.begin(), tiles.end(), [](const auto& t) { return t->shown > 0; });
        };
        for (int i = 0; i < 300 && !allShowing(); ++i)
            RunEvents(100ms);
        if (!allShowing()) {
            state.SkipWithError("a tile showed no picture in 30 s");
            return;
        }
        RunEvents(kSettle);
        start = snapshot();
        RunEvents(kWindow);
        end = snapshot();
        for (auto& pump : pumps)
            pump->RequestStop();
        if (std::any_of(tiles.begin(), tiles.end(), [](const auto& t) { return t->lost.load(); })) {
            state.SkipWithError("a stream was lost in the window");
            return;
        }
    }
    const double wallSeconds = end.wall - start.wall;
    const double cpuSeconds = end.cpu - start.cpu;
    int64_t total = 0;
    int64_t least = INT64_MAX;
    for (size_t i = 0; i < end.shown.size(); ++i) {
        const int64_t shown = end.shown[i] - start.shown[i];
        total += shown;
        least = std::min(least, shown);
    }
    const double perTile = static_cast<double>(total) / kTiles / wallSeconds;
    state.counters["cores"] = cpuSeconds / wallSeconds;
    state.counters["shown_per_tile_per_s"] = perTile;
    state.counters["least_shown_per_tile_per_s"] = static_cast<double>(least) / wallSeconds;
    state.counters["sent_per_tile_per_s"] = RtspBenchServer::kPicturesPerSecond;
    state.counters["shown_over_sent"] = perTile / RtspBenchServer::kPicturesPerSecond;
    state.counters["cpu_ms_per_shown_picture"] = total > 0 ? cpuSeconds * 1e3 / static_cast<double>(total) : 0.0;
}

// 0: planar YUV 4:2:0 (the viewer's default decode format), 1: BGR24.
BENCHMARK(BM_SixteenTiles1080p)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
