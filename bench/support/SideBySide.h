// The kit's client and client programs playing the same stream of one server
// at the same time, measured over one window: CPU time per picture for each
// and the kit's over each program's. A change in the machine's load then
// moves every side alike, so the ratios hold on a shared machine.
#pragma once

#include "ExternalClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varkel::bench {

class SideBySide {
public:
    // kitPictures: the kit's pictures so far (read from this thread while
    // the kit's own threads play).
    SideBySide(std::function<int64_t()> kitPictures, std::vector<ExternalClient*> clients);

    // Waits (up to 30 s) until every side shows pictures, lets them settle,
    // then measures one window. False with the reason in `why`.
    bool Measure(std::chrono::seconds settle, std::chrono::seconds window, std::string& why);

    // Counters <side>_pictures and <side>_cpu_us_per_picture for "kit" and
    // each program, and kit_over_<program>; an error when a side showed no
    // picture in the window.
    void Report(benchmark::State& state) const;

private:
    // The kit's side: the process's CPU time less this thread's, which only
    // reads the programs' reports; the rest is the kit's threads.
    CpuSample KitSample() const;
    void DrainFor(std::chrono::steady_clock::duration span, const std::function<bool()>& until);

    std::function<int64_t()> kitPictures_;
    std::vector<ExternalClient*> clients_;
    CpuSample kitStart_;
    CpuSample kitEnd_;
    std::vector<CpuSample> start_;
    std::vector<CpuSample> end_;
};

} // namespace varkel::bench
