// The process CPU time of one simple read (VARKEL_GetDeviceInfo) against the
// simulated camera program on loopback: the kit's whole cost of an exchange
// (handle lookup, HTTP over a fresh connection, parsing), threads included,
// without the camera's own work, which runs in another process.
#include "ChildProcess.h"
#include "ClockSeconds.h"
#include "VarkelCtrl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using varkel::bench::ClockSeconds;
using varkel::test::ChildProcess;

// The camera program's port, read from its "listening on" line.
std::optional<int32_t> StartCamera(std::unique_ptr<ChildProcess>& camera)
{
    camera = std::make_unique<ChildProcess>(std::vector<std::string>{VARKEL_SIMCAM_PROGRAM});
    constexpr std::string_view kListening = "listening on 127.0.0.1:";
    while (const auto line = camera->ReadLine(std::chrono::seconds(20))) {
        if (line->rfind(kListening, 0) != 0)
            continue;
        int32_t port = 0;
        const char* first = line->data() + kListening.size();
        const char* last = line->data() + line->size();
        if (std::from_chars(first, last, port).ec == std::errc() && port > 0)
            return port;
        break;
    }
    return std::nullopt;
}

void BM_DeviceInfoReadCpu(benchmark::State& state)
{
    std::unique_ptr<ChildProcess> camera;
    const std::optional<int32_t> port = StartCamera(camera);
    if (!port) {
        state.SkipWithError("varkel-simcam did not start");
        return;
    }
    void* handle = VARKEL_CreateCameraHandle("127.0.0.1", *port, "", "");
    if (handle == nullptr) {
        state.SkipWithError("no camera handle");
        return;
    }
    int64_t reads = 0;
    int64_t failed = 0;
    double cpu = 0;
    for (auto _ : state) {
        ST_VARKEL_DEVICE_INFO info{};
        const double before = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const VARKEL_RESULT result = VARKEL_GetDeviceInfo(handle, &info);
        cpu += ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - before;
        ++reads;
        if (result != VARKEL_SUCCESS)
            ++failed;
    }
    VARKEL_DestroyCameraHandle(handle);
    if (failed != 0)
        state.SkipWithError("a read failed");
    state.counters["cpu_us_per_read"] = reads == 0 ? 0 : cpu * 1e6 / static_cast<double>(reads);
}
BENCHMARK(BM_DeviceInfoReadCpu)->Iterations(3000)->Repetitions(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
