// Ticks at a fixed period on a timerfd, the first tick at once: the clock of
// every source that stands in for a device or plays a file in real time.
#pragma once

#include "Fd.h"

#include <cstdint>

namespace varkel::audio {

class BlockPacer {
public:
    enum class Tick { Due, Woken, Failed };

    explicit BlockPacer(int64_t periodNs);
    bool valid() const noexcept { return static_cast<bool>(timer_); }
    // Waits for the next tick (none when one is already due) or the wake fd.
    // Ticks missed while the caller was busy are not made up.
    Tick Wait(int wakeFd) noexcept;

private:
    Fd timer_;
    int64_t periodNs_;
    bool armed_ = false;
};

} // namespace varkel::audio
