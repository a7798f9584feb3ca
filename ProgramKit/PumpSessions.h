// The starts of a control that plays a stream: each start is a session
// (its pump and what the pump feeds) with a generation number. Stopping
// bumps the generation, so calls of an ending pump see they are no longer
// current, and retires the session: its pump ends on its own thread while a
// new one may already play. Ending the bookkeeping waits for every pump, but
// not for ever: a pump still in its session kEndWait later (a sound device
// that takes nothing) is left to end alone, owning its session, which no
// longer reaches its owner. Start, Stop, EndRetired and LivePumps run on the
// owner's thread; IsCurrent and IfCurrent on any.
#pragma once

#include "StreamPump.h"
#include "StreamPumpClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace varkel::programs {

// One start: a pump client that owns its pump (declared last in the
// subclass, so it is joined before the rest of the session goes). Whatever
// it does to its owner runs inside WithOwner; the rest (its sound device)
// belongs to the pump's thread, which also closes it before it leaves.
class PumpSession : public StreamPumpClient {
public:
    virtual StreamPump& pump() = 0;

    // From now on WithOwner runs nothing; waits for a run under way.
    void LeaveOwner();

protected:
    // Runs `reach` unless the owner has let the session go; true when it
    // ran. Short work only: LeaveOwner waits for it.
    template <typename Reach>
    bool WithOwner(Reach&& reach)
    {
        std::lock_guard lock(gate_);
        if (ownerGone_)
            return false;
        reach();
        return true;
    }

private:
    std::mutex gate_;
    bool ownerGone_ = false;   // guarded
};

class PumpSessions {
public:
    // How long after its stop ending the bookkeeping waits for a pump before
    // it leaves one that is still in its session. Counted from the stop, so
    // an owner of many players that stops them all first ends them all
    // within one such wait, not one after another.
    static constexpr std::chrono::seconds kEndWait{2};

    PumpSessions() = default;
    // Waits as StopAndWait does.
    ~PumpSessions();
    PumpSessions(const PumpSessions&) = delete;
    PumpSessions& operator=(const PumpSessions&) = delete;

    // Stops any session, then makes one for the new generation and starts
    // its pump; false (nothing kept) when the pump cannot start.
    bool Start(const std::function<std::unique_ptr<PumpSession>(uint64_t generation)>& make);
    // Ends the current generation (running `underLock`, when given, while no
    // session can act as current) and retires the current session.
    void Stop(const std::function<void()>& underLock = {});
    // True from a Start until the next Stop.
    bool HasCurrent() const noexcept { return current_ != nullptr; }
    // Pumps started and not yet ended (the current one included).
    size_t LivePumps();
    // Waits for every retired pump, leaving those still in their session
    // kEndWait after their stop.
    void EndRetired();
    // Stops, then ends the retired pumps: the owner calls it first in its
    // destructor, as sessions call back into the owner.
    void StopAndWait();

    bool IsCurrent(uint64_t generation);
    // Runs `action` while `generation` is the current one, holding the lock
    // so a Stop cannot come between; true when it ran.
    bool IfCurrent(uint64_t generation, const std::function<void()>& action);

private:
    void ReapEnded();

    std::mutex lock_;
    uint64_t generation_ = 0;   // guarded
    // Shared with the pump's thread once it is left.
    struct Retired {
        std::shared_ptr<PumpSession> session;
        std::chrono::steady_clock::time_point stopped;
    };

    std::shared_ptr<PumpSession> current_;
    std::vector<Retired> retired_;
};

} // namespace varkel::programs
