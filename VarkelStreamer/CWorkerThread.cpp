/*
 * Runs one body at a time on a std::thread and notes its return in a State that thread and owner
 * share. Wait sleeps on that note, because join takes no time limit, and joins once it is set;
 * until then Start refuses.
 */
#include "CWorkerThread.h"

#include "Thread.h"

#include <chrono>
#include <system_error>

namespace varkel::streamer {

CWorkerThread::~CWorkerThread()
{
    Wait(kInfinite);
}

bool CWorkerThread::Start(const char* name, std::function<void()> body)
{
    if (thread_.joinable())
        return false;
    try {
        auto state = std::make_shared<State>();
        std::string threadName = name;
        thread_ = std::thread([state, threadName = std::move(threadName), body = std::move(body)] {
            SetCurrentThreadName(threadName);
            // An exception leaving body ends the process: the try around the creation does not
            // cover this thread.
            body();
            std::lock_guard<std::mutex> lock(state->mu);
            state->done = true;
            state->ended.notify_all();
        });
        // The body may have returned already; its own reference to the state keeps the result.
        state_ = std::move(state);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CWorkerThread::Running() const
{
    if (!thread_.joinable())
        return false;
    std::lock_guard<std::mutex> lock(state_->mu);
    return !state_->done;
}

bool CWorkerThread::Wait(uint32_t ms)
{
    if (!thread_.joinable())
        return true;
    {
        std::unique_lock<std::mutex> lock(state_->mu);
        if (ms == kInfinite) {
            state_->ended.wait(lock, [&] { return state_->done; });
        } else if (!state_->ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state_->done; })) {
            return false;
        }
    }
    thread_.join();
    state_.reset();
    return true;
}

} // namespace varkel::streamer
