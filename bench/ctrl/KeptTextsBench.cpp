// The memory a camera handle keeps after counting a camera's syslog server
// list: 10,000 and 65,000 servers, each with four texts as long as the kit
// keeps one (4 KiB: host name, address, facility, severity) or with short
// texts, which the kit keeps none of. Measured by the allocator as what the
// handle gives back when it is destroyed, so it counts everything the
// handle holds (records, cache, texts) and needs nothing of the kit but its
// exports. The simulated camera serves from this process but sits idle
// while the handle is destroyed.
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using varkel::test::SimCamera;

const std::string kInterface = "/PSIA/System/Network/interfaces/1";

// Heap bytes in use, small blocks and mapped ones together.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A text of size bytes naming what it is and whose; a short one is its
// first letter and the id, which fits every field.
std::string Text(const char* what, const std::string& id, size_t size)
{
    std::string text = std::string(what) + "-" + id + "-";
    if (size < text.size())
        return what[0] + id;
    text.resize(size, 'x');
    return text;
}

void Serve(SimCamera& cam, int servers, size_t textBytes)
{
    cam.Store("/PSIA/System/Network/interfaces",
              "<NetworkInterfaceList><NetworkInterface><id>1</id></NetworkInterface></NetworkInterfaceList>");
    cam.Store(kInterface + "/syslog", "<Syslog><enabled>true</enabled></Syslog>");
    std::string list = "<SyslogServerList>";
    for (int id = 1; id <= servers; ++id)
        list += "<SyslogServer><id>" + std::to_string(id) + "</id></SyslogServer>";
    cam.Store(kInterface + "/syslog/servers", list + "</SyslogServerList>");
    cam.MakeItems(kInterface + "/syslog/servers", [textBytes](const std::string& id) -> std::optional<std::string> {
        std::string server = "<SyslogServer><id>" + id + "</id><addressingFormatType>hostname</addressingFormatType>";
        for (const char* element : {"hostName", "ipAddress", "facilityType", "severity"})
            server += std::string("<") + element + ">" + Text(element, id, textBytes) + "</" + element + ">";
        return server + "<portNo>514</portNo></SyslogServer>";
    });
}

// range(0): servers; range(1): bytes of each of their four texts (8: short).
void BM_KeptPerHandle(benchmark::State& state)
{
    const auto servers = static_cast<int>(state.range(0));
    const auto textBytes = static_cast<size_t>(state.range(1));
    SimCamera cam;
    Serve(cam, servers, textBytes);
    double kept = 0;
    for (auto _ : state) {
        void* handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "", "");
        if (handle == nullptr) {
            state.SkipWithError("no camera handle");
            return;
        }
        const int32_t counted = VARKEL_GetNetworkSyslogServerCount(handle, 1);
        state.PauseTiming();
        const size_t held = HeapInUse();
        VARKEL_DestroyCameraHandle(handle);
        kept = static_cast<double>(held) - static_cast<double>(HeapInUse());
        cam.ClearRequests();
        state.ResumeTiming();
        if (counted != servers) {
            state.SkipWithError("the list was not read whole");
            return;
        }
    }
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["kept_bytes_per_server"] = kept / servers;
}
BENCHMARK(BM_KeptPerHandle)
    ->ArgNames({"servers", "text_bytes"})
    ->Args({10000, 8})
    ->Args({10000, 4096})
    ->Args({65000, 8})
    ->Args({65000, 4096})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
