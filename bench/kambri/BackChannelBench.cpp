// bench_kambri_talk: the audio back channel's cost and pacing on loopback.
// A session plays a PCMA back channel of the scripted RTSP server over TCP;
// measured are the process CPU time per second while the back channel is
// set up and idle and while a 10 s file is sent, and per packet the time it
// reached the server minus its due time (median, 99th percentile).
#include "CKambriSession.h"
#include "KambriTestSupport.h"
#include "ScriptedRtspServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kambri::test::ScriptedRtspServer;

const std::string kSdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=talk\r\nt=0 0\r\na=control:*\r\n"
                         "m=audio 0 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\na=control:audiobackchannel\r\n";

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Talk {
    Talk()
        : server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
              ScriptedRtspServer::Standard(s, r, kSdp);
          })
    {
        auto s = std::make_unique<CKambriSession>();
        if (s->Connect(events.handle(), true, server.Url("/audioTalk").c_str(), "", "", 0))
            session = s.release();
        ready = session != nullptr && KAMBRI_StartStream(session, nullptr, 0) && server.WaitFor("PLAY", 5s);
    }
    ~Talk() { KAMBRI_Disconnect(session); }
    ScriptedRtspServer server;
    kambri::test::EventCounter events;
    KAMBRI_SESSION session = nullptr;
    bool ready = false;
};

void BM_BackChannelIdleCpuPerSecond(benchmark::State& state)
{
    Talk talk;
    if (!talk.ready) {
        state.SkipWithError("no session");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double start = ProcessCpuMs();
        std::this_thread::sleep_for(2s);
        cpu = (ProcessCpuMs() - start) / 2.0;
    }
    state.counters["cpu_ms_per_s"] = cpu;
}
BENCHMARK(BM_BackChannelIdleCpuPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BackChannelTenSecondFile(benchmark::State& state)
{
    Talk talk;
    if (!talk.ready) {
        state.SkipWithError("no session");
        return;
    }
    std::string path = kambri::test::TempDir() + "/bench-talk.pcm";
    kambri::test::WriteFile(path, std::string(160000, '\x11'));   // 10 s at 8,000 Hz mono
    constexpr size_t kPackets = 500;
    std::vector<double> lateMs;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        const int64_t callUs = NowUs();
        if (!KAMBRI_AudioTalkOnvifFile(talk.session, path.data())) {
            state.SkipWithError("file not queued");
            return;
        }
        for (size_t n = 1; n <= kPackets; ++n) {
            if (!talk.server.WaitForInterleaved(0, n, 5s)) {
                state.SkipWithError("packets missing");
                return;
            }
            lateMs.push_back(double(NowUs() - (callUs + int64_t(n) * 20000)) / 1e3);
        }
        cpu = (ProcessCpuMs() - cpuStart) / (double(NowUs() - callUs) / 1e6);
    }
    std::sort(lateMs.begin(), lateMs.end());
    state.counters["cpu_ms_per_s"] = cpu;
    state.counters["late_ms_median"] = lateMs[lateMs.size() / 2];
    state.counters["late_ms_p99"] = lateMs[lateMs.size() * 99 / 100];
}
BENCHMARK(BM_BackChannelTenSecondFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
