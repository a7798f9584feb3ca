/*
 * Carries records from a receiving thread to a window through a queue. Enqueue copies the bytes
 * into a shared buffer, appends it under the queue lock and sets dispatch_; DispatchLoop wakes and
 * Announce sends the records one by one, oldest first, with the lock released during each send.
 * The dispatch thread runs from construction on, the receive thread only after Start. A stop is
 * final, because nothing resets stopRequested_.
 */
#include "CRecordServer.h"

#include "Socket.h"
#include "Thread.h"

#include <poll.h>

#include <chrono>
#include <new>
#include <system_error>

CRecordServer::CRecordServer(VK_HWND window, uint32_t message) : window_(window), message_(message)
{
    queue_.Create();
    // Raised before the thread exists, since DispatchLoop tests it first and would end at once on
    // false.
    dispatchRun_ = true;
    dispatchThread_ = std::thread(&CRecordServer::DispatchLoop, this);
}

CRecordServer::~CRecordServer()
{
    Shutdown();
}

bool CRecordServer::Start(int32_t port)
{
    std::lock_guard<std::mutex> guard(threadsLock_);
    if (receiveActive_) {
        Notify(4);
        return true;
    }
    if (stopRequested_)
        return false;
    if (receiveThread_.joinable())
        receiveThread_.join();   // an earlier receive thread that has ended
    port_ = port;
    // Both flags go up before the thread exists: raised afterwards, they could undo what
    // RunReceive cleared in a thread that ended at once, and the server would look active for
    // good.
    receiveRun_ = true;
    receiveActive_ = true;
    try {
        receiveThread_ = std::thread(&CRecordServer::RunReceive, this);
    } catch (const std::system_error&) {
        receiveRun_ = false;
        receiveActive_ = false;
        return false;
    }
    return true;
}

void CRecordServer::RequestStop() noexcept
{
    stopRequested_ = true;
    receiveRun_ = false;
    dispatchRun_ = false;
    stop_.Set();
}

// Must not run on either server thread, as a thread cannot join itself. A second call, such as the
// base destructor's after a derived one, finds nothing left to join or free.
void CRecordServer::Shutdown() noexcept
{
    RequestStop();
    std::lock_guard<std::mutex> guard(threadsLock_);
    if (receiveThread_.joinable())
        receiveThread_.join();
    if (dispatchThread_.joinable())
        dispatchThread_.join();
    CKLinkList::Locked lock(queue_);
    announcedNode_ = nullptr;
    announced_.reset();
    RemoveAllRecords();
}

const CRecordServer::RecordBytes* CRecordServer::RecordOf(const KLIST_NODE* node) noexcept
{
    if (node == nullptr || node->value == 0)
        return nullptr;
    return reinterpret_cast<const SharedRecord*>(node->value)->get();
}

// The list frees only its node, so the SharedRecord behind value is deleted here. That drops one
// reference: the bytes live on while announced_ or a message still holds them.
void CRecordServer::RemoveRecord(KLIST_NODE* node) noexcept
{
    if (node == nullptr)
        return;
    delete reinterpret_cast<SharedRecord*>(node->value);
    node->value = 0;
    queue_.Remove(node);
}

void CRecordServer::RemoveAllRecords() noexcept
{
    while (KLIST_NODE* node = queue_.GetHead())
        RemoveRecord(node);
}

size_t CRecordServer::WaitingCount()
{
    CKLinkList::Locked guard(queue_);
    return queue_.GetCount();
}

bool CRecordServer::Pause(int ms) const noexcept
{
    pollfd p{StopFd(), POLLIN, 0};
    return ::poll(&p, 1, ms) == 0;
}

void CRecordServer::Notify(intptr_t code) noexcept
{
    VK_HWND window = window_.load();
    if (window != nullptr)
        VkSendMessageCancelable(window, message_, reinterpret_cast<uintptr_t>(Handle()), code, stop_.get(), nullptr);
}

void CRecordServer::RunReceive() noexcept
{
    try {
        ReceiveLoop();
    } catch (...) {
        // Out of memory inside the loop: the server stops receiving.
    }
    receiveRun_ = false;
    {
        // Cleared under endedLock_ although it is atomic: otherwise the change and the notify
        // could fall between a waiter's test and its sleep, and the waiter would use up its whole
        // timeout.
        std::lock_guard<std::mutex> guard(endedLock_);
        receiveActive_ = false;
    }
    ended_.notify_all();
}

