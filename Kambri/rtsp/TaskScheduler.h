// Single-threaded event loop of one player session: socket handlers and
// delayed tasks, run one step at a time by the session's loop thread.
#pragma once

#include "WakeFd.h"

#include <poll.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kambri::rtsp {

// Microseconds on the monotonic clock (64-bit: never wraps).
int64_t MonotonicUs() noexcept;

using TaskToken = uint64_t;   // 0: no task
using TaskFunc = void (*)(void* clientData);
using SocketHandlerFunc = void (*)(void* clientData, int mask);

class TaskScheduler {
public:
    enum : int { kReadable = 1, kWritable = 2, kException = 4 };
    // A task asked for "now" still waits this long, so a task that keeps
    // rescheduling itself with no delay cannot spin the loop.
    static constexpr int64_t kMinDelayUs = 1000;
    // Longest wait of one step, so the loop's own checks run regularly.
    static constexpr int64_t kMaxStepUs = 250000;

    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    TaskToken ScheduleDelayedTask(int64_t delayUs, TaskFunc proc, void* clientData);
    // Cancels the task (if still pending) and sets the token to 0.
    void UnscheduleDelayedTask(TaskToken& token);

    // mask 0 removes the handler. One handler per socket.
    void SetBackgroundHandling(int fd, int mask, SocketHandlerFunc proc, void* clientData);
    void DisableBackgroundHandling(int fd) { SetBackgroundHandling(fd, 0, nullptr, nullptr); }

    // Waits for socket activity or the next task (at most maxDelayUs when it
    // is > 0, and never longer than kMaxStepUs) and runs what is due.
    void SingleStep(int64_t maxDelayUs = 0);

    // Ends the wait of a step now; safe from any thread.
    void Wake() noexcept { wake_.Signal(); }
    bool valid() const noexcept { return wake_.valid(); }

private:
    struct Task {
        TaskFunc proc;
        void* clientData;
    };
    struct Handler {
        int mask;
        SocketHandlerFunc proc;
        void* clientData;
    };

    void RunDueTasks();

    varkel::WakeFd wake_;
    std::vector<pollfd> pollFds_;
    std::map<std::pair<int64_t, TaskToken>, Task> tasks_;
    std::map<TaskToken, int64_t> due_;
    std::map<int, Handler> handlers_;
    TaskToken nextToken_ = 1;
};

} // namespace kambri::rtsp
