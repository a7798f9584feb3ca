/*
 * Gives a player audio sinks whose writes or closes can be made to hang, and records which thread
 * made each call. The opener, its sinks and HeldSound share one State behind one mutex; the sinks
 * log into it and block on it, while the test sets the hold and reads the results. Release ends
 * the current holds and lets later calls pass.
 */
#include "HeldSound.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace varkel::programs::test {

struct HeldSound::State {
    mutable std::mutex lock;
    std::condition_variable released;
    bool releasing = false;
    Hold hold = Hold::Nothing;
    int opened = 0;
    int closed = 0;
    int holding = 0;
    int expired = 0;
    std::vector<Call> calls;
    std::vector<std::pair<std::string, int>> held;

    // The unused guard makes callers show they hold the lock. Repeats from one thread are logged
    // once, so a long run of writes to sink 1 stays one entry, and a write from a second thread
    // adds another.
    void Record(std::unique_lock<std::mutex>&, const std::string& what, int sink)
    {
        const auto thread = std::this_thread::get_id();
        if (std::none_of(calls.begin(), calls.end(), [&](const Call& c) {
                return c.what == what && c.sink == sink && c.thread == thread;
            }))
            calls.push_back({what, sink, thread});
    }
    // Blocks the caller until Release, at most kLongestHold.
    void HoldHere(std::unique_lock<std::mutex>& guard, const std::string& what, int sink)
    {
        held.emplace_back(what, sink);
        ++holding;
        // The wait gives up the mutex, so other sinks and the test's getters can go on. It returns
        // false only when kLongestHold runs out with releasing still unset.
        if (!released.wait_for(guard, kLongestHold, [&] { return releasing; }))
            ++expired;
        --holding;
    }
};

class HeldSound::Sink final : public varkel::audio::AudioSink {
public:
    Sink(std::shared_ptr<State> state, int number) : state_(std::move(state)), number_(number) {}
    ~Sink() override
    {
        std::unique_lock guard(state_->lock);
        state_->Record(guard, "close", number_);
        if (state_->hold == Hold::Close && !state_->releasing)
            state_->HoldHere(guard, "close", number_);
        // Counted after any hold, so a hanging close isn't yet in Closed.
        ++state_->closed;
    }
    varkel::audio::WriteStatus Write(const uint8_t* /*pcm*/, size_t /*size*/) override
    {
        std::unique_lock guard(state_->lock);
        state_->Record(guard, "write", number_);
        if (state_->hold == Hold::Writes && !state_->releasing)
            state_->HoldHere(guard, "write", number_);
        return varkel::audio::WriteStatus::Written;
    }

private:
    std::shared_ptr<State> state_;
    const int number_;
};

HeldSound::HeldSound() : state_(std::make_shared<State>()) {}

HeldSound::~HeldSound()
{
    Release();
}

void HeldSound::HoldFromNow(Hold what)
{
    std::lock_guard guard(state_->lock);
    // A call already blocked stays blocked whatever is set here, since its wait looks only at
    // releasing.
    state_->hold = what;
}

CAudioPlayer::SinkOpener HeldSound::Opener() const
{
    // Capturing the shared pointer by value keeps State alive for openers and sinks that outlast
    // HeldSound.
    return [state = state_]() -> std::unique_ptr<varkel::audio::AudioSink> {
        std::unique_lock guard(state->lock);
        const int number = ++state->opened;
        state->Record(guard, "open", number);
        return std::make_unique<Sink>(state, number);
    };
}

void HeldSound::Release()
{
    {
        std::lock_guard guard(state_->lock);
        // Never unset, so a later HoldFromNow holds nothing.
        state_->releasing = true;
        state_->hold = Hold::Nothing;
    }
    state_->released.notify_all();
}

int HeldSound::Holding() const
{
    std::lock_guard guard(state_->lock);
    return state_->holding;
}

bool HeldSound::Held(const std::string& what, int sink) const
{
    std::lock_guard guard(state_->lock);
    // Entries stay after their hold ends, unlike the Holding count.
    return std::find(state_->held.begin(), state_->held.end(), std::make_pair(what, sink)) != state_->held.end();
}

int HeldSound::Expired() const
{
    std::lock_guard guard(state_->lock);
    return state_->expired;
}

int HeldSound::Opened() const
{
    std::lock_guard guard(state_->lock);
    return state_->opened;
}

int HeldSound::Closed() const
{
    std::lock_guard guard(state_->lock);
    return state_->closed;
}

std::vector<HeldSound::Call> HeldSound::Calls() const
{
    std::lock_guard guard(state_->lock);
    return state_->calls;
}

std::vector<std::string> HeldSound::Misplaced(std::thread::id window) const
{
    const std::vector<Call> calls = Calls();
    std::vector<std::string> misplaced;
    for (const Call& call : calls) {
        const auto open = std::find_if(calls.begin(), calls.end(),
                                       [&](const Call& c) { return c.what == "open" && c.sink == call.sink; });
        const std::string name = call.what + " of sink " + std::to_string(call.sink);
        // The window's thread is tested first, so even an open there is reported. With sink 1
        // opened on thread A, a write on B gives "write of sink 1 on another thread than its
        // open".
        if (call.thread == window)
            misplaced.push_back(name + " on the window's thread");
        else if (open == calls.end() || call.thread != open->thread)
            misplaced.push_back(name + " on another thread than its open");
    }
    return misplaced;
}

} // namespace varkel::programs::test