bool CRecordServer::WaitReceiveEnded(int ms)
{
    std::unique_lock<std::mutex> lock(endedLock_);
    return ended_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !receiveActive_; });
}

size_t CRecordServer::QueuedBytesLocked() const noexcept
{
    size_t bytes = 0;
    // Enqueue passes the size without data, so size counts the bytes behind the SharedRecord.
    for (const KLIST_NODE* n = queue_.GetHead(); n != nullptr; n = n->next.get())
        bytes += n->size;
    return bytes;
}

size_t CRecordServer::QueuedBytes()
{
    CKLinkList::Locked guard(queue_);
    return QueuedBytesLocked();
}

void CRecordServer::MakeRoom(size_t incoming)
{
    const size_t bytes = QueuedBytesLocked();
    // The count is tested before the new record is added: with 10 queued it becomes the 11th, and
    // the next one finds 11 and clears the queue. The byte test includes the newcomer, so 200 MiB
    // queued plus 60 MiB clears it too.
    if (queue_.GetCount() <= kMaxWaiting && bytes + incoming <= kMaxQueuedBytes)
        return;
    KLIST_NODE* node = queue_.GetHead();
    while (node != nullptr) {
        // Read first, because RemoveRecord frees the node.
        KLIST_NODE* next = node->next.get();
        if (node != announcedNode_)
            RemoveRecord(node);
        node = next;
    }
}

void CRecordServer::Enqueue(const void* record, size_t size) noexcept
{
    if (size == 0 || size > UINT32_MAX)
        return;
    try {
        const auto* bytes = static_cast<const uint8_t*>(record);
        auto holder = std::make_unique<SharedRecord>(std::make_shared<const RecordBytes>(bytes, bytes + size));
        CKLinkList::Locked guard(queue_);
        MakeRoom(size);
        if (queue_.AddTail(reinterpret_cast<uintptr_t>(holder.get()), static_cast<uint32_t>(size), nullptr) == nullptr)
            return;
        holder.release();   // owned by the queue item now
    } catch (const std::bad_alloc&) {
        return;   // out of memory: the record is dropped
    }
    dispatch_.Set();
}

void CRecordServer::DispatchLoop() noexcept
{
    varkel::SetCurrentThreadName("vk-dispatch");
    const VK_HANDLE waits[2] = {stop_.get(), dispatch_.get()};
    while (dispatchRun_) {
        const uint32_t woke = VkWaitForMultipleObjects(2, waits, 0, 1000);
        if (!dispatchRun_ || woke == VK_WAIT_OBJECT_0 || woke == VK_WAIT_FAILED)
            break;
        Announce();
    }
    dispatchRun_ = false;
}

void CRecordServer::Announce() noexcept
{
    queue_.Lock();
    while (dispatchRun_) {
        KLIST_NODE* head = queue_.GetHead();
        if (head == nullptr)
            break;
        announcedNode_ = head;
        announced_ = *reinterpret_cast<const SharedRecord*>(head->value);
        SharedRecord record = announced_;
        queue_.Unlock();
        // Never under the queue lock: the handler's getters take it.
        AnnounceRecord(std::move(record));
        queue_.Lock();
        // New records join at the tail and MakeRoom spares this node, so the pointer is still good
        // after the unlocked send.
        RemoveRecord(announcedNode_);
        announcedNode_ = nullptr;
        announced_.reset();
    }
    queue_.Unlock();
}

void CRecordServer::AnnounceRecord(SharedRecord record) noexcept
{
    VK_HWND window = window_.load();
    if (window == nullptr)
        return;   // removed unannounced
    // A stop may end the send while the handler still reads the record: the
    // message holds its own reference, dropped once the handler has returned.
    SharedRecord* held = new (std::nothrow) SharedRecord(std::move(record));
    if (held == nullptr)
        return;
    VkSendMessageWithRelease(
        window, message_, reinterpret_cast<uintptr_t>(Handle()), 0, stop_.get(), nullptr,
        [](void* context) { delete static_cast<SharedRecord*>(context); }, held);
}
