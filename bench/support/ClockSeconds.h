// A clock's reading in seconds. The benchmarks compare CPU time, not
// wall-clock time, on a machine that others share: CLOCK_PROCESS_CPUTIME_ID
// counts every thread of this process (frame and decoder threads too),
// CLOCK_THREAD_CPUTIME_ID the calling thread alone.
#pragma once

#include <time.h>

namespace varkel::bench {

inline double ClockSeconds(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace varkel::bench
