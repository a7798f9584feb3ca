/*
 * Wraps an eventfd counter as a flag that poll can watch.
 */
#include "WakeFd.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cstdint>

namespace varkel {

WakeFd::WakeFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeFd::Signal() noexcept
{
    if (!fd_)
        return;
    const uint64_t one = 1;
    // Repeated signals add to the counter and stay one wake-up. A write refused by a full counter
    // loses nothing, since the fd is readable then.
    [[maybe_unused]] auto n = ::write(fd_.get(), &one, sizeof one);
}

void WakeFd::Clear() noexcept
{
    if (!fd_)
        return;
    uint64_t value = 0;
    // One read sets the counter to zero, however many signals came; being non-blocking, it returns
    // at once when none did.
    [[maybe_unused]] auto n = ::read(fd_.get(), &value, sizeof value);
}

bool WakeFd::IsSignalled() const noexcept
{
    if (!fd_)
        return false;
    pollfd p{fd_.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace varkel
