// CPU time per picture of one 1080p H.264 stream over RTSP/TCP, three
// clients at once against one GStreamer RTSP server: the kit's client (first
// Kambri's frame callback alone, then, as a second figure of the same run,
// the streaming library's raw path: STREAM_ handle, its two queues, the frame
// thread and its callback, on top of Kambri), ffmpeg's demuxer ("-rtsp_transport tcp -c copy -f null") and GStreamer's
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
#include "VarkelStreamer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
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

// A raw entry of the streaming library: one NAL unit, a start code in front.
int32_t OnStreamFrame(uintptr_t user, ST_VARKEL_FRAME_INFO* frame)
{
    auto* c = reinterpret_cast<Counter*>(user);
    if (frame->data == nullptr || frame->isAudio != 0 || frame->dataSize < 5)
        return 0;
    const uint8_t* d = frame->data;
    const size_t at = d[2] == 1 ? 3 : 4;
    const int nalType = d[at] & 0x1F;
    if (nalType == 1 || nalType == 5)
        ++c->pictures;
    return 0;
}

// Starts the kit's side counting into `counter`; returns what stops it, or
// an empty function with the reason in `why`.
using KitStart = std::function<std::function<void()>(const std::string& url, Counter& counter, std::string& why)>;

// The kit, ffmpeg ("-c copy -f null") and GStreamer (rtspsrc ! rtph264depay
// into a fake sink) play the same mount of one server at once, each from the
// start of the file.
void MeasureBesideClients(benchmark::State& state, const KitStart& start)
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
        const std::function<void()> stop = start(server.url(), counter, why);
        if (!stop) {
            state.SkipWithError(why.c_str());
            return;
        }
        SideBySide sides([&counter] { return counter.pictures.load(); }, {ffmpeg.get(), gst.get()});
        const bool measured = sides.Measure(3s, 40s, why);
        stop();
        if (!measured) {
            state.SkipWithError(why.c_str());
            return;
        }
        sides.Report(state);
    }
}

void BM_Rtsp1080pCpuPerFrame(benchmark::State& state)
{
    MeasureBesideClients(state, [](const std::string& url, Counter& counter, std::string& why) {
        VK_HANDLE event = VkCreateEvent(1, 0);
        KAMBRI_SESSION s = KAMBRI_Connect(event, true, url.c_str(), "", "", false);
        if (s == nullptr) {
            VkCloseHandle(event);
            why = "the kit could not connect";
            return std::function<void()>();
        }
        KAMBRI_StartStream(s, &OnFrame, reinterpret_cast<uintptr_t>(&counter));
        return std::function<void()>([s, event] {
            KAMBRI_Disconnect(s);
            VkCloseHandle(event);
        });
    });
}

// The same through the streaming library's raw path, as its users get it.
void BM_StreamRaw1080pCpuPerFrame(benchmark::State& state)
{
    STREAM_InitStreaming();
    MeasureBesideClients(state, [](const std::string& url, Counter& counter, std::string& why) {
        void* stream = STREAM_CreateStreamingHandleEx(reinterpret_cast<uintptr_t>(&counter), &OnStreamFrame,
                                                      url.c_str(), "", "", STREAM_METHOD_RTSP_TCP,
                                                      STREAM_OUTPUT_RAW, 0, 0, 0);
        if (stream == nullptr || STREAM_StartStreaming(stream) != STREAM_OK) {
            if (stream != nullptr)
                STREAM_DestroyStreamingHandle(stream);
            why = "the streaming library could not start the stream";
            return std::function<void()>();
        }
        return std::function<void()>([stream] { STREAM_DestroyStreamingHandle(stream); });
    });
    STREAM_UninitStreaming();
}

BENCHMARK(BM_Rtsp1080pCpuPerFrame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StreamRaw1080pCpuPerFrame)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
