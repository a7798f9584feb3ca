// A message window: a queue of posted and sent messages that its owner thread
// pumps through a procedure or takes one by one, with an eventfd readable
// while messages wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "VarkelPlatform.h"
#include "WaitLimit.h"
#include "WakeFd.h"
#include "Waiter.h"

namespace varkel {

class EventObject;

class MessageWindow {
public:
    MessageWindow(VK_WNDPROC proc, void* user);
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    bool Valid() const noexcept { return fd_.valid(); }
    int Fd() const noexcept { return fd_.fd(); }

    bool Post(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    // self is the handle the caller used, handed to the procedure. release
    // (may be null) is called once the message can no longer be handled.
    bool Send(VK_HWND self, uint32_t msg, uintptr_t wParam, intptr_t lParam,
              EventObject* cancel, intptr_t* result, VK_SEND_RELEASE release = nullptr,
              void* context = nullptr);
    int32_t Dispatch(VK_HWND self, uint32_t timeoutMs);
    int32_t GetMessage(VK_MSG* out, uint32_t timeoutMs);
    bool Reply(intptr_t result);
    void Destroy();

private:
    // One sent message as its sender sees it; shared by the sender and the
    // window, so whichever side finishes first leaves nothing dangling. The
    // last holder is the last one that can touch the message, so its end is
    // when the sender's release runs.
    struct SendState {
        enum class Status { Queued, Taken, Done, Failed };
        SendState(VK_SEND_RELEASE fn, void* ctx) noexcept : release(fn), context(ctx) {}
        ~SendState()
        {
            if (release)
                release(context);
        }
        SendState(const SendState&) = delete;
        SendState& operator=(const SendState&) = delete;

        Status status = Status::Queued;
        intptr_t result = 0;
        Waiter waiter;
        const VK_SEND_RELEASE release;
        void* const context;
    };
    struct Item {
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
        std::shared_ptr<SendState> send;   // null for a posted message
    };

    bool IsOwner() const noexcept { return std::this_thread::get_id() == owner_; }
    bool WaitForMessageLocked(std::unique_lock<std::mutex>& lock, const WaitLimit& limit);
    Item TakeLocked();
    void FinishLocked(const std::shared_ptr<SendState>& send, SendState::Status status,
                      intptr_t result);
    void ReleaseReplyLocked(intptr_t result);
    void AbandonLocked(const std::shared_ptr<SendState>& send);
    void UpdateFdLocked();

    const VK_WNDPROC proc_;
    void* const user_;
    const std::thread::id owner_;
    WakeFd fd_;

    std::mutex mutex_;
    std::condition_variable ownerCv_;   // the owner waits here for messages
    bool destroyed_ = false;
    bool fdReadable_ = false;
    size_t posted_ = 0;                 // posted messages in queue_
    std::deque<Item> queue_;
    // Sends taken off the queue whose senders still wait: the ones a procedure
    // is handling now, and at most one taken by GetMessage (reply_).
    std::vector<std::shared_ptr<SendState>> taken_;
    std::shared_ptr<SendState> reply_;
};

} // namespace varkel
