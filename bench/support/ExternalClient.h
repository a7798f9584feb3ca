// A client program (ffmpeg, gst-launch-1.0) playing a stream beside the kit.
// It prints its picture count at short intervals; at each report the
// program's CPU time is read, so that the count and the time belong together.
#pragma once

#include "ChildProcess.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varkel::bench {

// Pictures so far and CPU seconds so far, read together.
struct CpuSample {
    int64_t pictures = 0;
    double cpu = 0;
};

class ExternalClient {
public:
    // `name` labels the client's counters. countKey precedes the count in a
    // line; a line holding reportKey closes a report (it may be the count's
    // own line). Throws std::runtime_error when the program cannot start.
    ExternalClient(std::string name, const std::vector<std::string>& argv, std::string countKey,
                   std::string reportKey);

    // These two return nullptr when the program cannot be started.
    // ffmpeg reading `url` over RTSP/TCP, then `output` (its output options
    // and file), reporting its count four times a second.
    static std::unique_ptr<ExternalClient> Ffmpeg(const std::string& url, const std::vector<std::string>& output);
    // gst-launch-1.0: rtspsrc over TCP ! rtph264depay ! `middle` (elements
    // and "!") ! a counting fake sink, reporting four times a second.
    static std::unique_ptr<ExternalClient> Gst(const std::string& url, const std::vector<std::string>& middle);

    // Reads what the client has printed, without waiting.
    void Drain();
    // The last report (0 pictures before the first; cpu -1 when the
    // program's threads could not be read).
    const CpuSample& Latest() const { return latest_; }
    const std::string& name() const { return name_; }

    // CPU seconds of every thread of a process from the scheduler's
    // nanosecond run times (the tick counts of /proc/<pid>/stat are too
    // coarse for a client that spends a few milliseconds a second); -1 when
    // unreadable.
    static double TaskCpuSeconds(pid_t pid);

private:
    static std::unique_ptr<ExternalClient> Start(std::string name, const std::vector<std::string>& argv,
                                                 std::string countKey, std::string reportKey);

    std::string name_;
    varkel::test::ChildProcess child_;
    std::string countKey_;
    std::string reportKey_;
    int64_t count_ = 0;
    CpuSample latest_;
};

} // namespace varkel::bench
