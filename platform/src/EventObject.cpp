/*
 * Implements an event whose flag, eventfd and list of waiting threads change together under one
 * mutex per event. Set raises the flag and pokes the subscribed waiters, and Close marks the event
 * dead and pokes them too. WaitMany subscribes one Waiter to its events, then loops: it locks them
 * all, tests the flags, and sleeps with no event locked until a poke or the limit. The poke
 * carries no result, so a woken thread tests again and may find an auto-reset event already taken.
 */
#include "EventObject.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Waiter.h"

namespace varkel {

EventObject::EventObject(bool manualReset, bool initialState) : manualReset_(manualReset)
{
    // No lock is needed, as no other thread can know the object yet. A false initialState matches
    // the flag's default and leaves the fd untouched.
    SetSignalledLocked(initialState);
}

// The fd follows the flag; it only changes on a transition, so the eventfd
// counter is 0 or 1.
void EventObject::SetSignalledLocked(bool signalled)
{
    if (signalled == signalled_)
        return;
    signalled_ = signalled;
    if (signalled)
        fd_.Signal();
    else
        fd_.Clear();
}

void EventObject::PokeWaitersLocked()
{
    // Under our lock: a waiter unsubscribes (and may then be destroyed) only
    // after taking this lock.
    for (Waiter* waiter : waiters_)
        waiter->Poke();
}

bool EventObject::Set()
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    SetSignalledLocked(true);
    PokeWaitersLocked();
    return true;
}

bool EventObject::Reset()
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return false;
    SetSignalledLocked(false);
    return true;
}

void EventObject::Close()
{
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    closed_ = true;
    SetSignalledLocked(false);
    PokeWaitersLocked();
}

bool EventObject::SignalledOrClosed()
{
    std::lock_guard lock(mutex_);
    return signalled_ || closed_;
}

uint32_t EventObject::WaitMany(std::span<EventObject* const> events, bool waitAll,
                               const WaitLimit& limit)
{
    if (events.empty() || events.size() > VK_MAXIMUM_WAIT_OBJECTS)
        return VK_WAIT_FAILED;
    // Locks are taken in address order so that two multi-waits never deadlock;
    // the same event twice would lock its mutex twice.
    std::vector<EventObject*> order(events.begin(), events.end());
    // Sorting also puts equal pointers side by side, which adjacent_find needs to spot a
    // duplicate.
    std::sort(order.begin(), order.end(), std::less<EventObject*>());
    if (std::adjacent_find(order.begin(), order.end()) != order.end())
        return VK_WAIT_FAILED;

    // Declared before the subscriptions, so it is destroyed after them and no event keeps a
    // pointer to a dead waiter.
    Waiter waiter;
    std::vector<Subscription> subscriptions;
    subscriptions.reserve(events.size());
    for (EventObject* event : events)
        subscriptions.emplace_back(*event, waiter);

    for (;;) {
        // Read before the flags are tested: a Set that lands between the test and WaitPast has
        // then moved the epoch past seen, and its wake-up is not lost.
        const uint64_t seen = waiter.Epoch();
        {
            std::vector<std::unique_lock<std::mutex>> locks;
            locks.reserve(order.size());
            for (EventObject* event : order)
                locks.emplace_back(event->mutex_);

            if (std::any_of(events.begin(), events.end(), [](EventObject* e) { return e->closed_; }))
                return VK_WAIT_FAILED;
            if (waitAll) {
                // All or nothing: nothing is consumed unless every one is set.
                if (std::all_of(events.begin(), events.end(), [](EventObject* e) { return e->signalled_; })) {
                    for (EventObject* event : events)
                        if (!event->manualReset_)
                            event->SetSignalledLocked(false);
                    return VK_WAIT_OBJECT_0;
                }
            } else {
                // The lowest signalled index wins and only that event is consumed: with events 1
                // and 2 set, this returns VK_WAIT_OBJECT_0 + 1 and event 2 stays set.
                for (size_t i = 0; i < events.size(); ++i) {
                    EventObject* event = events[i];
                    if (event->signalled_) {
                        if (!event->manualReset_)
                            event->SetSignalledLocked(false);
                        return VK_WAIT_OBJECT_0 + static_cast<uint32_t>(i);
                    }
                }
            }
        }
        if (!waiter.WaitPast(seen, limit))
            return VK_WAIT_TIMEOUT;
    }
}

EventObject::Subscription::Subscription(EventObject& event, Waiter& waiter)
    : event_(&event), waiter_(&waiter)
{
    std::lock_guard lock(event_->mutex_);
    event_->waiters_.push_back(waiter_);
}

// The source is left with a null event_, so its destructor does not unsubscribe the waiter that
// now belongs to this object.
EventObject::Subscription::Subscription(Subscription&& other) noexcept
    : event_(std::exchange(other.event_, nullptr)), waiter_(std::exchange(other.waiter_, nullptr))
{
}

EventObject::Subscription::~Subscription()
{
    if (!event_)
        return;
    std::lock_guard lock(event_->mutex_);
    auto& list = event_->waiters_;
    auto it = std::find(list.begin(), list.end(), waiter_);
    if (it != list.end())
        list.erase(it);
}

} // namespace varkel
