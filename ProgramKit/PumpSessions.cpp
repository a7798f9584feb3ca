/*
 * Runs at most one current session and keeps the stopped ones in a list until their pumps finish
 * or are left. Stop raises the generation under the lock before it asks the pump to stop, so a
 * late callback through IfCurrent is refused from then on.
 */
#include "PumpSessions.h"

#include <algorithm>

namespace varkel::programs {

void PumpSession::LeaveOwner()
{
    std::lock_guard lock(gate_);
    ownerGone_ = true;
}

PumpSessions::~PumpSessions()
{
    StopAndWait();
}

void PumpSessions::StopAndWait()
{
    Stop();
    EndRetired();
}

void PumpSessions::EndRetired()
{
    for (const Retired& retired : retired_) {
        // A left pump holds its session; the owner may go once the session
        // no longer reaches it.
        PumpSession& session = *retired.session;
        // The wait counts from the stop: with a stop at 10 s and this call at 11 s, the deadline
        // is 12 s.
        if (!session.pump().JoinOrLeave(retired.stopped + kEndWait, retired.session))
            session.LeaveOwner();
    }
    retired_.clear();
}

bool PumpSessions::Start(const std::function<std::unique_ptr<PumpSession>(uint64_t generation)>& make)
{
    // Stopping first raises the generation, so the number read below belongs to the new session.
    Stop();
    uint64_t generation = 0;
    {
        std::lock_guard lock(lock_);
        generation = generation_;
    }
    std::unique_ptr<PumpSession> session = make(generation);
    if (!session || !session->pump().Start())
        return false;
    current_ = std::move(session);
    return true;
}

void PumpSessions::Stop(const std::function<void()>& underLock)
{
    {
        std::lock_guard lock(lock_);
        ++generation_;
        if (underLock)
            underLock();
    }
    if (current_) {
        current_->pump().RequestStop();
        retired_.push_back({std::move(current_), std::chrono::steady_clock::now()});
    }
    ReapEnded();
}

size_t PumpSessions::LivePumps()
{
    ReapEnded();
    return retired_.size() + (current_ ? 1 : 0);
}

bool PumpSessions::IsCurrent(uint64_t generation)
{
    std::lock_guard lock(lock_);
    return generation == generation_;
}

bool PumpSessions::IfCurrent(uint64_t generation, const std::function<void()>& action)
{
    std::lock_guard lock(lock_);
    if (generation != generation_)
        return false;
    // The action must not call Stop, IsCurrent or IfCurrent: lock_ is not recursive and is held
    // here.
    action();
    return true;
}

void PumpSessions::ReapEnded()
{
    std::erase_if(retired_, [](const Retired& r) { return r.session->pump().Finished(); });
}

} // namespace varkel::programs
