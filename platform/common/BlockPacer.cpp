/*
 * Turns a periodic timerfd into ticks that can be waited for together with a wake descriptor. The
 * timer is armed by the first Wait, not by the constructor, so time spent on setup costs no ticks.
 */
#include "BlockPacer.h"

#include <poll.h>
#include <sys/timerfd.h>

#include <cerrno>

namespace varkel::audio {

// A period of zero or less becomes 1 ns, because a zero interval would make the timer fire only
// once.
BlockPacer::BlockPacer(int64_t periodNs)
    : timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)), periodNs_(periodNs > 0 ? periodNs : 1)
{
}

BlockPacer::Tick BlockPacer::Wait(int wakeFd) noexcept
{
    if (!timer_)
        return Tick::Failed;
    if (!armed_) {
        itimerspec spec{};
        // A zero value here would disarm the timer, so the smallest delay stands for "now".
        spec.it_value.tv_nsec = 1;   // the first tick at once
        // 1500000000 ns splits into 1 s and 500000000 ns, as tv_nsec must stay below one second.
        spec.it_interval.tv_sec = periodNs_ / 1000000000;
        spec.it_interval.tv_nsec = periodNs_ % 1000000000;
        if (::timerfd_settime(timer_.get(), 0, &spec, nullptr) != 0)
            return Tick::Failed;
        armed_ = true;
    }
    pollfd fds[2] = {{timer_.get(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    for (;;) {
        const int rc = ::poll(fds, count, -1);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return Tick::Failed;
        }
        if (count == 2 && (fds[1].revents & POLLIN))
            return Tick::Woken;
        if (fds[0].revents & POLLIN) {
            // The read returns the number of periods passed and resets it: after three missed
            // periods it yields 3, yet the caller gets one Due.
            uint64_t expirations = 0;
            if (::read(timer_.get(), &expirations, sizeof expirations) == sizeof expirations)
                return Tick::Due;
            if (errno != EAGAIN && errno != EINTR)
                return Tick::Failed;
        } else if (fds[0].revents & (POLLERR | POLLNVAL)) {
            return Tick::Failed;
        }
    }
}

} // namespace varkel::audio
