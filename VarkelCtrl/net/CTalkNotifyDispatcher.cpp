/*
 * Queues talk notifications from other threads and calls their callbacks one after another on a
 * worker thread. Each Start makes a Run with its own queue, lock and stop flag, shared between the
 * dispatcher and that worker. Post, Flush and Drop fetch the current Run under lifecycle_, let go
 * of that lock and only then take the Run's own, so the two are never held together. Stopping
 * takes the Run away from the dispatcher and flags it first, and waits for the thread afterwards.
 * Items posted before a Start or after a stop are freed without a call.
 */
#include "CTalkNotifyDispatcher.h"

#include "Thread.h"

#include <system_error>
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
    // Done before lifecycle_ is taken: a callback in progress may call Post, which needs that
    // lock, and joining its thread while holding it would deadlock.
    Finish(Retire());
    auto run = std::make_shared<Run>();
    std::lock_guard<std::mutex> life(lifecycle_);
    try {
        worker_ = std::thread(&CTalkNotifyDispatcher::DispatchLoop, run);
    } catch (const std::system_error&) {
        return false;
    }
    // Published only once the thread exists, so after a failed start run_ stays null and IsRunning
    // gives false.
    run_ = std::move(run);
    return true;
}

void CTalkNotifyDispatcher::Stop()
{
    Finish(Retire());
}

std::thread CTalkNotifyDispatcher::Retire()
{
    std::shared_ptr<Run> run;
    std::thread worker;
    {
        std::lock_guard<std::mutex> life(lifecycle_);
        // Moving leaves run_ null, so later posts find no run. A second Retire gets an empty
        // thread, which Finish ignores.
        run = std::move(run_);
        worker = std::move(worker_);
    }
    if (run) {
        // Declared outside the guarded block, so the items are destroyed after the run's lock is
        // released.
        std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> dropped;
        {
            std::lock_guard<std::mutex> guard(run->lock);
            run->stopRequested = true;
            dropped.swap(run->queue);
        }
        // The flag was set under the lock the worker waits with, so the worker either sees it
        // before sleeping or is woken here; no wake-up is lost.
        run->work.notify_all();
    }
    return worker;
}

void CTalkNotifyDispatcher::Finish(std::thread worker)
{
    if (!worker.joinable())
        return;
    // Joining itself would never end: the worker leaves its loop as soon as
    // the callback that retired it returns, and holds only its own run.
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach();
    else
        worker.join();
}

std::shared_ptr<CTalkNotifyDispatcher::Run> CTalkNotifyDispatcher::CurrentRun() const
{
    // The returned pointer keeps the Run alive even if it is retired a moment later, so its users
    // can lock it without holding lifecycle_.
    std::lock_guard<std::mutex> life(lifecycle_);
    return run_;
}

void CTalkNotifyDispatcher::Post(std::unique_ptr<TALK_NOTIFY_ITEM> item)
{
    const std::shared_ptr<Run> run = CurrentRun();
    if (!item || !run)
        return;   // item freed on return
    {
        std::lock_guard<std::mutex> guard(run->lock);
        // The run may have been retired since CurrentRun returned. An item queued now would sit in
        // a queue that no worker reads.
        if (run->stopRequested)
            return;
        run->queue.push_back(std::move(item));
    }
    run->work.notify_one();
}

void CTalkNotifyDispatcher::Flush()
{
    const std::shared_ptr<Run> run = CurrentRun();
    if (!run)
        return;
    // Declared before the guard and so destroyed after it: the items are freed with the lock
    // already released.
    std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> dropped;
    std::lock_guard<std::mutex> guard(run->lock);
    dropped.swap(run->queue);
}

void CTalkNotifyDispatcher::Drop(const void* camera)
{
    const std::shared_ptr<Run> run = CurrentRun();
    if (!run)
        return;
    std::deque<std::unique_ptr<TALK_NOTIFY_ITEM>> dropped;
    // As in Flush, the guard goes out of scope before dropped does. Items of other cameras keep
    // their order.
    std::lock_guard<std::mutex> guard(run->lock);
    auto& queue = run->queue;
    for (auto it = queue.begin(); it != queue.end();) {
        if ((*it)->payload && (*it)->payload->cameraHandle == camera) {
            dropped.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
}

bool CTalkNotifyDispatcher::IsRunning() const
{
    return CurrentRun() != nullptr;
}

void CTalkNotifyDispatcher::DispatchLoop(std::shared_ptr<Run> run)
{
    varkel::SetCurrentThreadName("varkel-talknote");
    for (;;) {
        std::unique_ptr<TALK_NOTIFY_ITEM> item;
        {
            std::unique_lock<std::mutex> guard(run->lock);
            run->work.wait(guard, [&] { return run->stopRequested || !run->queue.empty(); });
            // Tested before the queue is read, so a stop wins over items that are still waiting.
            if (run->stopRequested)
                return;
            // Taken out of the queue before the call, so a Flush or Drop from now on cannot free
            // the item in use.
            item = std::move(run->queue.front());
            run->queue.pop_front();
        }
        // Called outside every lock, so a callback may start or stop talk and
        // create or destroy camera handles, the last one included.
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
    // Covers both allocations here and the queue's growth inside Post, so running out of memory
    // costs one notification and does not reach the caller.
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
