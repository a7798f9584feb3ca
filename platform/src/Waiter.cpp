#include "Waiter.h"

namespace varkel {

uint64_t Waiter::Epoch()
{
    std::lock_guard lock(mutex_);
    return epoch_;
}

void Waiter::Poke()
{
    // Notified under the lock: once the waiter sees the new epoch it may be
    // gone, so the poker must be done with it by then.
    std::lock_guard lock(mutex_);
    ++epoch_;
    cv_.notify_all();
}

bool Waiter::WaitPast(uint64_t seen, const WaitLimit& limit)
{
    std::unique_lock lock(mutex_);
    return WaitUntil(cv_, lock, limit, [&] { return epoch_ != seen; });
}

} // namespace varkel
