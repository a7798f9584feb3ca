// A worker thread whose end can be awaited with a time limit: a stop that
// runs out of time leaves the thread to finish on its own, and the next wait
// collects it. Not thread-safe itself: one owner drives it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace varkel::streamer {

class CWorkerThread {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    CWorkerThread() = default;
    ~CWorkerThread();   // waits without limit
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts body on a new thread named name. False when a thread exists
    // already or none could be made.
    bool Start(const char* name, std::function<void()> body);
    // True while a thread object exists (running or ended, not yet collected).
    bool Exists() const noexcept { return thread_.joinable(); }
    // True while the body has not returned.
    bool Running() const;
    // Waits up to ms (kInfinite: no limit) for the body to return, then
    // collects the thread. True when no thread is left.
    bool Wait(uint32_t ms);

private:
    struct State {
        std::mutex mu;
        std::condition_variable ended;
        bool done = false;
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace varkel::streamer
