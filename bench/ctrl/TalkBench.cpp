// Talk audio: CPU time per second of audio sent and capture-to-peer latency.
//
// CPU: a generated 1 kHz tone at the device's pace (one 1,024-byte block per
// 32 ms stereo for raw TCP, per 64 ms mono for RTP) goes through a talk
// capture to a socat sink in a child process, so the process's CPU time is
// the talk's alone; divided by the seconds of audio sent. Yardstick: ffmpeg
// sending the same audio as PCMU RTP in real time ("-re"), its own CPU time
// per second of audio.
//
// Latency: each block is stamped when the source hands it out and again when
// its last byte reaches an in-process loopback peer; median and 99th
// percentile over the run.
#include "CAudioCapture.h"
#include "ChildProcess.h"
#include "GeneratedSource.h"
#include "PacedSource.h"
#include "RtpReceiver.h"
#include "TalkPeer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using varkel::test::ChildProcess;

constexpr int kAudioSeconds = 4;

double ProcessCpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The tone at the device's pace, at most `blocks` blocks; notes when each
// block was handed out.
class StampedTone final : public varkel::audio::AudioSource {
public:
    StampedTone(varkel::audio::PcmFormat format, size_t blockBytes, size_t blocks, std::vector<Clock::time_point>* stamps,
                std::mutex* mu)
        : paced_(std::make_unique<varkel::audio::GeneratedSource>(format, 1000.0, 8000), format, blockBytes),
          left_(blocks), stamps_(stamps), mu_(mu)
    {
    }
    varkel::audio::ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override
    {
        if (left_ == 0)
            return varkel::audio::ReadStatus::End;
        const auto status = paced_.Read(block, size, wakeFd);
        if (status == varkel::audio::ReadStatus::Block) {
            --left_;
            std::lock_guard<std::mutex> lock(*mu_);
            stamps_->push_back(Clock::now());
        }
        return status;
    }

private:
    varkel::audio::PacedSource paced_;
    size_t left_;
    std::vector<Clock::time_point>* stamps_;
    std::mutex* mu_;
};

struct Run {
    std::mutex mu;
    std::vector<Clock::time_point> captured;
    std::vector<Clock::time_point> arrived;

    CAudioCapture::Microphone Microphone(size_t blocks)
    {
        return [this, blocks](varkel::audio::PcmFormat format, size_t blockBytes) {
            return std::make_unique<StampedTone>(format, blockBytes, blocks, &captured, &mu);
        };
    }
};

size_t BlocksFor(int32_t mode, int seconds)
{
    const auto format = CAudioCapture::FormatOf(mode);
    return static_cast<size_t>(seconds) * format.BytesPerSecond() / CAudioCapture::kBlockBytes;
}

double AudioSeconds(int32_t mode, size_t blocks)
{
    return static_cast<double>(blocks * CAudioCapture::kBlockBytes) / CAudioCapture::FormatOf(mode).BytesPerSecond();
}

uint16_t FreeLoopbackPort(int type)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// Talk CPU per second of audio into a socat sink in a child process.
void CpuPerAudioSecond(benchmark::State& state, int32_t mode)
{
    const bool tcp = mode == CAudioCapture::kModeTcp;
    for (auto _ : state) {
        const uint16_t port = FreeLoopbackPort(tcp ? SOCK_STREAM : SOCK_DGRAM);
        const std::string address = tcp ? "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr"
                                         : "UDP-RECV:" + std::to_string(port) + ",bind=127.0.0.1";
        ChildProcess sink({TALK_SOCAT, "-u", address, "/dev/null"});
        std::this_thread::sleep_for(300ms);   // socat is listening
        Run run;
        const size_t blocks = BlocksFor(mode, kAudioSeconds);
        CAudioCapture capture(run.Microphone(blocks));
        const double before = ProcessCpuSeconds();
        if (capture.Start(nullptr, "127.0.0.1", port, mode, 0, nullptr, "") != 0) {
            state.SkipWithError("talk did not start (is socat installed?)");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(AudioSeconds(mode, blocks) * 1000) + 300));
        capture.Stop();
        const double cpu = ProcessCpuSeconds() - before;
        state.counters["audio_s"] = AudioSeconds(mode, blocks);
        state.counters["cpu_ms_per_audio_s"] = cpu * 1000 / AudioSeconds(mode, blocks);
        sink.Signal(SIGTERM);
        sink.Wait(5s);
    }
}

void BM_TalkTcpCpuPerAudioSecond(benchmark::State& state) { CpuPerAudioSecond(state, CAudioCapture::kModeTcp); }
void BM_TalkRtpCpuPerAudioSecond(benchmark::State& state) { CpuPerAudioSecond(state, CAudioCapture::kModeRtp); }

