/*
 * Runs a player as a child process and turns the text it prints into CPU samples. The two
 * factories each build a command line and the marker strings that fit that program's output, then
 * hand them to Start. After that the caller drives everything: Drain parses the waiting lines, and
 * Latest returns the last pair it made. CPU time is read when a report line is parsed, not when it
 * was printed, so Drain must run often for the two numbers to match.
 */
#include "ExternalClient.h"

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace varkel::bench {

using namespace std::chrono_literals;

ExternalClient::ExternalClient(std::string name, const std::vector<std::string>& argv, std::string countKey,
                               std::string reportKey)
    : name_(std::move(name)), child_(argv), countKey_(std::move(countKey)), reportKey_(std::move(reportKey))
{
}

std::unique_ptr<ExternalClient> ExternalClient::Ffmpeg(const std::string& url, const std::vector<std::string>& output)
{
    std::vector<std::string> argv = {VARKEL_BENCH_FFMPEG, "-nostdin", "-loglevel", "error", "-nostats", "-stats_period",
                                     "0.25", "-progress", "pipe:1", "-rtsp_transport", "tcp", "-i", url};
    argv.insert(argv.end(), output.begin(), output.end());
    // A progress block spans several lines, with the count on one and progress= on the last, hence
    // two different keys.
    return Start("ffmpeg", argv, "frame=", "progress=");
}

std::unique_ptr<ExternalClient> ExternalClient::Gst(const std::string& url, const std::vector<std::string>& middle)
{
    std::vector<std::string> argv = {VARKEL_BENCH_GST_LAUNCH, "-v", "rtspsrc", "location=" + url, "protocols=tcp", "!",
                                     "rtph264depay", "!"};
    argv.insert(argv.end(), middle.begin(), middle.end());
    argv.insert(argv.end(), {"fpsdisplaysink", "video-sink=fakesink", "text-overlay=false", "sync=false",
                             "fps-update-interval=250", "signal-fps-measurements=false"});
    // Here one line carries the count and ends the report, so both keys are the same.
    return Start("gst", argv, "last-message = rendered: ", "last-message = rendered: ");
}

std::unique_ptr<ExternalClient> ExternalClient::Start(std::string name, const std::vector<std::string>& argv,
                                                      std::string countKey, std::string reportKey)
{
    try {
        return std::make_unique<ExternalClient>(std::move(name), argv, std::move(countKey), std::move(reportKey));
    } catch (const std::runtime_error&) {
        // Only a runtime_error becomes nullptr; other exceptions reach the caller.
        return nullptr;
    }
}

void ExternalClient::Drain()
{
    // 1 ms: a read with no time left does not look at the pipe at all.
    while (auto line = child_.ReadLine(1ms)) {
        const size_t at = line->find(countKey_);
        // The count must be taken before the report check, because a gst line does both:
        // "rendered: 120, dropped: 0" gives 120, as atoll stops at the comma.
        if (at != std::string::npos)
            count_ = std::atoll(line->c_str() + at + countKey_.size());
        if (line->find(reportKey_) != std::string::npos)
            latest_ = CpuSample{count_, TaskCpuSeconds(child_.pid())};
    }
}

double ExternalClient::TaskCpuSeconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr)
        return -1;
    uint64_t ns = 0;
    bool read = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
        uint64_t run = 0;
        // A thread can end between the listing and this read; it is then skipped and the others
        // still count.
        if (stat >> run) {
            ns += run;
            read = true;
        }
    }
    ::closedir(dir);
    // The flag tells a process with no run time yet (0) from one that could not be read (-1).
    return read ? static_cast<double>(ns) / 1e9 : -1;
}

} // namespace varkel::bench
