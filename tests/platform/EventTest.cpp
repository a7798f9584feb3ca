/*
 * Exercises the event calls of the platform layer: set, reset, single and multiple waits, close,
 * and the descriptor that mirrors an event's state. Parameterised suites cover the reset modes,
 * wait-any selection and stale handles, while threaded tests cover blocking, wake-up on close and
 * races. Results written by waiter threads are either atomic or read only after a join. Many
 * checks look at an event through its descriptor, because a wait would consume an auto-reset
 * signal.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "VarkelPlatform.h"

namespace varkel::test {
namespace {

// Polls instead of waiting, so an auto-reset event can be inspected without taking its signal.
bool Signalled(VK_HANDLE event) { return Readable(VkGetEventFd(event)); }

// ---------------------------------------------------------------------------
// Reset modes

struct ResetCase {
    const char* name;
    bool manual;
    bool initial;
    // Results of three zero-time waits in a row, then after VkResetEvent.
    uint32_t first, second, third, afterReset;
    // googletest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }
};

class EventReset : public ::testing::TestWithParam<ResetCase> {};

// The event is set between the second and third waits, so the third succeeds in all four modes.
// The last set is undone by the reset before anyone waits, so the fourth wait times out in all of
// them.
TEST_P(EventReset, WaitsFollowTheResetMode)
{
    const ResetCase& c = GetParam();
    EventPtr event = MakeEvent(c.manual, c.initial);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(VkWaitForSingleObject(event.get(), 0), c.first);
    EXPECT_EQ(VkWaitForSingleObject(event.get(), 0), c.second);
    ASSERT_EQ(VkSetEvent(event.get()), 1);
    EXPECT_EQ(VkWaitForSingleObject(event.get(), 0), c.third);
    ASSERT_EQ(VkSetEvent(event.get()), 1);
    ASSERT_EQ(VkResetEvent(event.get()), 1);
    EXPECT_EQ(VkWaitForSingleObject(event.get(), 0), c.afterReset);
}

// The modes differ in the first two waits. AutoInitiallySet gives its signal to the first wait and
// the second times out; ManualInitiallySet satisfies both, since a wait does not clear it.
INSTANTIATE_TEST_SUITE_P(
    Modes, EventReset,
    ::testing::Values(
        ResetCase{"AutoInitiallySet", false, true, VK_WAIT_OBJECT_0, VK_WAIT_TIMEOUT, VK_WAIT_OBJECT_0, VK_WAIT_TIMEOUT},
        ResetCase{"AutoInitiallyClear", false, false, VK_WAIT_TIMEOUT, VK_WAIT_TIMEOUT, VK_WAIT_OBJECT_0, VK_WAIT_TIMEOUT},
        ResetCase{"ManualInitiallySet", true, true, VK_WAIT_OBJECT_0, VK_WAIT_OBJECT_0, VK_WAIT_OBJECT_0, VK_WAIT_TIMEOUT},
        ResetCase{"ManualInitiallyClear", true, false, VK_WAIT_TIMEOUT, VK_WAIT_TIMEOUT, VK_WAIT_OBJECT_0, VK_WAIT_TIMEOUT}),
    CaseName);

TEST(EventWaiters, AutoResetEventReleasesExactlyOneWaiter)
{
    constexpr int kWaiters = 8;
    // A raw handle, because the test closes it itself while threads are still waiting on it.
    VK_HANDLE event = VkCreateEvent(0, 0);
    std::atomic<int> woken{0}, failed{0}, other{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            const uint32_t r = VkWaitForSingleObject(event, VK_INFINITE);
            ++(r == VK_WAIT_OBJECT_0 ? woken : r == VK_WAIT_FAILED ? failed : other);
        });
    // Need not wait for the threads to block: the signal stays until one of them takes it.
    ASSERT_EQ(VkSetEvent(event), 1);
    // Gives the first waiter up to about ten seconds, so a lost signal fails the test instead of
    // hanging it here.
    for (int spin = 0; spin < 10000 && woken == 0; ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves time for a wrongly released second waiter to show itself before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(VkCloseHandle(event), 1);   // lets the rest go
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 1);
    // One of the eight took the signal, so seven must fail through the close. A thread that starts
    // waiting only after the close fails too, as the handle is stale by then.
    EXPECT_EQ(failed, kWaiters - 1);
    EXPECT_EQ(other, 0);
}

// The threads may arrive before or after the set; a manual-reset event stays signalled, so
// latecomers pass as well. The final zero-time wait confirms that eight successful waits did not
// clear it.
TEST(EventWaiters, ManualResetEventReleasesEveryWaiter)
{
    constexpr int kWaiters = 8;
    EventPtr event = MakeEvent(true, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            if (VkWaitForSingleObject(event.get(), VK_INFINITE) == VK_WAIT_OBJECT_0)
                ++woken;
        });
    VkSetEvent(event.get());
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, kWaiters);
    EXPECT_EQ(VkWaitForSingleObject(event.get(), 0), VK_WAIT_OBJECT_0);
}

TEST(EventWaiters, TimeOutWithoutSignal)
{
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(true, false);
    VK_HANDLE both[] = {a.get(), b.get()};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VkWaitForSingleObject(a.get(), 30), VK_WAIT_TIMEOUT);
    EXPECT_GE(ElapsedSince(start).count(), 30);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(VkWaitForMultipleObjects(2, both, 0, 30), VK_WAIT_TIMEOUT);
    EXPECT_GE(ElapsedSince(start).count(), 30);
    // Only one of the two is set, so the wait-all has to time out and leave that signal in place.
    VkSetEvent(a.get());
    EXPECT_EQ(VkWaitForMultipleObjects(2, both, 1, 30), VK_WAIT_TIMEOUT);
    EXPECT_TRUE(Signalled(a.get())) << "a timed-out wait-all took nothing";
}

// ---------------------------------------------------------------------------
// Several events

struct AnyCase {
    const char* name;
    // manual, set and setAfter run parallel: element i of each describes the event at index i of
    // the wait.
    std::vector<bool> manual;
    std::vector<bool> set;
    // VK_WAIT_OBJECT_0 plus the winning index, or VK_WAIT_TIMEOUT.
    uint32_t expected;
    std::vector<bool> setAfter;   // which are still signalled afterwards
    friend void PrintTo(const AnyCase& c, std::ostream* os) { *os << c.name; }
};

class EventWaitAny : public ::testing::TestWithParam<AnyCase> {};

TEST_P(EventWaitAny, LowestSignalledIndexWinsAndOnlyItIsTaken)
{
    const AnyCase& c = GetParam();
    // Keeps the owners alive while the raw handles beside them, in the same order, are passed to
    // the wait.
    std::vector<EventPtr> events;
    std::vector<VK_HANDLE> handles;
    for (size_t i = 0; i < c.manual.size(); ++i) {
        events.push_back(MakeEvent(c.manual[i], c.set[i]));
        handles.push_back(events.back().get());
    }
    // With a zero timeout the outcome depends only on the state prepared above, so no threads are
    // needed.
    EXPECT_EQ(VkWaitForMultipleObjects(static_cast<uint32_t>(handles.size()), handles.data(), 0, 0), c.expected);
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(Signalled(handles[i]), c.setAfter[i]) << "index " << i;
}

// In AutoWinnerTaken indexes 1 and 2 are set: the wait returns 0 + 1, clears index 1 and leaves
// index 2 signalled. ManualWinnerStays gives the same result but index 1 stays set. LastOfMany
// uses 64 handles, the largest count tested as valid; 65 is refused in BadArgumentsFail.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventWaitAny,
    ::testing::Values(
        AnyCase{"AutoWinnerTaken", {false, false, false}, {false, true, true}, VK_WAIT_OBJECT_0 + 1, {false, false, true}},
        AnyCase{"ManualWinnerStays", {false, true, false}, {false, true, true}, VK_WAIT_OBJECT_0 + 1, {false, true, true}},
        AnyCase{"FirstWins", {false, false}, {true, true}, VK_WAIT_OBJECT_0, {false, true}},
        AnyCase{"LastOfMany", std::vector<bool>(64, false),
                [] { std::vector<bool> v(64, false); v[63] = true; return v; }(), VK_WAIT_OBJECT_0 + 63,
                std::vector<bool>(64, false)},
        AnyCase{"NoneSet", {true, false}, {false, false}, VK_WAIT_TIMEOUT, {false, false}}),
    CaseName);

TEST(EventWaitMany, BlockedWaitAnyWakesForTheEventThatIsSet)
{
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(false, false);
    VK_HANDLE both[] = {a.get(), b.get()};
    uint32_t r = 0;
    std::thread waiter([&] { r = VkWaitForMultipleObjects(2, both, 0, 10000); });
    // May run before the waiter has blocked or after; both orders must end with index 1. The
    // ten-second limit keeps a missed wake-up from hanging the join.
    VkSetEvent(b.get());
    waiter.join();
    EXPECT_EQ(r, VK_WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(Signalled(b.get()));
}

// A wait-all must never take some of its events before it has them all: in
// the meantime another waiter can still take each of them.
TEST(EventWaitMany, WaitAllTakesAllAtOnceOrNothing)
{
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(false, false);
    EventPtr m = MakeEvent(true, false);
    VK_HANDLE all[] = {a.get(), b.get(), m.get()};
    uint32_t r = 0;
    std::thread waiter([&] { r = VkWaitForMultipleObjects(3, all, 1, 10000); });

    // Two of the three are now set, so the wait-all must keep waiting with both signals untouched.
    VkSetEvent(a.get());
    VkSetEvent(m.get());
    // This wait plays the rival: it can only succeed if the wait-all has not reserved a. It also
    // consumes a, which is why a is set again before b completes the set.
    EXPECT_EQ(VkWaitForSingleObject(a.get(), 0), VK_WAIT_OBJECT_0) << "wait-all took a alone";
    VkSetEvent(a.get());
    VkSetEvent(b.get());
    waiter.join();
    EXPECT_EQ(r, VK_WAIT_OBJECT_0);
    EXPECT_FALSE(Signalled(a.get()));
    EXPECT_FALSE(Signalled(b.get()));
    EXPECT_TRUE(Signalled(m.get())) << "manual-reset stays set";
}

TEST(EventWaitMany, BadArgumentsFail)
{
    // The event is signalled, so a call that let a bad argument through would return success, not
    // a failure that merely looks right.
    EventPtr a = MakeEvent(true, true);
    std::vector<VK_HANDLE> many(65, a.get());
    VK_HANDLE twice[] = {a.get(), a.get()};
    EXPECT_EQ(VkWaitForMultipleObjects(0, many.data(), 0, 0), VK_WAIT_FAILED);
    EXPECT_EQ(VkWaitForMultipleObjects(65, many.data(), 0, 0), VK_WAIT_FAILED);
    EXPECT_EQ(VkWaitForMultipleObjects(1, nullptr, 0, 0), VK_WAIT_FAILED);
    // The same handle twice is refused for wait-any as well as wait-all.
    EXPECT_EQ(VkWaitForMultipleObjects(2, twice, 0, 0), VK_WAIT_FAILED);
    EXPECT_EQ(VkWaitForMultipleObjects(2, twice, 1, 0), VK_WAIT_FAILED);
}

// ---------------------------------------------------------------------------
// Close and stale handles

TEST(EventClose, CloseWakesSingleAndMultipleWaiters)
{
    VK_HANDLE closing = VkCreateEvent(0, 0);
    EventPtr other = MakeEvent(false, false);
    // The other event is never set, so only the close can end the two multiple waits.
    VK_HANDLE pair[] = {other.get(), closing};
    // Zero equals VK_WAIT_OBJECT_0, so a result that was never written cannot pass for the
    // expected failure.
    uint32_t single = 0, any = 0, all = 0;
    std::thread t1([&] { single = VkWaitForSingleObject(closing, VK_INFINITE); });
    std::thread t2([&] { any = VkWaitForMultipleObjects(2, pair, 0, VK_INFINITE); });
    std::thread t3([&] { all = VkWaitForMultipleObjects(2, pair, 1, VK_INFINITE); });
    // May come before some threads have begun to wait. They then find a stale handle, which gives
    // the same VK_WAIT_FAILED.
    EXPECT_EQ(VkCloseHandle(closing), 1);
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(single, VK_WAIT_FAILED);
    EXPECT_EQ(any, VK_WAIT_FAILED);
    EXPECT_EQ(all, VK_WAIT_FAILED);
}

struct StaleEventCase {
    const char* name;
    // A function rather than a handle, so the handle is made when the test runs, not when the
    // suite is registered.
    VK_HANDLE (*make)();
    friend void PrintTo(const StaleEventCase& c, std::ostream* os) { *os << c.name; }
};

class EventStale : public ::testing::TestWithParam<StaleEventCase> {};

TEST_P(EventStale, EveryCallFails)
{
    VK_HANDLE stale = GetParam().make();
    EventPtr live = MakeEvent(false, true);
    // The live, signalled event comes first: a wait that took it before checking the second handle
    // would break the expectation that it stays set.
    VK_HANDLE mixed[] = {live.get(), stale};
    EXPECT_EQ(VkSetEvent(stale), 0);
    EXPECT_EQ(VkResetEvent(stale), 0);
    EXPECT_EQ(VkWaitForSingleObject(stale, 0), VK_WAIT_FAILED);
    EXPECT_EQ(VkWaitForMultipleObjects(2, mixed, 0, 0), VK_WAIT_FAILED);
    EXPECT_TRUE(Signalled(live.get())) << "a failed wait took nothing";
    EXPECT_EQ(VkGetEventFd(stale), -1);
    EXPECT_EQ(VkCloseHandle(stale), 0);
}

// Once a real event, now only the value of its former handle.
VK_HANDLE ClosedEvent()
{
    VK_HANDLE event = VkCreateEvent(1, 1);
    VkCloseHandle(event);
    return event;
}
VK_HANDLE NullEvent() { return nullptr; }
VK_HANDLE ForgedEvent() { return reinterpret_cast<VK_HANDLE>(uintptr_t{0xdead0}); }
// A handle that is still open but belongs to a window, so the event calls must check the kind and
// not just whether the handle exists.
VK_HANDLE WindowAsEvent()
{
    static VK_HWND window = VkCreateMessageWindow(nullptr, nullptr);   // stays open: the wrong kind
    return reinterpret_cast<VK_HANDLE>(window);
}

INSTANTIATE_TEST_SUITE_P(Handles, EventStale,
                         ::testing::Values(StaleEventCase{"Closed", &ClosedEvent},
                                           StaleEventCase{"Null", &NullEvent},
                                           StaleEventCase{"Forged", &ForgedEvent},
                                           StaleEventCase{"WindowHandle", &WindowAsEvent}),
                         CaseName);

// ---------------------------------------------------------------------------
// fd

TEST(EventFd, ReadableExactlyWhileSignalledAndPollingDoesNotConsume)
{
    EventPtr autoEvent = MakeEvent(false, false);
    const int fd = VkGetEventFd(autoEvent.get());
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Readable(fd));
    VkSetEvent(autoEvent.get());
    // A second set of an already signalled event adds nothing: one wait below takes it all.
    VkSetEvent(autoEvent.get());
    EXPECT_TRUE(Readable(fd));
    // Polled again on purpose, to show that the first poll did not use up the signal.
    EXPECT_TRUE(Readable(fd));
    EXPECT_EQ(VkWaitForSingleObject(autoEvent.get(), 0), VK_WAIT_OBJECT_0) << "poll left it for the waiter";
    EXPECT_FALSE(Readable(fd)) << "taken by the wait (set twice is still one signal)";

    // For a manual-reset event the descriptor stays readable through a wait and goes quiet only on
    // reset.
    EventPtr manual = MakeEvent(true, true);
    const int fd2 = VkGetEventFd(manual.get());
    EXPECT_TRUE(Readable(fd2));
    EXPECT_EQ(VkWaitForSingleObject(manual.get(), 0), VK_WAIT_OBJECT_0);
    EXPECT_TRUE(Readable(fd2));
    VkResetEvent(manual.get());
    EXPECT_FALSE(Readable(fd2));
}

TEST(EventFd, WaitAnyTakesOnlyTheWinnersFd)
{
    EventPtr a = MakeEvent(false, true);
    EventPtr b = MakeEvent(false, true);
    VK_HANDLE both[] = {a.get(), b.get()};
    // Both are set and index 0 wins, so only its descriptor may stop being readable.
    EXPECT_EQ(VkWaitForMultipleObjects(2, both, 0, 0), VK_WAIT_OBJECT_0);
    EXPECT_FALSE(Readable(VkGetEventFd(a.get())));
    EXPECT_TRUE(Readable(VkGetEventFd(b.get())));
}

// ---------------------------------------------------------------------------
// Races

TEST(EventRaces, PingPongBetweenTwoThreads)
{
    EventPtr ping = MakeEvent(false, false);
    EventPtr pong = MakeEvent(false, false);
    constexpr int kRounds = 2000;
    // The two threads alternate strictly: each set is answered before the next, so no auto-reset
    // signal can merge with another. If either side times out and stops, the other times out in
    // turn, so the join still returns.
    std::thread partner([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (VkWaitForSingleObject(ping.get(), 10000) != VK_WAIT_OBJECT_0)
                return;
            VkSetEvent(pong.get());
        }
    });
    int rounds = 0;
    for (; rounds < kRounds; ++rounds) {
        VkSetEvent(ping.get());
        if (VkWaitForSingleObject(pong.get(), 10000) != VK_WAIT_OBJECT_0)
            break;
    }
    partner.join();
    EXPECT_EQ(rounds, kRounds);
}

// Every set of an auto-reset event with a taker waiting is taken once: tokens
// handed out equal tokens received.
TEST(EventRaces, TokensAreNeitherLostNorDoubled)
{
    // Four events with 500 tokens each make 2000. Each event has its own ack, and its giver waits
    // for that before setting again; otherwise two quick sets would merge into one signal and the
    // counts would differ.
    constexpr int kEvents = 4;
    constexpr int kTokens = 500;
    std::vector<EventPtr> events;
    std::vector<VK_HANDLE> handles;
    std::vector<EventPtr> acks;
    for (int i = 0; i < kEvents; ++i) {
        events.push_back(MakeEvent(false, false));
        handles.push_back(events.back().get());
        acks.push_back(MakeEvent(false, false));
    }
    EventPtr stop = MakeEvent(true, false);
    std::atomic<int> received{0};
    std::vector<std::thread> takers;
    for (int t = 0; t < 3; ++t)
        takers.emplace_back([&] {
            std::vector<VK_HANDLE> watch(handles);
            // Placed after the tokens, at index kEvents, so that results 0 to 3 index straight
            // into acks.
            watch.push_back(stop.get());
            for (;;) {
                const uint32_t r = VkWaitForMultipleObjects(kEvents + 1, watch.data(), 0, VK_INFINITE);
                // Catches the stop event at index 4 and also VK_WAIT_FAILED, which is a larger
                // number.
                if (r >= kEvents)
                    return;
                // Counted before the ack, so a token is already in received when its giver moves
                // on.
                ++received;
                VkSetEvent(acks[r].get());
            }
        });
    std::vector<std::thread> givers;
    std::atomic<int> acked{0};
    for (int g = 0; g < kEvents; ++g)
        givers.emplace_back([&, g] {
            for (int i = 0; i < kTokens; ++i) {
                VkSetEvent(handles[g]);
                if (VkWaitForSingleObject(acks[g].get(), 10000) != VK_WAIT_OBJECT_0)
                    return;
                ++acked;
            }
        });
    for (auto& giver : givers)
        giver.join();
    // Set only after the givers are done, so no token is abandoned. It is manual-reset because all
    // three takers have to see it.
    VkSetEvent(stop.get());
    for (auto& taker : takers)
        taker.join();
    EXPECT_EQ(acked, kEvents * kTokens);
    EXPECT_EQ(received, kEvents * kTokens);
}

} // namespace
} // namespace varkel::test
