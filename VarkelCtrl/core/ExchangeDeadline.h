// The limit of one HTTP exchange as a whole. The transport's receive time-out
// only bounds the silence between bytes, so a camera that trickles a byte
// now and then could hold a caller for ever; this sets the transport's abort
// flag, from a thread of its own, once the exchange's time is up.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class ExchangeDeadline {
public:
    explicit ExchangeDeadline(std::chrono::milliseconds limit);
    ~ExchangeDeadline();
    ExchangeDeadline(const ExchangeDeadline&) = delete;
    ExchangeDeadline& operator=(const ExchangeDeadline&) = delete;

    // The flag the transport polls; set once the limit has passed.
    const std::atomic<bool>* Flag() const noexcept { return &expired_; }
    bool Expired() const noexcept { return expired_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> expired_{false};
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread timer_;   // last: started once the members it uses exist
};
