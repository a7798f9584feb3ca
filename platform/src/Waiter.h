// A thread's wake-up point while it waits for several things at once (events,
// a window's reply). Anything that may satisfy the wait pokes it; the waiter
// takes the epoch before it checks, so a poke between the check and the sleep
// is never lost.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "WaitLimit.h"

namespace varkel {

class Waiter {
public:
    Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    uint64_t Epoch();
    void Poke();
    // Sleeps until poked after `seen` was taken; false when the limit passed.
    bool WaitPast(uint64_t seen, const WaitLimit& limit);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    uint64_t epoch_ = 0;
};

} // namespace varkel
