// The starts of a control that plays a stream: each start is a session
// (its pump and what the pump feeds) with a generation number. Stopping
// bumps the generation, so calls of an ending pump see they are no longer
// current, and retires the session: its pump ends on its own thread while a
// new one may already play. Destroying the bookkeeping waits for every pump.
// Start, Stop and LivePumps run on the owner's thread; IsCurrent and
// IfCurrent on any.
#pragma once

#include "StreamPump.h"
#include "StreamPumpClient.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace varkel::programs {

// One start: a pump client that owns its pump (declared last in the
// subclass, so it is joined before the rest of the session goes).
class PumpSession : public StreamPumpClient {
public:
    virtual StreamPump& pump() = 0;
};

class PumpSessions {
public:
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
    // Pumps started and not yet ended (the current one included).
    size_t LivePumps();
    // Stops and waits for every pump: the owner calls it first in its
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
    std::unique_ptr<PumpSession> current_;
    std::vector<std::unique_ptr<PumpSession>> retired_;
};

} // namespace varkel::programs
