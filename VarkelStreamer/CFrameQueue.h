// A first-in first-out queue of stream frames under a lock of its own,
// bounded by dropping the oldest entry.
#pragma once

#include "StreamFrame.h"

#include <deque>
#include <mutex>

namespace varkel::streamer {

class CFrameQueue {
public:
    // overflowTrace: the trace line written for each dropped entry.
    explicit CFrameQueue(const char* overflowTrace) noexcept : overflowTrace_(overflowTrace) {}

    // Drops the oldest entry when more than kQueueBound wait, then appends.
    void Push(FramePtr frame);
    // Only the bound: drops the oldest entry when more than kQueueBound wait.
    void ApplyBound();
    // Appends without the bound (the caller applied it).
    void Append(FramePtr frame);
    FramePtr Pop();
    size_t Count() const;
    void Clear();
    // Runs fn(std::deque<FramePtr>&) with the lock held; fn takes no other lock.
    template <typename Fn>
    auto WithLock(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(mu_);
        return fn(queue_);
    }

private:
    void DropOldestLocked();

    const char* overflowTrace_;
    mutable std::mutex mu_;
    std::deque<FramePtr> queue_;
};

} // namespace varkel::streamer
