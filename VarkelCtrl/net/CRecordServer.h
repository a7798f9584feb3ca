// What the trigger-image and syslog servers share: a receive thread (the
// derived class's ReceiveLoop) that queues records, a dispatch thread that
// announces each record to the caller's window with a synchronous message,
// and a stop that never waits on a blocked socket or a window that does not
// answer.
//
// The record being announced is pinned: the getters read exactly it, an
// overflow of the queue never drops it, and the dispatcher removes exactly
// it once the handler has returned. Its bytes are shared with the message
// itself and freed only when the handler that announced it has returned,
// also when a stop ends the dispatcher's wait first or the server is
// deleted meanwhile: a pointer a getter gave stays valid for the handler.
#pragma once

#include "CKLinkList.h"
#include "CVkEvent.h"
#include "VarkelPlatform.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRecordServer {
public:
    // More than this many waiting records makes room by dropping them all
    // (except the one being announced); so does a queue past kMaxQueuedBytes.
    static constexpr uint16_t kMaxWaiting = 10;
    static constexpr size_t kMaxQueuedBytes = size_t{256} << 20;

    virtual ~CRecordServer();
    CRecordServer(const CRecordServer&) = delete;
    CRecordServer& operator=(const CRecordServer&) = delete;

    // Starts the receive thread on port. When one already runs, the window is
    // sent lParam 4 and nothing changes. False when no thread could be made.
    bool Start(int32_t port);
    // Clears both run flags and wakes both threads; returns at once. A send in
    // progress is cancelled; the receive thread closes its own socket.
    void RequestStop() noexcept;
    // After RequestStop: waits up to ms until the receive thread has ended,
    // and with it closed its socket, so the port is free again.
    bool WaitReceiveEnded(int ms);

    int32_t GetPort() const noexcept { return port_.load(); }
    VK_HWND GetWindow() const noexcept { return window_.load(); }
    // The value announced as wParam, and the handle callers hold.
    void* Handle() noexcept { return this; }

    // Under the queue lock, calls fn(record, size) with the announced record,
    // or the oldest waiting one when none is announced. False when none waits.
    template <typename F>
    bool WithCurrentRecord(F&& fn)
    {
        CKLinkList::Locked guard(queue_);
        const RecordBytes* record = announced_ ? announced_.get() : RecordOf(queue_.GetHead());
        if (record == nullptr || record->empty())
            return false;
        fn(record->data(), record->size());
        return true;
    }

    size_t WaitingCount();

protected:
    CRecordServer(VK_HWND window, uint32_t message);

    virtual void ReceiveLoop() = 0;

    // Derived destructors call this first, so the receive thread is gone
    // before the members it uses.
    void Shutdown() noexcept;

    bool ReceiveRunning() const noexcept { return receiveRun_.load(); }
    // Readable once a stop was requested; receive waits poll it.
    int StopFd() const noexcept { return stop_.Fd(); }
    // Sleeps up to ms; false when a stop cut it short.
    bool Pause(int ms) const noexcept;
    // Sends the window a failure or notice code (lParam 1 to 4).
    void Notify(intptr_t code) noexcept;
    // Bytes of the records in the queue, the announced one included.
    size_t QueuedBytes();
    // Queues a copy of the record and wakes the dispatcher.
    void Enqueue(const void* record, size_t size) noexcept;

private:
    // One record's bytes; a queue item's value is the address of a heap
    // SharedRecord that the item owns.
    using RecordBytes = std::vector<uint8_t>;
    using SharedRecord = std::shared_ptr<const RecordBytes>;

    static const RecordBytes* RecordOf(const KLIST_NODE* node) noexcept;
    void RemoveRecord(KLIST_NODE* node) noexcept;   // queue lock held
    void RemoveAllRecords() noexcept;               // queue lock held

    void RunReceive() noexcept;
    void DispatchLoop() noexcept;
    void Announce() noexcept;
    // Sends lParam 0 for record; the message keeps it alive until handled.
    void AnnounceRecord(SharedRecord record) noexcept;
    void MakeRoom(size_t incoming);   // queue lock held
    size_t QueuedBytesLocked() const noexcept;   // queue lock held

    std::atomic<VK_HWND> window_;
    const uint32_t message_;
    std::atomic<int32_t> port_{0};
    CVkEvent stop_{true};
    CVkEvent dispatch_{false};
    std::atomic<bool> receiveRun_{false};
    std::atomic<bool> receiveActive_{false};
    std::mutex endedLock_;
    std::condition_variable ended_;
    std::atomic<bool> dispatchRun_{false};
    std::atomic<bool> stopRequested_{false};
    std::mutex threadsLock_;   // Start against Shutdown
    std::thread receiveThread_;
    std::thread dispatchThread_;
    CKLinkList queue_;
    KLIST_NODE* announcedNode_ = nullptr;   // guarded by the queue lock
    SharedRecord announced_;                // guarded by the queue lock
};
