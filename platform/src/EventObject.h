// A Win32-style event: manual or auto reset, waitable alone or with others,
// with an eventfd that is readable exactly while it is signalled.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "WaitLimit.h"
#include "WakeFd.h"

namespace varkel {

class Waiter;

class EventObject {
public:
    EventObject(bool manualReset, bool initialState);
    EventObject(const EventObject&) = delete;
    EventObject& operator=(const EventObject&) = delete;

    bool Valid() const noexcept { return fd_.valid(); }
    int Fd() const noexcept { return fd_.fd(); }

    bool Set();     // false once closed
    bool Reset();   // false once closed
    void Close();   // wakes every waiter, which then fails
    // Looks without consuming: true when signalled or closed (a sender's cancel).
    bool SignalledOrClosed();

    // Win32 wait semantics over distinct events; returns a VK_WAIT_* code.
    static uint32_t WaitMany(std::span<EventObject* const> events, bool waitAll,
                             const WaitLimit& limit);

    // Keeps a waiter registered with an event for its lifetime, so Set and
    // Close poke it.
    class Subscription {
    public:
        Subscription(EventObject& event, Waiter& waiter);
        ~Subscription();
        Subscription(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        Subscription& operator=(Subscription&&) = delete;

    private:
        EventObject* event_;
        Waiter* waiter_;
    };

private:
    void SetSignalledLocked(bool signalled);
    void PokeWaitersLocked();

    std::mutex mutex_;
    const bool manualReset_;
    bool signalled_ = false;
    bool closed_ = false;
    WakeFd fd_;
    std::vector<Waiter*> waiters_;
};

} // namespace varkel
