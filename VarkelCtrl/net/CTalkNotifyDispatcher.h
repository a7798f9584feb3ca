// Delivers talk notifications to the application's callback on one worker
// thread, one at a time, in posting order, outside the queue lock. Runs while
// at least one camera handle exists.
#pragma once

#include "VarkelCtrl.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

struct TALK_NOTIFY_PAYLOAD {
    uintptr_t userValue = 0;
    VARKEL_TALK_NOTIFY_CALLBACK callback = nullptr;
    void* cameraHandle = nullptr;
    int32_t code = 0;
};

struct TALK_NOTIFY_ITEM {
    static constexpr int32_t kTalkNotification = 1;
    int32_t type = kTalkNotification;   // other types are freed without a call
    std::unique_ptr<TALK_NOTIFY_PAYLOAD> payload;
};

class CTalkNotifyDispatcher {
public:
    CTalkNotifyDispatcher() = default;
    ~CTalkNotifyDispatcher();
    CTalkNotifyDispatcher(const CTalkNotifyDispatcher&) = delete;
    CTalkNotifyDispatcher& operator=(const CTalkNotifyDispatcher&) = delete;

    // Stops a worker that still runs (dropping its queue), then starts a new one.
    bool Start();
    // Takes ownership; dropped when the dispatcher is not running.
    void Post(std::unique_ptr<TALK_NOTIFY_ITEM> item);
    // Ends the worker and drops queued items: Finish(Retire()).
    void Stop();
    void Flush();
    // Drops the queued notifications of one camera handle (one that is going
    // away); a callback already running is not waited for.
    void Drop(const void* camera);
    bool IsRunning() const;

    // The two halves of Stop, for a caller that decides under a lock of its
    // own and must not wait while holding it. Retire ends the current run at
    // once (the worker leaves after the callback in progress; queued items are
    // dropped; a Start may follow straight away) and hands back its thread.
    std::thread Retire();
    // Waits for a retired worker; on the worker itself (a callback that
    // destroyed the last camera handle) it lets the thread end on its own.
    static void Finish(std::thread worker);
    // Builds one talk notification and posts it to the library's instance;
    // nothing without a callback (or when it cannot be built).
    static void PostCode(uintptr_t userValue, VARKEL_TALK_NOTIFY_CALLBACK callback, void* camera, int32_t code);

    // The library's one instance.
    static CTalkNotifyDispatcher& Instance();

private:
    // One worker's queue and stop flag, shared with its thread so that a
    // retired worker still finishing a callback touches nothing else.
    struct Run {
        std::mutex lock;
        std::condition_variable work;
        std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> queue;
        bool stopRequested = false;
    };

    static void DispatchLoop(std::shared_ptr<Run> run);
    std::shared_ptr<Run> CurrentRun() const;

    // Guards run_ and worker_; never held across a join or a callback.
    mutable std::mutex lifecycle_;
    std::shared_ptr<Run> run_;
    std::thread worker_;
};
