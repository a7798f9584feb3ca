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
    // Ends the worker (waits for a callback in progress) and drops queued
    // items. Called from a callback (the last camera handle destroyed there),
    // it does not wait: that worker ends once the callback returns.
    void Stop();
    void Flush();
    bool IsRunning() const;

    // Builds one talk notification and posts it to the library's instance;
    // nothing without a callback (or when it cannot be built).
    static void PostCode(uintptr_t userValue, VARKEL_TALK_NOTIFY_CALLBACK callback, void* camera, int32_t code);

    // The library's one instance.
    static CTalkNotifyDispatcher& Instance();

private:
    void DispatchLoop(uint64_t generation);
    void StopWorker();

    mutable std::mutex lock_;
    std::condition_variable work_;
    std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> queue_;
    uint64_t generation_ = 0;   // a worker runs while it holds the current one
    bool running_ = false;
    std::thread worker_;
    std::mutex lifecycle_;   // serialises Start and Stop
};
