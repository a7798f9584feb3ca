// Reading a document with Dorvel against parsing the same text with bare
// TinyXML. Dorvel adds its size and nesting guard, the walk over the tree and
// the copy into the record; that should stay under 1.3 times the bare parse.
// Counting and reading every item of a 4,000-file and of a 50,000-file list,
// one call per item, should stay within 3 times one bare parse of the list,
// and so should reading a 20,000-file list in any order.
// After the runs, the ratio of each pair is printed.
#include <benchmark/benchmark.h>

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "Dorvel.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& DeviceInfo() {
    static const std::string text = ReadFile(std::string(DORVEL_TEST_DATA) + "/corpus/DeviceInfo/full.xml");
    return text;
}

// A DeviceStatus whose sensor lists hold 16 items each: every item is read
// into the record.
const std::string& DeviceStatus16() {
    static const std::string text = [] {
        std::string body;
        const char* lists[][3] = {{"TemperatureList", "Temperature", "<tempSensorDescription>Board %d</tempSensorDescription><temperature>4%d.5</temperature>"},
                                  {"FanList", "Fan", "<fanDescription>Fan %d</fanDescription><speed>2%d00</speed>"},
                                  {"CPUList", "CPU", "<cpuDescription>Core %d</cpuDescription><cpuUtilization>%d</cpuUtilization>"}};
        for (const auto& list : lists) {
            body += std::string("  <") + list[0] + ">\n";
            for (int i = 0; i < 16; ++i) {
                char item[256];
                std::snprintf(item, sizeof item, list[2], i, i % 10);
                body += std::string("    <") + list[1] + ">" + item + "</" + list[1] + ">\n";
            }
            body += std::string("  </") + list[0] + ">\n";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceStatus version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
               "  <currentDeviceTime>2024-03-01T10:15:42+08:00</currentDeviceTime>\n  <deviceUpTime>1209600</deviceUpTime>\n" +
               body + "  <openFileHandles>212</openFileHandles>\n</DeviceStatus>\n";
    }();
    return text;
}

// A UserList of 16 users, counted.
const std::string& UserList16() {
    static const std::string text = [] {
        std::string body;
        for (int i = 1; i <= 16; ++i) {
            body += "  <User version=\"1.0\" xmlns=\"urn:psialliance-org\">\n    <id>" + std::to_string(i) +
                    "</id>\n    <userName>user" + std::to_string(i) +
                    "</userName>\n    <ProtocolList><Protocol><protocolID>HTTP</protocolID></Protocol></ProtocolList>\n"
                    "  </User>\n";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" +
               body + "</UserList>\n";
    }();
    return text;
}

// A storage list of `files` recordings as a camera sends it: 4,000 are about
// a megabyte, 50,000 some 12.7 MB.
std::string FileList(int files) {
    std::string body;
    for (int i = 0; i < files; ++i) {
        char item[512];
        std::snprintf(item, sizeof item,
                      "  <StorageFile version=\"1.0\" xmlns=\"urn:psialliance-org\">\n    <id>%d</id>\n"
                      "    <fileName>/mnt/sd/record/20240301/101542_%05d.mp4</fileName>\n"
                      "    <fileTimeStamp>2024-03-01T10:15:42+08:00</fileTimeStamp>\n"
                      "    <fileSize>10485760</fileSize>\n  </StorageFile>\n",
                      i + 1, i);
        body += item;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StorageFileList version=\"1.0\" "
           "xmlns=\"urn:psialliance-org\">\n" + body + "</StorageFileList>\n";
}

const std::string& FileList4000() {
    static const std::string text = FileList(4000);
    return text;
}

const std::string& FileList50000() {
    static const std::string text = FileList(50000);
    return text;
}

const std::string& FileList20000() {
    static const std::string text = FileList(20000);
    return text;
}

// Dorvel keeps an index of the last list a thread was handed and reuses it
// for the same text. Each round here stands for a fresh reply, so the rounds
// take in turn two texts that differ in one trailing blank: every round parses.
class Alternating {
public:
    explicit Alternating(const std::string& text) : texts_{text, text + " "} {}
    const char* Next() { return texts_[next_ ^= 1].c_str(); }

private:
    std::array<std::string, 2> texts_;
    int next_ = 0;
};

void BareTinyXml(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}

void Dorvel_DeviceInfo(benchmark::State& state) {
    _DVL_DEVICE_INFO info;
    Alternating texts(DeviceInfo());
    for (auto _ : state) {
        if (DVL_ParseDeviceInfoWithBuffer(texts.Next(), 0, &info) != DVL_OK) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(info);
    }
}

void Dorvel_DeviceStatus16(benchmark::State& state) {
    _DVL_DEVICE_STATUS status;
    Alternating texts(DeviceStatus16());
    for (auto _ : state) {
        if (DVL_ParseDeviceStatus(texts.Next(), 0, &status) != DVL_OK || status.cpuCount != 16) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(status);
    }
}

void Dorvel_UserList16(benchmark::State& state) {
    uint32_t count = 0;
    Alternating texts(UserList16());
    for (auto _ : state) {
        if (DVL_GetNumUsers(texts.Next(), &count) != DVL_OK || count != 16) state.SkipWithError("count failed");
        benchmark::DoNotOptimize(count);
    }
}

// Counting and reading every item of a list, one call per item, as the
// kit's storage count does.
void ReadWholeFileList(benchmark::State& state, const std::string& list, uint32_t files) {
    Alternating texts(list);
    for (auto _ : state) {
        const char* text = texts.Next();
        uint32_t count = 0;
        if (DVL_GetNumStorageFileList(text, &count) != DVL_OK || count != files) state.SkipWithError("count failed");
        _DVL_STORAGE_FILE file;
        for (uint32_t i = 0; i < count; ++i) {
            if (DVL_ParseStorageFileList(text, i, &file) != DVL_OK) state.SkipWithError("item failed");
            benchmark::DoNotOptimize(file);
        }
    }
}

void Dorvel_FileList4000(benchmark::State& state) { ReadWholeFileList(state, FileList4000(), 4000); }
void Dorvel_FileList50000(benchmark::State& state) { ReadWholeFileList(state, FileList50000(), 50000); }

// Counting a 20,000-file list (5 MB) and reading every item, one call per
// item, newest first (argument 1), oldest first (0) or in a shuffled order
// (2): each should stay within 3 times one bare parse of the list.
void Dorvel_FileList20000(benchmark::State& state) {
    constexpr uint32_t kFiles = 20000;
    std::vector<uint32_t> order(kFiles);
    for (uint32_t i = 0; i < kFiles; ++i) order[i] = state.range(0) == 1 ? kFiles - 1 - i : i;
    if (state.range(0) == 2) std::shuffle(order.begin(), order.end(), std::mt19937(20000));
    Alternating texts(FileList20000());
    for (auto _ : state) {
        const char* text = texts.Next();
        uint32_t count = 0;
        if (DVL_GetNumStorageFileList(text, &count) != DVL_OK || count != kFiles) state.SkipWithError("count failed");
        _DVL_STORAGE_FILE file;
        for (const uint32_t i : order) {
            if (DVL_ParseStorageFileList(text, i, &file) != DVL_OK) state.SkipWithError("item failed");
            benchmark::DoNotOptimize(file);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "forward" : state.range(0) == 1 ? "backward" : "shuffled");
}

// Resident memory of the process in bytes.
double ResidentBytes() {
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long size = 0;
        if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2) pages = 0;
        std::fclose(statm);
    }
    return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The most memory the process held since the last ResetPeak, in bytes (0
// where the kernel does not say).
double PeakResidentBytes() {
    double peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kib = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) peak = static_cast<double>(kib) * 1024.0;
        }
        std::fclose(status);
    }
    return peak;
}

void ResetPeak() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// Heap memory in use by the process, in bytes.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// A list of empty items, as a hostile camera may send one.
std::string EmptyItems(size_t markup) {
    std::string text = "<UserList>";
    for (size_t i = 2; i < markup; ++i) text += "<X/>";
    return text + "</UserList>";
}

// What a list walk holds at its peak (rss_peak) and leaves resident once it
// has returned (rss_after), bytes over the level before the first call, for
// three lists: 16 MiB of empty items (refused before any tree is grown), a
// list at the markup bound and one of 65,536 markup (found one child at a
// time; only the index, here empty, stays with the thread). The walk is a
// count and a read of the first user, which these lists do not hold.
void Dorvel_HostileList(benchmark::State& state) {
    const size_t kind = static_cast<size_t>(state.range(0));
    const std::string text = kind == 0   ? EmptyItems(DVL_MAX_DOCUMENT_BYTES / 4 - 8)
                             : kind == 1 ? EmptyItems(DVL_MAX_DOCUMENT_MARKUP)
                                         : EmptyItems(DVL_MAX_KEPT_MARKUP);
    const int32_t expected = kind == 0 ? DVL_ERR_ROOT : DVL_OK;
    const int32_t expectedId = kind == 0 ? DVL_ERR_ROOT : DVL_ERR_MISSING;
    uint32_t count = 0;
    char id[32];
    DVL_GetNumUsers("<UserList/>", &count);
    const double before = ResidentBytes();
    ResetPeak();
    double after = 0;
    for (auto _ : state) {
        if (DVL_GetNumUsers(text.c_str(), &count) != expected ||
            DVL_GetIDUsers(text.c_str(), 0, id, sizeof id) != expectedId) {
            state.SkipWithError("unexpected result");
        }
        after = ResidentBytes() - before;
    }
    state.counters["rss_after"] = after;
    state.counters["rss_peak"] = PeakResidentBytes() - before;
    DVL_GetNumUsers("<UserList/>", &count);
}

// One count of a list of 1,040,000 empty elements that are no recordings
// (4.16 MB, count 0), as a hostile camera may send, on each of the
// benchmark's threads: the memory the process holds over its level before,
// at its peak (rss_peak) and once the calls have returned (rss_after, the
// threads still running), and the heap still in use then (heap_after).
void Dorvel_CountEmptyElements(benchmark::State& state) {
    static const std::string text = [] {
        std::string list = "<StorageFileList>";
        for (int i = 0; i < 1040000; ++i) list += "<X/>";
        return list + "</StorageFileList>";
    }();
    uint32_t count = 0;
    static double before = 0;
    static double heapBefore = 0;
    if (state.thread_index() == 0) {
        DVL_GetNumStorageFileList("<StorageFileList/>", &count);
        before = ResidentBytes();
        heapBefore = HeapInUse();
        ResetPeak();
    }
    double after = 0;
    double heapAfter = 0;
    for (auto _ : state) {
        if (DVL_GetNumStorageFileList(text.c_str(), &count) != DVL_OK || count != 0) state.SkipWithError("count failed");
        after = ResidentBytes() - before;
        heapAfter = HeapInUse() - heapBefore;
    }
    if (state.thread_index() == 0) {
        state.counters["rss_after"] = after;
        state.counters["rss_peak"] = PeakResidentBytes() - before;
        state.counters["heap_after"] = heapAfter;
    }
    DVL_GetNumStorageFileList("<StorageFileList/>", &count);
}

void TinyXml_FileList4000(benchmark::State& state) { BareTinyXml(state, FileList4000()); }
void TinyXml_FileList20000(benchmark::State& state) { BareTinyXml(state, FileList20000()); }
void TinyXml_FileList50000(benchmark::State& state) { BareTinyXml(state, FileList50000()); }
void TinyXml_DeviceInfo(benchmark::State& state) { BareTinyXml(state, DeviceInfo()); }
void TinyXml_DeviceStatus16(benchmark::State& state) { BareTinyXml(state, DeviceStatus16()); }
void TinyXml_UserList16(benchmark::State& state) { BareTinyXml(state, UserList16()); }

BENCHMARK(TinyXml_DeviceInfo);
BENCHMARK(Dorvel_DeviceInfo);
BENCHMARK(TinyXml_DeviceStatus16);
BENCHMARK(Dorvel_DeviceStatus16);
BENCHMARK(TinyXml_UserList16);
BENCHMARK(Dorvel_UserList16);
BENCHMARK(TinyXml_FileList4000)->Unit(benchmark::kMillisecond);
BENCHMARK(Dorvel_FileList4000)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXml_FileList50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Dorvel_FileList50000)->Unit(benchmark::kMillisecond);
BENCHMARK(TinyXml_FileList20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Dorvel_FileList20000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Dorvel_CountEmptyElements)->Threads(1)->Threads(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Dorvel_HostileList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Prints the console report, then Dorvel's CPU time over the bare parse
// per document.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // CPU time: other work on the machine should not tilt the ratio. With
        // repetitions, the median run stands for the benchmark.
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((single || median) && run.iterations > 0) {
                const std::string& args = run.run_name.args;
                times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* document : {"DeviceInfo", "DeviceStatus16", "UserList16", "FileList4000", "FileList50000"}) {
            const auto dorvel = times_.find(std::string("Dorvel_") + document);
            const auto bare = times_.find(std::string("TinyXml_") + document);
            if (dorvel == times_.end() || bare == times_.end()) continue;
            std::printf("ratio %-15s Dorvel / bare TinyXML = %.3f\n", document, dorvel->second / bare->second);
        }
        const auto bare = times_.find("TinyXml_FileList20000");
        for (const char* order : {"0", "1", "2"}) {
            const auto dorvel = times_.find(std::string("Dorvel_FileList20000/") + order);
            if (dorvel == times_.end() || bare == times_.end()) continue;
            std::printf("ratio FileList20000/%s Dorvel / bare TinyXML = %.3f\n", order, dorvel->second / bare->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
