#include "CTalkNotifyDispatcher.h"

#include "Thread.h"

#include <new>

CTalkNotifyDispatcher::~CTalkNotifyDispatcher()
{
    Stop();
}

CTalkNotifyDispatcher& CTalkNotifyDispatcher::Instance()
{
    static CTalkNotifyDispatcher instance;
    return instance;
}

bool CTalkNotifyDispatcher::Start()
{
    std::lock_guard<std::mutex> life(lifecycle_);
    StopWorker();
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        generation = ++generation_;
        running_ = true;
    }
    try {
        worker_ = std::thread(&CTalkNotifyDispatcher::DispatchLoop, this, generation);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
        return false;
    }
    return true;
}

void CTalkNotifyDispatcher::Stop()
{
    std::lock_guard<std::mutex> life(lifecycle_);
    StopWorker();
}

// Ends the worker (waiting for a callback in progress) and drops the queue;
// lifecycle_ is held by the caller.
void CTalkNotifyDispatcher::StopWorker()
{
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++generation_;
        }
        work_.notify_all();
        // From inside a callback the worker would wait for itself; let it
        // end on its own when the callback returns (its generation is over,
        // so it never takes another item, not even a new worker's).
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();
        else
            worker_.join();
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        running_ = false;
    }
    Flush();
}

void CTalkNotifyDispatcher::Post(std::unique_ptr<TALK_NOTIFY_ITEM> item)
{
    if (!item)
        return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!running_)
            return;   // item freed on return
        queue_.push_back(std::move(item));
    }
    work_.notify_one();
}

void CTalkNotifyDispatcher::Flush()
{
    std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> dropped;
    std::lock_guard<std::mutex> guard(lock_);
    dropped.swap(queue_);
}

bool CTalkNotifyDispatcher::IsRunning() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

void CTalkNotifyDispatcher::DispatchLoop(uint64_t generation)
{
    varkel::SetCurrentThreadName("varkel-talknote");
    for (;;) {
        std::unique_ptr<TALK_NOTIFY_ITEM> item;
        {
            std::unique_lock<std::mutex> guard(lock_);
            work_.wait(guard, [&] { return generation_ != generation || !queue_.empty(); });
            if (generation_ != generation)
                return;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // Called outside the lock, so a callback may itself start or stop talk.
        if (item->type == TALK_NOTIFY_ITEM::kTalkNotification && item->payload && item->payload->callback) {
            const TALK_NOTIFY_PAYLOAD& p = *item->payload;
            try {
                p.callback(p.userValue, p.cameraHandle, p.code);
            } catch (...) {
                // An application callback's exception must not end the thread.
            }
        }
    }
}

void CTalkNotifyDispatcher::PostCode(uintptr_t userValue, VARKEL_TALK_NOTIFY_CALLBACK callback, void* camera,
                                     int32_t code)
{
    if (callback == nullptr)
        return;
    try {
        auto item = std::make_unique<TALK_NOTIFY_ITEM>();
        item->payload = std::make_unique<TALK_NOTIFY_PAYLOAD>();
        item->payload->userValue = userValue;
        item->payload->callback = callback;
        item->payload->cameraHandle = camera;
        item->payload->code = code;
        Instance().Post(std::move(item));
    } catch (const std::bad_alloc&) {
        // dropped, as any notification that cannot be built
    }
}
