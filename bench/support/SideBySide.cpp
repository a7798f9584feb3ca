/*
 * Takes cumulative picture and CPU counts for the kit and the client programs at both ends of one
 * window, then turns the differences into cost per picture. Measure drains the programs' reports
 * until each side has shown a picture, lets them settle and stores the samples. Report reads those
 * samples, so it needs a Measure that returned true before it; index i means the same program in
 * clients_, start_ and end_.
 */
#include "SideBySide.h"

#include "ClockSeconds.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace varkel::bench {

using namespace std::chrono_literals;

SideBySide::SideBySide(std::function<int64_t()> kitPictures, std::vector<ExternalClient*> clients)
    : kitPictures_(std::move(kitPictures)), clients_(std::move(clients))
{
}

// Call it on the thread that runs Measure, because CLOCK_THREAD_CPUTIME_ID subtracts the time of
// whichever thread calls.
CpuSample SideBySide::KitSample() const
{
    return CpuSample{kitPictures_(), ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - ClockSeconds(CLOCK_THREAD_CPUTIME_ID)};
}

void SideBySide::DrainFor(std::chrono::steady_clock::duration span, const std::function<bool()>& until)
{
    const auto stop = std::chrono::steady_clock::now() + span;
    // The condition is tested before each pass, so a wait whose condition already holds returns
    // without draining or sleeping.
    while (std::chrono::steady_clock::now() < stop && !until()) {
        for (ExternalClient* client : clients_)
            client->Drain();
        std::this_thread::sleep_for(20ms);
    }
}

bool SideBySide::Measure(std::chrono::seconds settle, std::chrono::seconds window, std::string& why)
{
    const auto allPlaying = [this] {
        return kitPictures_() > 0 &&
               std::all_of(clients_.begin(), clients_.end(), [](const ExternalClient* c) { return c->Latest().pictures > 0; });
    };
    DrainFor(30s, allPlaying);
    if (kitPictures_() == 0) {
        why = "the kit showed no picture";
        return false;
    }
    for (const ExternalClient* client : clients_) {
        if (client->Latest().pictures == 0) {
            why = client->name() + " showed no picture";
            return false;
        }
    }
    DrainFor(settle, [] { return false; });
    auto samples = [this] {
        std::vector<CpuSample> v;
        for (const ExternalClient* client : clients_)
            v.push_back(client->Latest());
        return v;
    };
    // Both ends sample the kit first and the programs second, so each side's two samples lie about
    // one window apart.
    kitStart_ = KitSample();
    start_ = samples();
    DrainFor(window, [] { return false; });
    kitEnd_ = KitSample();
    end_ = samples();
    for (size_t i = 0; i < clients_.size(); ++i) {
        // A negative CPU value marks a failed reading; a difference taken from it would look like
        // a real cost.
        if (start_[i].cpu < 0 || end_[i].cpu < 0) {
            why = "the CPU time of " + clients_[i]->name() + " is unreadable (/proc/<pid>/task/*/schedstat)";
            return false;
        }
    }
    return true;
}

void SideBySide::Report(benchmark::State& state) const
{
    auto perPicture = [&](const std::string& name, const CpuSample& start, const CpuSample& end) {
        const int64_t pictures = end.pictures - start.pictures;
        state.counters[name + "_pictures"] = static_cast<double>(pictures);
        // The -1 tells the caller that there is no cost, and it avoids a division by zero
        // pictures.
        if (pictures <= 0)
            return -1.0;
        // CPU seconds become microseconds per picture: 1.2 s over 600 pictures gives 2000.
        const double us = (end.cpu - start.cpu) * 1e6 / static_cast<double>(pictures);
        state.counters[name + "_cpu_us_per_picture"] = us;
        return us;
    };
    const double kit = perPicture("kit", kitStart_, kitEnd_);
    for (size_t i = 0; i < clients_.size(); ++i) {
        const double other = perPicture(clients_[i]->name(), start_[i], end_[i]);
        if (kit <= 0 || other <= 0) {
            state.SkipWithError("a side showed no picture in the window");
            return;
        }
        // With the kit at 1500 and a program at 2000 the ratio is 0.75; below 1 the kit is
        // cheaper.
        state.counters["kit_over_" + clients_[i]->name()] = kit / other;
    }
}

} // namespace varkel::bench
