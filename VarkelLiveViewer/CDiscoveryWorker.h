// One discovery round on a thread of its own: the kit's discovery exports
// run there, and each camera found is handed on by value. The worker touches
// no window; `deliver` must hand the camera to the GUI thread itself.
#pragma once

#include "DiscoveredCamera.h"

#include <atomic>
#include <functional>
#include <thread>

namespace viewer {

class CDiscoveryWorker {
public:
    using Deliver = std::function<void(DiscoveredCamera)>;

    CDiscoveryWorker() = default;
    ~CDiscoveryWorker();   // waits for a round that still runs
    CDiscoveryWorker(const CDiscoveryWorker&) = delete;
    CDiscoveryWorker& operator=(const CDiscoveryWorker&) = delete;

    // Starts a round (after any earlier one has ended); false when the
    // thread cannot be made.
    bool Start(Deliver deliver);
    // Waits for the round to end.
    void Wait();
    // True from Start until the round has ended.
    bool Running() const { return thread_.joinable() && !ended_.load(std::memory_order_acquire); }
    bool Started() const { return thread_.joinable(); }

    // The discovery time-out the viewer asks for (the kit raises it to its
    // minimum per adapter).
    static constexpr uint32_t kTimeoutMs = 100;

private:
    static void DiscoverCameras(const Deliver& deliver);

    std::thread thread_;
    std::atomic<bool> ended_{false};
};

} // namespace viewer
