// SIP talk call set-up on loopback against SIPp answering at once: the time
// from StartTalking to the first RTP packet of the call at the camera's audio
// port (median and 99th percentile over 50 calls; the set-up includes the
// session's fixed 100 ms pause before the INVITE), and the CPU time the SIP
// event thread spends per call, from the INVITE to the BYE's answer.
#include "CAudioTalk.h"
#include "NullSource.h"
#include "PacedSource.h"
#include "RtpReceiver.h"
#include "SipPeers.h"
#include "VarkelCtrl.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 50;

CAudioCapture::Microphone PacedSilence()
{
    return [](varkel::audio::PcmFormat format, size_t block) -> std::unique_ptr<varkel::audio::AudioSource> {
        return std::make_unique<varkel::audio::PacedSource>(std::make_unique<varkel::audio::NullSource>(), format,
                                                            block);
    };
}

// The arrival of the call's first packet (timestamp 0) after `since`.
bool FirstPacketAfter(varkel::test::RtpReceiver& receiver, Clock::time_point since, Clock::time_point* arrival)
{
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end) {
        for (const auto& p : receiver.Packets()) {
            if (p.arrival >= since && p.bytes.size() >= 12 && p.payloadType() == 0 && p.timestamp() == 0) {
                *arrival = p.arrival;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void BM_SipCallSetUpToFirstRtp(benchmark::State& state)
{
    void* camera = VARKEL_CreateCameraHandle("127.0.0.1", 80, "", "");
    for (auto _ : state) {
        varkel::test::RtpReceiver receiver;
        varkel::siptest::SippCamera sipp("answer_at_once.xml", {{"rtpport", std::to_string(receiver.port())}},
                                         kCalls);
        std::vector<double> setUpMs;
        double cpuUs = 0;
        for (int i = 0; i < kCalls; ++i) {
            CAudioTalk talk(PacedSilence());
            const auto start = Clock::now();
            if (talk.StartTalking(camera, "127.0.0.1", CAudioTalk::kMethodSipRtp, sipp.port(), 0, 0, nullptr,
                                  nullptr) != 0) {
                state.SkipWithError(("call failed: " + sipp.Log()).c_str());
                break;
            }
            Clock::time_point arrival;
            if (!FirstPacketAfter(receiver, start, &arrival)) {
                state.SkipWithError("no RTP");
                break;
            }
            setUpMs.push_back(std::chrono::duration<double, std::milli>(arrival - start).count());
            talk.StopTalking();
            cpuUs += static_cast<double>(talk.SipThreadCpuNs()) / 1000.0;
        }
        if (setUpMs.size() == static_cast<size_t>(kCalls)) {
            state.counters["setup_median_ms"] = Percentile(setUpMs, 0.5);
            state.counters["setup_p99_ms"] = Percentile(setUpMs, 0.99);
            state.counters["sip_thread_cpu_us_per_call"] = cpuUs / kCalls;
        }
        sipp.Finish();
    }
    VARKEL_DestroyCameraHandle(camera);
}

} // namespace

BENCHMARK(BM_SipCallSetUpToFirstRtp)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