// ffmpeg sending the same tone (mono, s16le) as PCMU RTP in real time.
void BM_FfmpegPcmuRtpCpuPerAudioSecond(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t blocks = BlocksFor(CAudioCapture::kModeRtp, kAudioSeconds);
        varkel::audio::GeneratedSource tone({8000, 1}, 1000.0, 8000);
        std::string pcm(blocks * CAudioCapture::kBlockBytes, '\0');
        tone.Read(reinterpret_cast<uint8_t*>(pcm.data()), pcm.size(), -1);
        char path[] = "/tmp/varkel-talkbench-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0 || ::write(fd, pcm.data(), pcm.size()) != static_cast<ssize_t>(pcm.size())) {
            state.SkipWithError("cannot write the audio file");
            return;
        }
        ::close(fd);
        varkel::test::RtpReceiver receiver;
        const double before = ChildrenCpuSeconds();
        const auto result = ChildProcess::Run(
            {TALK_FFMPEG, "-nostdin", "-hide_banner", "-v", "error", "-re", "-f", "s16le", "-ar", "8000", "-ac", "1",
             "-i", path, "-c:a", "pcm_mulaw", "-f", "rtp", "rtp://127.0.0.1:" + std::to_string(receiver.port())},
            60s);
        const double cpu = ChildrenCpuSeconds() - before;
        ::unlink(path);
        if (result.exitCode != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.counters["audio_s"] = AudioSeconds(CAudioCapture::kModeRtp, blocks);
        state.counters["packets"] = static_cast<double>(receiver.Packets().size());
        state.counters["cpu_ms_per_audio_s"] = cpu * 1000 / AudioSeconds(CAudioCapture::kModeRtp, blocks);
    }
}

void Percentiles(benchmark::State& state, const Run& run)
{
    const size_t n = std::min(run.captured.size(), run.arrived.size());
    std::vector<double> ms;
    for (size_t i = 0; i < n; ++i)
        ms.push_back(std::chrono::duration<double, std::milli>(run.arrived[i] - run.captured[i]).count());
    if (ms.empty()) {
        state.SkipWithError("nothing arrived");
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["blocks"] = static_cast<double>(ms.size());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Capture to the last byte of each block at the loopback peer, raw TCP.
void BM_TalkTcpLatency(benchmark::State& state)
{
    for (auto _ : state) {
        Run run;
        varkel::test::TalkPeer peer;
        size_t bytes = 0;
        peer.OnBytes([&](size_t, const char*, size_t len) {
            const auto now = Clock::now();
            const size_t before = bytes / CAudioCapture::kBlockBytes;
            bytes += len;
            std::lock_guard<std::mutex> lock(run.mu);
            for (size_t b = before; b < bytes / CAudioCapture::kBlockBytes; ++b)
                run.arrived.push_back(now);
        });
        const size_t blocks = BlocksFor(CAudioCapture::kModeTcp, kAudioSeconds);
        CAudioCapture capture(run.Microphone(blocks));
        if (capture.Start(nullptr, "127.0.0.1", peer.port(), CAudioCapture::kModeTcp, 0, nullptr, "") != 0) {
            state.SkipWithError("talk did not start");
            return;
        }
        peer.WaitBytes(blocks * CAudioCapture::kBlockBytes, 0, std::chrono::seconds(kAudioSeconds + 5));
        capture.Stop();
        std::lock_guard<std::mutex> lock(run.mu);
        Percentiles(state, run);
    }
}

// Capture to the arrival of each block's packet, RTP.
void BM_TalkRtpLatency(benchmark::State& state)
{
    for (auto _ : state) {
        Run run;
        varkel::test::RtpReceiver receiver;
        const size_t blocks = BlocksFor(CAudioCapture::kModeRtp, kAudioSeconds);
        CAudioCapture capture(run.Microphone(blocks));
        if (capture.Start(nullptr, "127.0.0.1", receiver.port(), CAudioCapture::kModeRtp, 0, nullptr, "") != 0) {
            state.SkipWithError("talk did not start");
            return;
        }
        receiver.WaitPackets(blocks, std::chrono::seconds(kAudioSeconds + 5));
        capture.Stop();
        for (const auto& p : receiver.Packets()) {
            if (p.bytes.size() == 12 + CAudioCapture::kBlockBytes / 2)
                run.arrived.push_back(p.arrival);
        }
        std::lock_guard<std::mutex> lock(run.mu);
        Percentiles(state, run);
    }
}

BENCHMARK(BM_TalkTcpCpuPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalkRtpCpuPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegPcmuRtpCpuPerAudioSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalkTcpLatency)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TalkRtpLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
