/*
 * Runs socket handlers and timed callbacks in one loop. Two maps describe each pending task:
 * tasks_, sorted by due time and then token, gives the next one, and due_ leads from a token to
 * its due time so that a cancel finds its entry; they are changed together. SingleStep works out
 * how long poll may wait, calls the handlers of active sockets and then lets RunDueTasks run what
 * has come due.
 */
#include "TaskScheduler.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace kambri::rtsp {

int64_t MonotonicUs() noexcept
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TaskToken TaskScheduler::ScheduleDelayedTask(int64_t delayUs, TaskFunc proc, void* clientData)
{
    if (delayUs < kMinDelayUs)
        delayUs = kMinDelayUs;
    // Counting starts at 1, so 0 stays free for no task; the token also keeps two tasks with the
    // same due time apart.
    const TaskToken token = nextToken_++;
    const int64_t due = MonotonicUs() + delayUs;
    tasks_.emplace(std::make_pair(due, token), Task{proc, clientData});
    due_.emplace(token, due);
    return token;
}

void TaskScheduler::UnscheduleDelayedTask(TaskToken& token)
{
    if (token == 0)
        return;
    auto it = due_.find(token);
    if (it != due_.end()) {
        tasks_.erase(std::make_pair(it->second, token));
        due_.erase(it);
    }
    token = 0;
}

void TaskScheduler::SetBackgroundHandling(int fd, int mask, SocketHandlerFunc proc, void* clientData)
{
    if (fd < 0)
        return;
    if (mask == 0 || proc == nullptr)
        handlers_.erase(fd);
    else
        handlers_[fd] = Handler{mask, proc, clientData};
}

void TaskScheduler::RunDueTasks()
{
    const int64_t now = MonotonicUs();
    // Only tasks due at the start of this run: one scheduled meanwhile waits
    // for the next step.
    std::vector<TaskToken> due;
    for (const auto& [key, task] : tasks_) {
        if (key.first > now)
            break;
        due.push_back(key.second);
    }
    for (TaskToken token : due) {
        auto it = due_.find(token);
        if (it == due_.end())
            continue;   // cancelled by an earlier task of this run
        auto node = tasks_.find(std::make_pair(it->second, token));
        // The task is copied and taken out of both maps before its call, so its proc may schedule
        // again or cancel without touching a live iterator.
        const Task task = node->second;
        tasks_.erase(node);
        due_.erase(it);
        task.proc(task.clientData);
    }
}

void TaskScheduler::SingleStep(int64_t maxDelayUs)
{
    int64_t waitUs = kMaxStepUs;
    if (maxDelayUs > 0 && maxDelayUs < waitUs)
        waitUs = maxDelayUs;
    if (!tasks_.empty()) {
        const int64_t untilNext = tasks_.begin()->first.first - MonotonicUs();
        if (untilNext < waitUs)
            waitUs = untilNext < 0 ? 0 : untilNext;
    }

    std::vector<pollfd>& fds = pollFds_;   // kept: no allocation per step
    fds.clear();
    fds.push_back(pollfd{wake_.fd(), POLLIN, 0});
    for (const auto& [fd, h] : handlers_) {
        short events = 0;
        if (h.mask & kReadable)
            events |= POLLIN;
        if (h.mask & kWritable)
            events |= POLLOUT;
        fds.push_back(pollfd{fd, events, 0});
    }
    // Rounded up to whole milliseconds: 400 us left gives 1. Rounding down would give 0 and poll
    // again and again until the task is due.
    const int timeoutMs = static_cast<int>((waitUs + 999) / 1000);
    const int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n > 0) {
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            // A handler run before may have removed or replaced this one.
            auto it = handlers_.find(fds[i].fd);
            if (it == handlers_.end())
                continue;
            int mask = 0;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                mask |= kReadable;
            if (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))
                mask |= kWritable;
            if (fds[i].revents & (POLLERR | POLLNVAL))
                mask |= kException;
            // kException passes even when not asked for; readable and writable only when the
            // handler's mask has them.
            mask &= it->second.mask | kException;
            if (mask == 0)
                continue;
            // A copy, because the proc may remove its own entry during the call.
            const Handler h = it->second;
            h.proc(h.clientData, mask);
        }
    }
    RunDueTasks();
}

} // namespace kambri::rtsp
