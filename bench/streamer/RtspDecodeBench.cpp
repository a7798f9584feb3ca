// CPU time per picture of decoding one 1080p H.264 stream over RTSP/TCP to
// BGR24, three clients at once against one GStreamer RTSP server: the
// streaming engine (RTSP source, frame thread, FFmpeg decode and conversion
// to bottom-up BGR24, frame callback), ffmpeg ("-pix_fmt bgr24 -f null") and
// GStreamer (rtspsrc ! rtph264depay ! avdec_h264 ! videoconvert to BGR into a
// fake sink). Measured over one 40 s window once all three show pictures;
// every side with its decoder's default threads, all of them counted.
#include "ExternalClient.h"
#include "RtspBenchServer.h"
#include "SideBySide.h"
#include "VarkelStreamer.h"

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

// A decoded picture: a video type with a whole BGR24 picture behind it.
int32_t OnFrame(uintptr_t user, ST_VARKEL_FRAME_INFO* frame)
{
    auto* c = reinterpret_cast<Counter*>(user);
    if (frame->data != nullptr && frame->isAudio == 0 && frame->type >= STREAM_FRAME_MJPEG &&
        frame->type <= STREAM_FRAME_MPEG4_VOP && frame->width > 0 &&
        uint64_t{frame->dataSize} == uint64_t{frame->width} * frame->height * 3)
        ++c->pictures;
    return 0;
}

void BM_Rtsp1080pDecodeBgrCpuPerPicture(benchmark::State& state)
{
    RtspBenchServer server;
    std::string why;
    if (!server.Start(60, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    STREAM_InitStreaming();
    for (auto _ : state) {
        const auto ffmpeg = ExternalClient::Ffmpeg(server.url(), {"-pix_fmt", "bgr24", "-f", "null", "-"});
        const auto gst =
            ExternalClient::Gst(server.url(), {"avdec_h264", "!", "videoconvert", "!", "video/x-raw,format=BGR", "!"});
        if (!ffmpeg || !gst) {
            state.SkipWithError("ffmpeg or gst-launch-1.0 (gstreamer1.0-tools) is missing");
            break;
        }
        Counter counter;
        void* stream = STREAM_CreateStreamingHandleEx(reinterpret_cast<uintptr_t>(&counter), &OnFrame,
                                                      server.url().c_str(), "", "", STREAM_METHOD_RTSP_TCP,
                                                      STREAM_OUTPUT_BGR24, 0, 0, 0);
        if (stream == nullptr || STREAM_StartStreaming(stream) != STREAM_OK) {
            if (stream != nullptr)
                STREAM_DestroyStreamingHandle(stream);
            state.SkipWithError("the engine could not start the stream");
            break;
        }
        SideBySide sides([&counter] { return counter.pictures.load(); }, {ffmpeg.get(), gst.get()});
        const bool measured = sides.Measure(3s, 40s, why);
        STREAM_DestroyStreamingHandle(stream);
        if (!measured) {
            state.SkipWithError(why.c_str());
            break;
        }
        sides.Report(state);
    }
    STREAM_UninitStreaming();
}

BENCHMARK(BM_Rtsp1080pDecodeBgrCpuPerPicture)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
