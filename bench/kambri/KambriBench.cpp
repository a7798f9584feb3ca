// CPU time per frame of one 1080p H.264 stream over RTSP/TCP: Kambri's frame
// callback against ffmpeg's demuxer ("-rtsp_transport tcp -c copy -f null"),
// both on the same stream from GStreamer's RTSP server, in one run.
//
// The stream is made by ffmpeg at start-up (1920x1080, 30 fps, 60 s) and is
// played in real time, so each side runs for about a minute. ffmpeg's CPU
// time includes its start-up, connection and probing; an empty run (the
// same command, ending before the first frame is copied) measures those and
// is subtracted, so that both sides count the frames' cost alone. Needs
// /usr/bin/python3 with GStreamer's RTSP server and ffmpeg; skipped without.
#include "ChildProcess.h"
#include "Kambri.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <thread>

namespace {

using namespace std::chrono_literals;
using varkel::test::ChildProcess;

double CpuSeconds(int who)
{
    rusage u{};
    ::getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Counter {
    std::atomic<int64_t> pictures{0};
    std::atomic<int64_t> lastFrameMs{0};
};

bool OnFrame(KAMBRI_SESSION, uintptr_t user, uint32_t size, unsigned char* buffer)
{
    auto* c = reinterpret_cast<Counter*>(user);
    if (buffer != nullptr && size > sizeof(KAMBRI_FRAME_HEADER) + 4) {
        const int nalType = buffer[sizeof(KAMBRI_FRAME_HEADER) + 4] & 0x1F;
        if (nalType == 1 || nalType == 5)
            ++c->pictures;
    }
    c->lastFrameMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    return true;
}

class Fixture {
public:
    bool Start(std::string& why)
    {
        char tmpl[] = "/tmp/kambri-bench-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr) {
            why = "mkdtemp failed";
            return false;
        }
        dir_ = tmpl;
        media_ = dir_ + "/1080p.mkv";
        const auto made = ChildProcess::Run(
            {KAMBRI_FFMPEG, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=1920x1080:rate=30", "-frames:v", "1800", "-c:v", "libx264", "-preset", "veryfast",
             "-pix_fmt", "yuv420p", "-g", "30", "-b:v", "6M", "-x264-params", "repeat-headers=1", media_},
            600s);
        if (made.exitCode != 0) {
            why = "ffmpeg could not make the 1080p stream";
            return false;
        }
        try {
            server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
                "/usr/bin/python3", KAMBRI_RTSP_SERVER, "--mount",
                "/bench=filesrc location=" + media_ +
                    " ! matroskademux ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1"});
        } catch (...) {
            why = "the RTSP server did not start";
            return false;
        }
        for (int i = 0; i < 10; ++i) {
            const auto line = server_->ReadLine(5s);
            if (!line)
                break;
            if (line->rfind("READY ", 0) == 0) {
                url_ = "rtsp://127.0.0.1:" + std::string(line->c_str() + 6) + "/bench";
                return true;
            }
        }
        why = "GStreamer's RTSP server is missing (python3-gi, gir1.2-gst-rtsp-server-1.0)";
        return false;
    }
    ~Fixture()
    {
        server_.reset();
        if (!media_.empty())
            ::unlink(media_.c_str());
        if (!dir_.empty())
            ::rmdir(dir_.c_str());
    }
    const std::string& url() const { return url_; }

private:
    std::string dir_;
    std::string media_;
    std::string url_;
    std::unique_ptr<ChildProcess> server_;
};

// Plays the whole stream through Kambri; returns CPU seconds and pictures.
bool PlayWithKambri(const std::string& url, double& cpu, int64_t& pictures)
{
    Counter counter;
    VK_HANDLE event = VkCreateEvent(1, 0);
    KAMBRI_SESSION s = KAMBRI_Connect(event, true, url.c_str(), "", "", false);
    if (s == nullptr) {
        VkCloseHandle(event);
        return false;
    }
    const double before = CpuSeconds(RUSAGE_SELF);
    KAMBRI_StartStream(s, &OnFrame, reinterpret_cast<uintptr_t>(&counter));
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 120s) {
        std::this_thread::sleep_for(100ms);
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        if (counter.pictures > 0 && now - counter.lastFrameMs > 1500)
            break;   // the stream has ended
    }
    const double after = CpuSeconds(RUSAGE_SELF);
    KAMBRI_Disconnect(s);
    VkCloseHandle(event);
    cpu = after - before;
    pictures = counter.pictures;
    return pictures > 0;
}

// With `empty`, ffmpeg connects and probes the stream as it does for the
// real run, then stops before copying a frame.
bool PlayWithFfmpeg(const std::string& url, bool empty, double& cpu, int64_t& pictures)
{
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    std::vector<std::string> argv = {KAMBRI_FFMPEG, "-nostdin", "-loglevel", "error", "-nostats", "-progress",
                                     "pipe:1", "-rtsp_transport", "tcp", "-i", url, "-c", "copy"};
    if (empty)
        argv.insert(argv.end(), {"-frames:v", "0"});
    argv.insert(argv.end(), {"-f", "null", "-"});
    const auto result = ChildProcess::Run(argv, 150s);
    cpu = CpuSeconds(RUSAGE_CHILDREN) - before;
    pictures = 0;
    size_t at = 0;
    while ((at = result.out.find("frame=", at)) != std::string::npos) {
        pictures = std::atoll(result.out.c_str() + at + 6);
        at += 6;
    }
    return result.exitCode == 0 && (empty || pictures > 0);
}

void BM_Rtsp1080pCpuPerFrame(benchmark::State& state)
{
    Fixture fixture;
    std::string why;
    if (!fixture.Start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    double kambriCpu = 0;
    double ffmpegCpu = 0;
    double ffmpegEmptyCpu = 0;
    int64_t kambriPictures = 0;
    int64_t ffmpegPictures = 0;
    int64_t emptyPictures = 0;
    for (auto _ : state) {
        if (!PlayWithKambri(fixture.url(), kambriCpu, kambriPictures) ||
            !PlayWithFfmpeg(fixture.url(), false, ffmpegCpu, ffmpegPictures) ||
            !PlayWithFfmpeg(fixture.url(), true, ffmpegEmptyCpu, emptyPictures)) {
            state.SkipWithError("playback failed");
            return;
        }
    }
    const double kambriUs = kambriCpu * 1e6 / static_cast<double>(kambriPictures);
    const double ffmpegUs = ffmpegCpu * 1e6 / static_cast<double>(ffmpegPictures);
    const double ffmpegFramesUs = (ffmpegCpu - ffmpegEmptyCpu) * 1e6 / static_cast<double>(ffmpegPictures);
    state.counters["kambri_frames"] = static_cast<double>(kambriPictures);
    state.counters["ffmpeg_frames"] = static_cast<double>(ffmpegPictures);
    state.counters["kambri_cpu_us_per_frame"] = kambriUs;
    state.counters["ffmpeg_cpu_us_per_frame"] = ffmpegUs;
    state.counters["ffmpeg_empty_run_cpu_ms"] = ffmpegEmptyCpu * 1e3;
    state.counters["ffmpeg_frames_cpu_us_per_frame"] = ffmpegFramesUs;
    state.counters["kambri_over_ffmpeg"] = kambriUs / ffmpegFramesUs;
}

BENCHMARK(BM_Rtsp1080pCpuPerFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
