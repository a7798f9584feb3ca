// CPU time per picture of one 1080p H.264 stream over RTSP/TCP, three
// clients at once against one GStreamer RTSP server: Kambri's frame callback,
// ffmpeg's demuxer ("-rtsp_transport tcp -c copy -f null") and GStreamer's
// rtspsrc ! rtph264depay into a fake sink. All three play at the same time and
// are measured over the same window, so a change in the machine's load moves
// every side alike and the ratios hold on a shared machine.
//
// The stream is made by ffmpeg at start-up (1920x1080, 30 fps, 60 s) and is
// played in real time. The window opens once all three show pictures and
// closes 40 s later, well before the stream ends, so no side's start-up or
// end is counted. Needs /usr/bin/python3 with GStreamer's RTSP server,
// ffmpeg and gst-launch-1.0; skipped without.
#include "ExternalClient.h"
#include "Kambri.h"
#include "RtspBenchServer.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

using namespace std::chrono_literals;
using varkel::bench::ExternalClient;
using varkel::bench::RtspBenchServer;
using varkel::bench::SideBySide;

struct Counter {
    std::atomic<int64_t> pictures{0};
};

bool OnFrame(KAMBRI_SESSION, uintptr_t user, uint32_t size, unsigned char* buffer)
{
    auto* c = reinterpret_cast<Counter*>(user);
    if (buffer != nullptr && size > sizeof(KAMBRI_FRAME_HEADER) + 4) {
        const int nalType = buffer[sizeof(KAMBRI_FRAME_HEADER) + 4] & 0x1F;
        if (nalType == 1 || nalType == 5)
            ++c->pictures;
    }
    return true;
}

// The kit, ffmpeg ("-c copy -f null") and GStreamer (rtspsrc ! rtph264depay
// into a fake sink) play the same mount of one server at once, each from the
// start of the file.
void BM_Rtsp1080pCpuPerFrame(benchmark::State& state)
{
    RtspBenchServer server;
    std::string why;
    if (!server.Start(60, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const auto ffmpeg = ExternalClient::Ffmpeg(server.url(), {"-c", "copy", "-f", "null", "-"});
        const auto gst = ExternalClient::Gst(server.url(), {});
        if (!ffmpeg || !gst) {
            state.SkipWithError("ffmpeg or gst-launch-1.0 (gstreamer1.0-tools) is missing");
            return;
        }
        Counter counter;
        VK_HANDLE event = VkCreateEvent(1, 0);
        KAMBRI_SESSION s = KAMBRI_Connect(event, true, server.url().c_str(), "", "", false);
        if (s == nullptr) {
            VkCloseHandle(event);
            state.SkipWithError("the kit could not connect");
            return;
        }
        KAMBRI_StartStream(s, &OnFrame, reinterpret_cast<uintptr_t>(&counter));
        SideBySide sides([&counter] { return counter.pictures.load(); }, {ffmpeg.get(), gst.get()});
        const bool measured = sides.Measure(3s, 40s, why);
        KAMBRI_Disconnect(s);
        VkCloseHandle(event);
        if (!measured) {
            state.SkipWithError(why.c_str());
            return;
        }
        sides.Report(state);
    }
}

BENCHMARK(BM_Rtsp1080pCpuPerFrame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
