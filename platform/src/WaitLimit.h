// Time limit of a blocking call on the monotonic clock; empty means no limit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "VarkelPlatform.h"

namespace varkel {

using WaitLimit = std::optional<std::chrono::steady_clock::time_point>;

inline WaitLimit WaitLimitFromTimeout(uint32_t timeoutMs)
{
    if (timeoutMs == VK_INFINITE)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Waits until pred holds or the limit passes; returns pred's last value.
template <class Pred>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
               const WaitLimit& limit, Pred pred)
{
    if (!limit) {
        cv.wait(lock, pred);
        return true;
    }
    return cv.wait_until(lock, *limit, pred);
}

} // namespace varkel
