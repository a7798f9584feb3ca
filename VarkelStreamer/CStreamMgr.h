// The library-wide stream manager: the set of live streams and the one lock
// that every export taking a handle holds from its check to its end.
#pragma once

#include "CStreamCtrl.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace varkel::streamer {

class CStreamMgr {
public:
    // The manager of STREAM_InitStreaming; null before it and after Uninit.
    static CStreamMgr* Instance() noexcept { return instance_.load(std::memory_order_acquire); }
    static void Init();
    static void Uninit();

    // Makes the stream object of a method: null for a method without a source.
    static std::unique_ptr<CStreamCtrl> MakeStream(int32_t method);

    // Registers a stream; returns its handle.
    void* Add(std::unique_ptr<CStreamCtrl> stream);
    // Removes and destroys a live stream under the lock. False when not live.
    bool Remove(void* handle);

    // Runs fn(CStreamCtrl&) under the manager lock when handle is live;
    // otherwise returns notLive.
    template <typename R, typename Fn>
    R WithStream(void* handle, R notLive, Fn&& fn)
    {
        if (handle == nullptr)
            return notLive;
        std::lock_guard<std::mutex> lock(lock_);
        const auto it = streams_.find(handle);
        if (it == streams_.end())
            return notLive;
        return fn(*it->second);
    }

    ~CStreamMgr();

private:
    CStreamMgr() = default;

    static std::atomic<CStreamMgr*> instance_;
    std::mutex lock_;
    std::map<void*, std::unique_ptr<CStreamCtrl>> streams_;   // ordered by address
};

} // namespace varkel::streamer
