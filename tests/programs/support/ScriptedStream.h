// A stream in the engine's place for the stream pump's users: delivers what
// the test queues as the engine does (queue, then set the frame event), and
// can hold its start or stop as a camera that does not answer would.
#pragma once

#include "StreamApi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace varkel::programs::test {

class ScriptedStream final : public varkel::programs::StreamApi {
public:
    static constexpr int32_t kNoData = 15;
    static constexpr int32_t kUnknownHandle = 13;

    struct Entry {
        uint32_t type;
        std::string data;
        bool audio = false;
        uint32_t declared = 0;   // the size the stream reports, when not the data's
    };

    void Queue(Entry e) { QueueTogether({std::move(e)}); }
    // Queues the entries in one step: the pump never finds the first
    // without the rest behind it.
    void QueueTogether(std::vector<Entry> entries)
    {
        VK_HANDLE event = nullptr;
        {
            std::lock_guard<std::mutex> lock(lock_);
            for (Entry& e : entries)
                queue_.push_back(std::move(e));
            event = event_;
        }
        if (event != nullptr)
            VkSetEvent(event);
    }
    void SetResolution(uint32_t w, uint32_t h)
    {
        std::lock_guard<std::mutex> lock(lock_);
        width_ = w;
        height_ = h;
    }
    // Runs once, inside the first read that finds nothing, after it has
    // decided so: a delivery in the gap before the pump resets its event.
    void OnFirstEmptyRead(std::function<void()> f)
    {
        std::lock_guard<std::mutex> lock(lock_);
        onEmpty_ = std::move(f);
    }
    // Start blocks until Release (a camera that does not answer).
    void HoldStart()
    {
        std::lock_guard<std::mutex> lock(lock_);
        hold_ = true;
    }
    // Stop blocks until Release (a camera that does not answer the teardown).
    void HoldStop()
    {
        std::lock_guard<std::mutex> lock(lock_);
        holdStop_ = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(lock_);
            hold_ = false;
            holdStop_ = false;
        }
        changed_.notify_all();
    }
    // True once Stop has been called (and, while held, waits).
    bool Stopping()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return stopping_;
    }
    bool WaitUntilStarting(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return changed_.wait_for(lock, limit, [&] { return starting_; });
    }
    void FailCreate() { failCreate_ = true; }

    std::atomic<int> stops{0};
    std::atomic<int> destroys{0};
    std::atomic<int> flushes{0};
    size_t Waiting()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return queue_.size();
    }

    void* Create(VK_HANDLE event, const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t) override
    {
        if (failCreate_)
            return nullptr;
        std::lock_guard<std::mutex> lock(lock_);
        event_ = event;
        if (!queue_.empty())
            VkSetEvent(event);
        return this;
    }
    int32_t Start(void*) override
    {
        std::unique_lock<std::mutex> lock(lock_);
        starting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !hold_; });
        return 0;
    }
    int32_t Stop(void* s) override
    {
        std::unique_lock<std::mutex> lock(lock_);
        stopping_ = true;
        changed_.wait(lock, [&] { return !holdStop_; });
        stops += s == this;
        return s == this ? 0 : kUnknownHandle;
    }
    int32_t Destroy(void* s) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        destroys += s == this;
        event_ = nullptr;
        return s == this ? 0 : kUnknownHandle;
    }
    int32_t GetResolution(void*, uint32_t* w, uint32_t* h) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        *w = width_;
        *h = height_;
        return 0;
    }
    int32_t GetFrameSize(void*, uint32_t* type, uint32_t* size) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(lock_);
            if (!queue_.empty()) {
                *type = queue_.front().type;
                *size = queue_.front().declared != 0 ? queue_.front().declared
                                                     : static_cast<uint32_t>(queue_.front().data.size());
                return 0;
            }
            hook = std::exchange(onEmpty_, nullptr);
        }
        if (hook)
            hook();
        return kNoData;
    }
    int32_t GetFrameData(void*, uint32_t* type, uint32_t* size, uint8_t* buffer, uint8_t* isAudio) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (queue_.empty())
            return kNoData;
        const Entry& e = queue_.front();
        if (*size < e.data.size())
            return 19;
        *type = e.type;
        *size = static_cast<uint32_t>(e.data.size());
        std::copy(e.data.begin(), e.data.end(), buffer);
        *isAudio = e.audio ? 1 : 0;
        queue_.pop_front();
        return 0;
    }
    int32_t GetQueuedFrameCount(void*, uint32_t* count) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        *count = static_cast<uint32_t>(queue_.size());
        return 0;
    }
    int32_t FlushQueuedFrames(void*) override
    {
        std::lock_guard<std::mutex> lock(lock_);
        queue_.clear();
        ++flushes;
        return 0;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Entry> queue_;
    VK_HANDLE event_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::function<void()> onEmpty_;
    bool hold_ = false;
    bool holdStop_ = false;
    bool starting_ = false;
    bool stopping_ = false;
    std::atomic<bool> failCreate_{false};
};

} // namespace varkel::programs::test
