// A sound device the test holds: a held write or close is seen as it enters
// and blocks until Release, as a device whose output takes nothing would
// (at most kLongestHold, so a program that waits on it fails its test
// instead of hanging it). Every open, write and close is recorded with its
// sink and thread, once per kind, sink and thread.
#pragma once

#include "CAudioPlayer.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace varkel::programs::test {

class HeldSound {
public:
    enum class Hold { Nothing, Writes, Close };
    struct Call {
        std::string what;   // "open", "write", "close"
        int sink = 0;       // 1 for the first sink opened
        std::thread::id thread;
    };
    static constexpr std::chrono::seconds kLongestHold{30};

    HeldSound();
    // Releases every hold.
    ~HeldSound();
    HeldSound(const HeldSound&) = delete;
    HeldSound& operator=(const HeldSound&) = delete;

    // What the calls that come from now on hold in (a call already held
    // stays so until Release).
    void HoldFromNow(Hold what);
    // Opens a sink of this device; the state it uses lives as long as the
    // last sink.
    CAudioPlayer::SinkOpener Opener() const;
    // Lets every held call go, and holds nothing any more.
    void Release();

    // Calls blocked in a hold now.
    int Holding() const;
    // A call of `what` on `sink` has entered its hold.
    bool Held(const std::string& what, int sink) const;
    // Holds given up after kLongestHold: something waited on the device.
    int Expired() const;
    int Opened() const;
    // Sinks whose close has returned.
    int Closed() const;
    std::vector<Call> Calls() const;
    // The calls made on `window`'s thread or on another thread than the
    // one that opened their sink, as "close of sink 2 on the window's
    // thread"; none when each stream's thread owns its device.
    std::vector<std::string> Misplaced(std::thread::id window) const;

private:
    struct State;
    class Sink;
    std::shared_ptr<State> state_;
};

} // namespace varkel::programs::test
