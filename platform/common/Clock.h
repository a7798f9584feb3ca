// Monotonic time in milliseconds (64-bit: no wrap-around) and deadlines.
#pragma once

#include <chrono>
#include <cstdint>

namespace varkel {

inline int64_t MonotonicMs() noexcept
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A deadline timeoutMs from now; a negative time-out never expires.
class Deadline {
public:
    explicit Deadline(int64_t timeoutMs) noexcept
        : end_(timeoutMs < 0 ? -1 : MonotonicMs() + timeoutMs) {}
    bool Infinite() const noexcept { return end_ < 0; }
    bool Expired() const noexcept { return end_ >= 0 && MonotonicMs() >= end_; }
    // Milliseconds left for poll(): -1 when infinite, 0 when expired.
    int RemainingMs() const noexcept
    {
        if (end_ < 0)
            return -1;
        const int64_t left = end_ - MonotonicMs();
        if (left <= 0)
            return 0;
        return left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
    }

private:
    int64_t end_;
};

} // namespace varkel
