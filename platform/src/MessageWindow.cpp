#include "MessageWindow.h"

#include <algorithm>
#include <optional>

#include "EventObject.h"

namespace varkel {

MessageWindow::MessageWindow(VK_WNDPROC proc, void* user)
    : proc_(proc), user_(user), owner_(std::this_thread::get_id())
{
}

// The fd is readable exactly while the queue is not empty; it only changes on
// a transition, so the eventfd counter stays 0 or 1.
void MessageWindow::UpdateFdLocked()
{
    const bool readable = !queue_.empty();
    if (readable == fdReadable_)
        return;
    fdReadable_ = readable;
    if (readable)
        fd_.Signal();
    else
        fd_.Clear();
}

bool MessageWindow::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard lock(mutex_);
    // Bounded: a producer must not eat memory while the owner is not pumping.
    if (destroyed_ || posted_ >= VK_MAXIMUM_POSTED_MESSAGES)
        return false;
    queue_.push_back(Item{msg, wParam, lParam, nullptr});
    ++posted_;
    UpdateFdLocked();
    ownerCv_.notify_all();
    return true;
}

bool MessageWindow::Send(VK_HWND self, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                         EventObject* cancel, intptr_t* result, VK_SEND_RELEASE release, void* context)
{
    if (result)
        *result = 0;
    std::shared_ptr<SendState> send;
    try {
        send = std::make_shared<SendState>(release, context);
    } catch (...) {
        if (release)
            release(context);
        throw;
    }
    if (cancel && cancel->SignalledOrClosed())
        return false;

    if (IsOwner()) {
        // Waiting for ourselves would never end: call the procedure here.
        {
            std::lock_guard lock(mutex_);
            if (destroyed_ || !proc_)
                return false;
        }
        const intptr_t r = proc_(self, msg, wParam, lParam, user_);
        if (result)
            *result = r;
        return true;
    }

    std::optional<EventObject::Subscription> subscription;
    if (cancel)
        subscription.emplace(*cancel, send->waiter);
    {
        std::lock_guard lock(mutex_);
        if (destroyed_)
            return false;
        queue_.push_back(Item{msg, wParam, lParam, send});
        UpdateFdLocked();
        ownerCv_.notify_all();
    }

    for (;;) {
        const uint64_t seen = send->waiter.Epoch();
        {
            std::lock_guard lock(mutex_);
            if (send->status == SendState::Status::Done) {
                if (result)
                    *result = send->result;
                return true;
            }
            if (send->status == SendState::Status::Failed)
                return false;
        }
        if (cancel && cancel->SignalledOrClosed()) {
            std::lock_guard lock(mutex_);
            if (send->status == SendState::Status::Done) {
                if (result)
                    *result = send->result;
                return true;
            }
            AbandonLocked(send);
            return false;
        }
        send->waiter.WaitPast(seen, std::nullopt);
    }
}

bool MessageWindow::WaitForMessageLocked(std::unique_lock<std::mutex>& lock, const WaitLimit& limit)
{
    WaitUntil(ownerCv_, lock, limit, [this] { return destroyed_ || !queue_.empty(); });
    return !destroyed_ && !queue_.empty();
}

MessageWindow::Item MessageWindow::TakeLocked()
{
    Item item = std::move(queue_.front());
    queue_.pop_front();
    if (item.send) {
        item.send->status = SendState::Status::Taken;
        taken_.push_back(item.send);
    } else {
        --posted_;
    }
    UpdateFdLocked();
    return item;
}

// The first outcome of a send wins; later ones (a procedure returning after
// its sender gave up, say) are ignored.
void MessageWindow::FinishLocked(const std::shared_ptr<SendState>& send, SendState::Status status,
                                 intptr_t result)
{
    if (send->status == SendState::Status::Done || send->status == SendState::Status::Failed)
        return;
    send->status = status;
    send->result = result;
    auto it = std::find(taken_.begin(), taken_.end(), send);
    if (it != taken_.end())
        taken_.erase(it);
    if (reply_ == send)
        reply_.reset();
    send->waiter.Poke();
}

void MessageWindow::ReleaseReplyLocked(intptr_t result)
{
    if (reply_) {
        const std::shared_ptr<SendState> send = reply_;
        FinishLocked(send, SendState::Status::Done, result);
    }
}

// A sender that gives up takes its message out of the queue, so the owner never
// handles a message whose lParam may point at the sender's stack.
void MessageWindow::AbandonLocked(const std::shared_ptr<SendState>& send)
{
    if (send->status == SendState::Status::Queued) {
        auto it = std::find_if(queue_.begin(), queue_.end(),
                               [&](const Item& item) { return item.send == send; });
        if (it != queue_.end())
            queue_.erase(it);
        UpdateFdLocked();
    }
    FinishLocked(send, SendState::Status::Failed, 0);
}

int32_t MessageWindow::Dispatch(VK_HWND self, uint32_t timeoutMs)
{
    const WaitLimit limit = WaitLimitFromTimeout(timeoutMs);
    if (!IsOwner() || !proc_)
        return -1;
    std::unique_lock lock(mutex_);
    ReleaseReplyLocked(0);
    if (!WaitForMessageLocked(lock, limit))
        return destroyed_ ? -1 : 0;

    // Only what waits now: a procedure that posts to its own window must not
    // keep this call going for ever.
    size_t budget = queue_.size();
    int32_t handled = 0;
    while (budget > 0 && !destroyed_ && !queue_.empty()) {
        --budget;
        Item item = TakeLocked();
        lock.unlock();
        const intptr_t r = proc_(self, item.msg, item.wParam, item.lParam, user_);
        lock.lock();
        if (item.send) {
            FinishLocked(item.send, SendState::Status::Done, r);
            // Let go before the sender can see it is done, so that a sender
            // still waiting holds the last reference and its release has run
            // when its send returns; one that gave up is released here.
            item.send.reset();
        }
        ++handled;
    }
    return handled;
}

int32_t MessageWindow::GetMessage(VK_MSG* out, uint32_t timeoutMs)
{
    const WaitLimit limit = WaitLimitFromTimeout(timeoutMs);
    if (!IsOwner() || !out)
        return -1;
    std::unique_lock lock(mutex_);
    ReleaseReplyLocked(0);
    if (!WaitForMessageLocked(lock, limit))
        return destroyed_ ? -1 : 0;
    Item item = TakeLocked();
    out->message = item.msg;
    out->wParam = item.wParam;
    out->lParam = item.lParam;
    if (item.send)
        reply_ = std::move(item.send);
    return 1;
}

bool MessageWindow::Reply(intptr_t result)
{
    if (!IsOwner())
        return false;
    std::lock_guard lock(mutex_);
    if (!reply_)
        return false;
    ReleaseReplyLocked(result);
    return true;
}

void MessageWindow::Destroy()
{
    std::deque<Item> dropped;
    std::lock_guard lock(mutex_);
    if (destroyed_)
        return;
    destroyed_ = true;
    dropped.swap(queue_);
    posted_ = 0;
    UpdateFdLocked();
    for (const Item& item : dropped)
        if (item.send)
            FinishLocked(item.send, SendState::Status::Failed, 0);
    const auto taken = taken_;
    for (const auto& send : taken)
        FinishLocked(send, SendState::Status::Failed, 0);
    ownerCv_.notify_all();
}

} // namespace varkel
