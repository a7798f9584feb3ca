/*
 * Exercises the message window API through its public calls: posting, sending, cancelling,
 * pumping, fd readiness, stale handles and teardown under load. A test usually creates a window on
 * its own thread, which makes that thread the owner, and lets helper threads post or send; the
 * owner then pumps with VkDispatchMessages when the window has a procedure, or takes messages with
 * VkGetMessage and answers them with VkReplyMessage. Where the order matters, the owner first
 * waits for the window fd to turn readable, which proves that the other thread's message is
 * queued. Outcomes written by helper threads are read after those threads are joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "VarkelPlatform.h"

namespace varkel::test {
namespace {

// One handled message, together with the thread that ran the procedure, so a test can check where
// a message was handled as well as what it carried.
struct Received {
    std::thread::id thread;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
};

// Records every message and answers lParam + 1.
struct Recorder {
    // Guards messages, because Count may run on the test thread while a PumpThread is still
    // recording. Tests that read messages directly do so without the lock, which works because the
    // test thread itself ran the procedure there.
    std::mutex mutex;
    std::vector<Received> messages;

    static intptr_t Proc(VK_HWND, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
    {
        // The user pointer given to VkCreateMessageWindow comes back here, so the Recorder must
        // outlive its window. Tests declare it before the window for that reason, since locals are
        // destroyed in reverse order.
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard lock(self->mutex);
        self->messages.push_back({std::this_thread::get_id(), msg, wParam, lParam});
        return lParam + 1;
    }
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return messages.size();
    }
};

intptr_t IgnoreProc(VK_HWND, uint32_t, uintptr_t, intptr_t, void*) { return 0; }

// Both fields start at -1, a value the tests do not expect from a send. A failed send leaves ok at
// 0 and result at 0, so a leftover -1 means the call did not finish or did not write its result.
struct SendOutcome {
    int32_t ok = -1;
    intptr_t result = -1;
};

// ---------------------------------------------------------------------------
// Order

TEST(MessageWindowOrder, PostedMessagesAreHandledInPostOrder)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    ASSERT_NE(hwnd, nullptr);
    // The index travels in wParam and its negative in lParam, so a swap, a loss or a truncated
    // sign shows up. Message 5, for instance, must arrive as wParam 5 and lParam -5.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(VkPostMessage(hwnd.get(), WM_STREAM_FRAME, static_cast<uintptr_t>(i), -i), 1);

    // With a timeout of 0 the call handles what is already queued and returns how many messages
    // that was, without waiting for more.
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 100);
    ASSERT_EQ(recorder.messages.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(recorder.messages[i].msg, static_cast<uint32_t>(WM_STREAM_FRAME));
        EXPECT_EQ(recorder.messages[i].wParam, static_cast<uintptr_t>(i));
        EXPECT_EQ(recorder.messages[i].lParam, -i);
        EXPECT_EQ(recorder.messages[i].thread, std::this_thread::get_id());
    }
}

// Order is promised per posting thread and not between threads, so the check follows each thread's
// sequence separately.
TEST(MessageWindowOrder, EachPostingThreadKeepsItsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                VkPostMessage(hwnd.get(), 1000, static_cast<uintptr_t>(t), i);
        });
    // One dispatch call may see only part of the traffic, so the loop pumps until all 2000
    // messages are recorded. Each call waits up to 10 seconds and must handle at least one
    // message, which turns a lost message into a failure instead of an endless loop.
    while (recorder.Count() < kThreads * kEach)
        ASSERT_GE(VkDispatchMessages(hwnd.get(), 10000), 1);
    for (auto& poster : posters)
        poster.join();

    std::vector<intptr_t> next(kThreads, 0);
    // wParam names the posting thread and lParam is that thread's own counter. If thread 2's
    // messages arrive as 0, 1, 2, next[2] moves along with them; a swapped pair fails at the first
    // one out of place.
    for (const Received& r : recorder.messages)
        EXPECT_EQ(r.lParam, next[r.wParam]++) << "thread " << r.wParam;
}

TEST(MessageWindowOrder, SentAndPostedMessagesArriveInOneOrder)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    SendOutcome sent;
    // Message 3 is a send, so this thread stays blocked in it until the owner replies, and message
    // 4 cannot be posted before that. The owner therefore has to reply between taking 3 and
    // waiting for 4.
    std::thread producer([&] {
        VkPostMessage(hwnd.get(), 1, 0, 0);
        VkPostMessage(hwnd.get(), 2, 0, 0);
        sent.ok = VkSendMessage(hwnd.get(), 3, 0, 0, &sent.result);
        VkPostMessage(hwnd.get(), 4, 0, 0);
    });
    VK_MSG msg{};
    for (uint32_t expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 10000), 1);
        EXPECT_EQ(msg.message, expected);
    }
    // Answers the send taken last. The 7 given here is what the producer finds in sent.result.
    EXPECT_EQ(VkReplyMessage(hwnd.get(), 7), 1);
    ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 10000), 1);
    EXPECT_EQ(msg.message, 4u);
    producer.join();
    EXPECT_EQ(sent.ok, 1);
    EXPECT_EQ(sent.result, 7);
}

// A procedure that posts to its own window must not keep one pump call going.
TEST(MessageWindowOrder, MessagesPostedDuringDispatchWaitForTheNextCall)
{
    // Each call posts exactly one successor, so the queue is never empty after a dispatch. A pump
    // that ran until the queue was empty would not return from this.
    auto repost = [](VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user) -> intptr_t {
        ++*static_cast<int*>(user);
        VkPostMessage(hwnd, msg, wParam + 1, lParam);
        return 0;
    };
    int calls = 0;
    WindowPtr hwnd(VkCreateMessageWindow(repost, &calls));
    VkPostMessage(hwnd.get(), 1, 0, 0);
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 1);
    EXPECT_EQ(calls, 1);
    // The reposted message must still be waiting and keep the fd readable. An owner that polls the
    // fd would otherwise not know to pump again.
    EXPECT_TRUE(Readable(VkGetWindowFd(hwnd.get())));
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 1);
    EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------------------
// Send

TEST(MessageWindowSend, SenderWaitsUntilTheProcedureHasRun)
{
    // ran is set inside the procedure and copied by the sender right after its send returns, which
    // shows that the procedure ran before the sender was let go.
    struct Context {
        std::atomic<bool> ran{false};
    } context;
    auto proc = [](VK_HWND, uint32_t, uintptr_t, intptr_t lParam, void* user) -> intptr_t {
        static_cast<Context*>(user)->ran = true;
        return lParam * 3;
    };
    WindowPtr hwnd(VkCreateMessageWindow(proc, &context));
    std::atomic<bool> returned{false};
    bool sawRun = false;
    SendOutcome sent;
    std::thread sender([&] {
        sent.ok = VkSendMessage(hwnd.get(), WM_EVENT_NOTIFY, 1, 33, &sent.result);
        sawRun = context.ran;
        returned = true;
    });

    // Once the fd is readable the message is queued but not yet dispatched, because only this
    // thread may pump. The sender must still be blocked at this point, so the check on returned
    // does not depend on timing.
    ASSERT_TRUE(WaitReadable(VkGetWindowFd(hwnd.get())));
    EXPECT_FALSE(returned) << "send returned before its message was handled";
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 1);
    sender.join();
    EXPECT_EQ(sent.ok, 1);
    // The procedure triples lParam, so 33 comes back as 99.
    EXPECT_EQ(sent.result, 99);
    EXPECT_TRUE(sawRun);
}

// A send from the owner cannot wait for the queue, since the thread that would empty it is the one
// waiting. The procedure is called in place instead: 41 goes in, 42 comes back, and no dispatch
// call is needed.
TEST(MessageWindowSend, OwnerThreadSendCallsTheProcedureDirectly)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    intptr_t result = 0;
    ASSERT_EQ(VkSendMessage(hwnd.get(), 5, 6, 41, &result), 1);
    EXPECT_EQ(result, 42);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(Readable(VkGetWindowFd(hwnd.get()))) << "the direct call must not queue";
}

TEST(MessageWindowSend, ProcedureMaySendToItsOwnWindow)
{
    // Counts down through nested sends, adding 10 at each level. Starting with msg 3 and lParam 1,
    // the values run 11, 21, 31, and msg 0 returns 31. The inner sends run on the pump thread,
    // which owns the window, so they have to be direct calls or the thread would wait for itself.
    auto proc = [](VK_HWND hwnd, uint32_t msg, uintptr_t, intptr_t lParam, void*) -> intptr_t {
        if (msg == 0)
            return lParam;
        intptr_t inner = 0;
        if (VkSendMessage(hwnd, msg - 1, 0, lParam + 10, &inner) != 1)
            return -1;
        return inner;
    };
    PumpThread pump(proc, nullptr);
    intptr_t result = 0;
    ASSERT_EQ(VkSendMessage(pump.hwnd(), 3, 0, 1, &result), 1);
    EXPECT_EQ(result, 31);
}

// Without a procedure there is nothing to call in place, and queueing would make the owner wait
// for its own reply. The call has to fail at once and leave nothing in the queue.
TEST(MessageWindowSend, OwnerSendToWindowWithoutProcedureFailsAtOnce)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    // Starts at a value other than 0 so the check below proves that a failed send clears the
    // result.
    intptr_t result = 123;
    EXPECT_EQ(VkSendMessage(hwnd.get(), 1, 0, 0, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Readable(VkGetWindowFd(hwnd.get())));
}

TEST(MessageWindowSend, SendsFromManyThreadsEachGetTheirOwnResult)
{
    Recorder recorder;
    PumpThread pump(&Recorder::Proc, &recorder);
    std::vector<std::thread> senders;
    // Sized before the threads start and not resized afterwards, so each sender can write its own
    // element without a lock.
    std::vector<SendOutcome> outcomes(8);
    for (size_t t = 0; t < outcomes.size(); ++t)
        senders.emplace_back([&, t] {
            // lParam is i * 100 + t and t stays below 8, so no two sends share a value. Sender 3
            // in round 2 sends 203 and must get 204; an answer meant for another sender cannot
            // match. On a mismatch the thread returns early and its ok stays at -1.
            for (intptr_t i = 0; i < 200; ++i) {
                intptr_t result = 0;
                if (VkSendMessage(pump.hwnd(), 9, t, i * 100 + static_cast<intptr_t>(t), &result) != 1 ||
                    result != i * 100 + static_cast<intptr_t>(t) + 1)
                    return;
            }
            outcomes[t].ok = 1;
        });
    for (auto& sender : senders)
        sender.join();
    for (size_t t = 0; t < outcomes.size(); ++t)
        EXPECT_EQ(outcomes[t].ok, 1) << "sender " << t;
    // All 8 senders make 200 sends, so the procedure must have run 1600 times: none dropped and
    // none handled twice.
    EXPECT_EQ(recorder.Count(), 8u * 200u);
}

// ---------------------------------------------------------------------------
// Destroy releases senders

enum class DestroyPoint { WhileQueued, AfterGetMessage, InsideProcedure };

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter
// by name in its output.
void PrintTo(DestroyPoint point, std::ostream* os)
{
    *os << (point == DestroyPoint::WhileQueued       ? "WhileQueued"
            : point == DestroyPoint::AfterGetMessage ? "AfterGetMessage"
                                                     : "InsideProcedure");
}

// The parameter selects how far the send has got when its window is destroyed: still queued, taken
// but unanswered, or in the middle of the procedure.
class MessageWindowDestroy : public ::testing::TestWithParam<DestroyPoint> {};

TEST_P(MessageWindowDestroy, BlockedSenderReturnsFailure)
{
    // The procedure destroys its own window while handling the send.
    auto destroyingProc = [](VK_HWND hwnd, uint32_t, uintptr_t, intptr_t, void*) -> intptr_t {
        // The destroy releases the sender with a failure, so the 55 returned afterwards comes too
        // late and must not reach it. The sender sees ok 0 and result 0.
        VkDestroyWindow(hwnd);
        return 55;
    };
    const DestroyPoint point = GetParam();
    // The unary plus turns the lambda into a plain function pointer, since a lambda and nullptr
    // have no common type for the conditional operator. The two other cases use no procedure. The
    // handle is held raw because destroying it is the step under test.
    VK_HWND hwnd = VkCreateMessageWindow(point == DestroyPoint::InsideProcedure ? +destroyingProc : nullptr,
                                         nullptr);
    SendOutcome sent;
    std::thread sender([&] { sent.ok = VkSendMessage(hwnd, 2, 0, 0, &sent.result); });
    ASSERT_TRUE(WaitReadable(VkGetWindowFd(hwnd)));

    switch (point) {
    case DestroyPoint::WhileQueued:
        EXPECT_EQ(VkDestroyWindow(hwnd), 1);
        break;
    case DestroyPoint::AfterGetMessage: {
        VK_MSG msg{};
        // A timeout of 0 is enough because the fd was already readable. The message now belongs to
        // the owner and is out of the queue, so destroying the window has to release the sender of
        // a taken message too.
        ASSERT_EQ(VkGetMessage(hwnd, &msg, 0), 1);
        EXPECT_EQ(VkDestroyWindow(hwnd), 1);
        break;
    }
    case DestroyPoint::InsideProcedure:
        // The message counts as handled, so the call returns 1 even though the window went away
        // during it.
        EXPECT_EQ(VkDispatchMessages(hwnd, 0), 1);
        break;
    }
    sender.join();
    EXPECT_EQ(sent.ok, 0);
    EXPECT_EQ(sent.result, 0);
    EXPECT_EQ(VkIsWindow(hwnd), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, MessageWindowDestroy,
                         ::testing::Values(DestroyPoint::WhileQueued, DestroyPoint::AfterGetMessage,
                                           DestroyPoint::InsideProcedure));

// The destroy may land before the owner starts to wait or during the wait. Both orders must end in
// -1, so the test needs no synchronisation between the threads.
TEST(MessageWindowDestroyWhileWaiting, OwnerWaitingToPumpReturnsMinusOne)
{
    for (bool useGetMessage : {false, true}) {
        SCOPED_TRACE(useGetMessage ? "VkGetMessage" : "VkDispatchMessages");
        VK_HWND hwnd = VkCreateMessageWindow(useGetMessage ? nullptr : &IgnoreProc, nullptr);
        std::thread destroyer([hwnd] { VkDestroyWindow(hwnd); });
        VK_MSG msg{};
        // The wait has no time limit, so a destroy that failed to wake the owner would hang here.
        const int32_t r = useGetMessage ? VkGetMessage(hwnd, &msg, VK_INFINITE)
                                        : VkDispatchMessages(hwnd, VK_INFINITE);
        destroyer.join();
        EXPECT_EQ(r, -1);
    }
}

// Destroying the window discards its queue without running the procedure. The later dispatch
// reports -1 for the dead handle, not 0 for an empty queue.
TEST(MessageWindowDestroyWhileWaiting, QueuedPostsAreDropped)
{
    Recorder recorder;
    VK_HWND hwnd = VkCreateMessageWindow(&Recorder::Proc, &recorder);
    VkPostMessage(hwnd, 1, 0, 0);
    EXPECT_EQ(VkDestroyWindow(hwnd), 1);
    EXPECT_EQ(VkDispatchMessages(hwnd, 0), -1);
    EXPECT_EQ(recorder.Count(), 0u);
}

// ---------------------------------------------------------------------------
// Cancelable send

TEST(MessageWindowCancel, SignalledCancelEndsTheSendAndUnqueuesTheMessage)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    EventPtr cancel = MakeEvent(true, false);
    SendOutcome sent;
    std::thread sender([&] {
        sent.ok = VkSendMessageCancelable(hwnd.get(), 1, 0, 0, cancel.get(), &sent.result);
    });
    // Makes sure the message is queued before the cancel is signalled. Otherwise the send could
    // fail on entry and the removal from the queue would go untested.
    ASSERT_TRUE(WaitReadable(VkGetWindowFd(hwnd.get())));
    ASSERT_EQ(VkSetEvent(cancel.get()), 1);
    sender.join();
    EXPECT_EQ(sent.ok, 0);
    EXPECT_EQ(sent.result, 0);

    // The sender's data may be gone: the message must never reach the procedure.
    EXPECT_FALSE(Readable(VkGetWindowFd(hwnd.get())));
    // Returns 0 and not -1: the window is still alive and simply has nothing left to handle.
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 0);
    EXPECT_EQ(recorder.Count(), 0u);
}

TEST(MessageWindowCancel, AlreadySignalledCancelFailsWithoutQueueing)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    EventPtr cancel = MakeEvent(true, true);
    SendOutcome fromOther;
    // The temporary thread is joined at once and nobody pumps meanwhile, so the send has to return
    // by itself. One that queued first and waited for the owner would block the join.
    std::thread([&] {
        fromOther.ok = VkSendMessageCancelable(hwnd.get(), 1, 0, 0, cancel.get(), &fromOther.result);
    }).join();
    EXPECT_EQ(fromOther.ok, 0);
    intptr_t result = 9;
    // The owner's direct call must look at the cancel event as well, before it runs the procedure.
    // The empty recorder confirms that it did, and result going from 9 to 0 shows that the failure
    // path writes it.
    EXPECT_EQ(VkSendMessageCancelable(hwnd.get(), 1, 0, 0, cancel.get(), &result), 0) << "owner thread";
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(Readable(VkGetWindowFd(hwnd.get())));
    EXPECT_EQ(recorder.Count(), 0u);
}

// The stopping thread gets out even while the owner is stuck in this very
// message's procedure.
TEST(MessageWindowCancel, CancelReleasesSenderWhileProcedureRuns)
{
    // entered tells the test that the procedure is running, and release keeps it there until the
    // test lets go. The context is declared before the PumpThread, so it is still alive when that
    // thread is joined.
    struct Context {
        EventPtr entered = MakeEvent(true, false);
        EventPtr release = MakeEvent(true, false);
    } context;
    auto proc = [](VK_HWND, uint32_t, uintptr_t, intptr_t, void* user) -> intptr_t {
        auto* c = static_cast<Context*>(user);
        VkSetEvent(c->entered.get());
        VkWaitForSingleObject(c->release.get(), VK_INFINITE);
        return 1;
    };
    PumpThread pump(proc, &context);
    // Auto-reset on purpose: a successful wait on such an event consumes its signal, which lets
    // the test tell a look at the event from a wait that takes it.
    EventPtr cancel = MakeEvent(false, false);
    SendOutcome sent;
    std::thread sender([&] {
        sent.ok = VkSendMessageCancelable(pump.hwnd(), 1, 0, 0, cancel.get(), &sent.result);
    });
    ASSERT_EQ(VkWaitForSingleObject(context.entered.get(), 10000), VK_WAIT_OBJECT_0);
    VkSetEvent(cancel.get());
    sender.join();
    EXPECT_EQ(sent.ok, 0);
    // Looking at the cancel event does not take it from its own waiter.
    EXPECT_EQ(VkWaitForSingleObject(cancel.get(), 0), VK_WAIT_OBJECT_0);
    // Lets the procedure return. The PumpThread destructor joins its thread, so without this the
    // test would hang on leaving.
    VkSetEvent(context.release.get());
}

// The sender's data (what lParam points to) may be freed in release: it runs
// once, and never before the procedure that handles the message has returned,
// even when the send itself returned earlier.
TEST(MessageWindowCancel, ReleaseRunsOnceTheMessageCanNoLongerBeHandled)
{
    // Stands for the sender's data: lParam points to it, and the release callback gets it as
    // context. The counter shows how often release ran, and the flags show whether the procedure
    // had finished by then.
    struct Data {
        std::atomic<int> releases{0};
        std::atomic<bool> procedureDone{false};
        std::atomic<bool> releasedAfterProcedure{false};
        EventPtr entered = MakeEvent(true, false);
        EventPtr finish = MakeEvent(true, true);   // the procedure returns at once unless reset
    } data;
    auto release = [](void* context) {
        auto* d = static_cast<Data*>(context);
        // Stored before releases is incremented, so a test that sees the count go up can rely on
        // this flag being set already.
        d->releasedAfterProcedure = d->procedureDone.load();
        ++d->releases;
    };
    auto proc = [](VK_HWND, uint32_t, uintptr_t, intptr_t lParam, void*) -> intptr_t {
        auto* d = reinterpret_cast<Data*>(lParam);
        VkSetEvent(d->entered.get());
        VkWaitForSingleObject(d->finish.get(), VK_INFINITE);
        d->procedureDone = true;
        return 7;
    };
    const intptr_t lParam = reinterpret_cast<intptr_t>(&data);
    // Clears the counters and the entered event between cases but leaves finish alone. Each case
    // that needs the procedure held back resets finish itself.
    auto reset = [&] {
        data.releases = 0;
        data.procedureDone = false;
        data.releasedAfterProcedure = false;
        VkResetEvent(data.entered.get());
    };

    {   // handled: released after the procedure, by the time the send returns
        SCOPED_TRACE("handled");
        PumpThread pump(proc, nullptr);
        reset();
        intptr_t result = 0;
        EXPECT_EQ(VkSendMessageWithRelease(pump.hwnd(), 1, 0, lParam, nullptr, &result, release, &data), 1);
        EXPECT_EQ(result, 7);
        // Read directly after the send without polling, so release must have completed before a
        // successful send returns.
        EXPECT_EQ(data.releases, 1);
        EXPECT_TRUE(data.releasedAfterProcedure);
    }
    for (const bool destroy : {false, true}) {   // the send ends while the procedure runs
        SCOPED_TRACE(destroy ? "window destroyed" : "cancelled");
        PumpThread pump(proc, nullptr);
        reset();
        // Holds the next procedure call inside its wait, so the send can be ended while its
        // message is being handled.
        VkResetEvent(data.finish.get());
        EventPtr cancel = MakeEvent(true, false);
        SendOutcome sent;
        std::thread sender([&] {
            sent.ok = VkSendMessageWithRelease(pump.hwnd(), 1, 0, lParam, cancel.get(), &sent.result, release, &data);
        });
        // From here on the procedure is using the data. Ending the send earlier could catch the
        // message still queued, which is the separate case further down.
        ASSERT_EQ(VkWaitForSingleObject(data.entered.get(), 10000), VK_WAIT_OBJECT_0);
        if (destroy)
            VkDestroyWindow(pump.hwnd());
        else
            VkSetEvent(cancel.get());
        sender.join();
        EXPECT_EQ(sent.ok, 0);
        // The sender is back with a failure but the procedure still holds the pointer. Releasing
        // now would free data in use, so the count has to stay at 0 until finish is set.
        EXPECT_EQ(data.releases, 0) << "released while the procedure still runs";
        VkSetEvent(data.finish.get());
        // Release now runs on its own schedule after the procedure returns, with no call to wait
        // on, so the test polls for it.
        for (int i = 0; i < 10000 && data.releases == 0; ++i)   // bounded: a fault fails, never hangs
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(data.releases, 1);
        EXPECT_TRUE(data.releasedAfterProcedure);
    }
    {   // never handled: a stale window, or cancelled while queued
        SCOPED_TRACE("never handled");
        reset();
        WindowPtr hwnd(VkCreateMessageWindow(&IgnoreProc, nullptr));
        VK_HWND stale = hwnd.get();
        VkDestroyWindow(stale);
        // Release runs even when the window is already gone, so a caller can hand over its data
        // without checking the outcome to decide who frees it. The cancel and result pointers may
        // both be null.
        EXPECT_EQ(VkSendMessageWithRelease(stale, 1, 0, lParam, nullptr, nullptr, release, &data), 0);
        EXPECT_EQ(data.releases, 1);

        reset();
        WindowPtr quiet(VkCreateMessageWindow(&IgnoreProc, nullptr));
        EventPtr cancel = MakeEvent(true, false);
        SendOutcome sent;
        std::thread sender([&] {
            sent.ok = VkSendMessageWithRelease(quiet.get(), 1, 0, lParam, cancel.get(), &sent.result, release, &data);
        });
        ASSERT_TRUE(WaitReadable(VkGetWindowFd(quiet.get())));
        VkSetEvent(cancel.get());
        sender.join();
        EXPECT_EQ(sent.ok, 0);
        // Cancelling took the message out of the queue, so nothing can handle it any more and
        // release has run by the time the sender returns. The dispatch below finds nothing.
        EXPECT_EQ(data.releases, 1);
        EXPECT_EQ(VkDispatchMessages(quiet.get(), 0), 0);
    }
}

// Closing the event counts as a cancel for a send already waiting on it. The handle is kept raw
// because closing it is the action under test.
TEST(MessageWindowCancel, ClosingTheCancelHandleEndsTheSend)
{
    WindowPtr hwnd(VkCreateMessageWindow(&IgnoreProc, nullptr));
    VK_HANDLE cancel = VkCreateEvent(1, 0);
    SendOutcome sent;
    std::thread sender([&] { sent.ok = VkSendMessageCancelable(hwnd.get(), 1, 0, 0, cancel, &sent.result); });
    ASSERT_TRUE(WaitReadable(VkGetWindowFd(hwnd.get())));
    EXPECT_EQ(VkCloseHandle(cancel), 1);
    sender.join();
    EXPECT_EQ(sent.ok, 0);
}

// Null and stale handles are told apart: null means that no cancel was asked for, while a closed
// handle makes the send fail before anything is queued.
TEST(MessageWindowCancel, StaleCancelHandleFailsAndNullCancelIsAPlainSend)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    VK_HANDLE closed = VkCreateEvent(1, 0);
    VkCloseHandle(closed);
    SendOutcome stale;
    std::thread([&] { stale.ok = VkSendMessageCancelable(hwnd.get(), 1, 0, 0, closed, &stale.result); }).join();
    EXPECT_EQ(stale.ok, 0);
    EXPECT_FALSE(Readable(VkGetWindowFd(hwnd.get())));

    SendOutcome plain;
    std::thread sender([&] { plain.ok = VkSendMessageCancelable(hwnd.get(), 1, 0, 0, nullptr, &plain.result); });
    VK_MSG msg{};
    ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 10000), 1);
    EXPECT_EQ(VkReplyMessage(hwnd.get(), 4), 1);
    sender.join();
    EXPECT_EQ(plain.ok, 1);
    EXPECT_EQ(plain.result, 4);
}

// ---------------------------------------------------------------------------
// Taking messages without a procedure

TEST(MessageWindowGetMessage, TakenSendIsReleasedByReplyOrByTheNextTake)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    // The two rounds share one window, so the second also shows that an answered send leaves no
    // state behind. With a reply the sender gets 77; without one, the owner's next VkGetMessage
    // releases it with 0.
    for (bool reply : {true, false}) {
        SCOPED_TRACE(reply ? "VkReplyMessage" : "next VkGetMessage");
        std::atomic<bool> returned{false};
        SendOutcome sent;
        std::thread sender([&] {
            sent.ok = VkSendMessage(hwnd.get(), 8, 1, 2, &sent.result);
            returned = true;
        });
        VK_MSG msg{};
        ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 10000), 1);
        EXPECT_EQ(msg.message, 8u);
        EXPECT_EQ(msg.wParam, 1u);
        EXPECT_EQ(msg.lParam, 2);
        // Gives a wrongly released sender time to return, so the check on returned has a chance to
        // notice it.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(returned) << "taking a sent message must not answer it";
        if (reply)
            EXPECT_EQ(VkReplyMessage(hwnd.get(), 77), 1);
        else
            EXPECT_EQ(VkGetMessage(hwnd.get(), &msg, 0), 0);
        sender.join();
        EXPECT_EQ(sent.ok, 1);
        EXPECT_EQ(sent.result, reply ? 77 : 0);
        // Each sent message can be answered once. After the reply or the implicit answer, a
        // further reply is refused.
        EXPECT_EQ(VkReplyMessage(hwnd.get(), 1), 0) << "nothing left to answer";
    }
}

// A dispatch call also ends a message taken before it. It returns 0 because it ran no procedure,
// and the sender gets 0 where the Recorder would have answered 6 for lParam 5.
TEST(MessageWindowGetMessage, DispatchAnswersAMessageTakenEarlier)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    SendOutcome sent;
    std::thread sender([&] { sent.ok = VkSendMessage(hwnd.get(), 1, 0, 5, &sent.result); });
    VK_MSG msg{};
    ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 10000), 1);
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), 0), 0);
    sender.join();
    EXPECT_EQ(sent.ok, 1);
    EXPECT_EQ(sent.result, 0);
    EXPECT_EQ(recorder.Count(), 0u);
}

// A post has no waiting sender, so taking one leaves nothing to answer and the reply returns 0.
TEST(MessageWindowGetMessage, ReplyToAPostedMessageDoesNothing)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    VkPostMessage(hwnd.get(), 1, 0, 0);
    VK_MSG msg{};
    ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 0), 1);
    EXPECT_EQ(VkReplyMessage(hwnd.get(), 1), 0);
}

// ---------------------------------------------------------------------------
// Pumping rules

TEST(MessageWindowPump, OnlyTheOwnerPumps)
{
    WindowPtr withProc(VkCreateMessageWindow(&IgnoreProc, nullptr));
    WindowPtr withoutProc(VkCreateMessageWindow(nullptr, nullptr));
    VkPostMessage(withProc.get(), 1, 0, 0);
    VkPostMessage(withoutProc.get(), 1, 0, 0);
    // Both windows have a message waiting and belong to the test thread, so the -1 here comes from
    // the calling thread and not from an empty queue, which would give 0.
    std::thread([&] {
        VK_MSG msg{};
        EXPECT_EQ(VkDispatchMessages(withProc.get(), 0), -1);
        EXPECT_EQ(VkGetMessage(withoutProc.get(), &msg, 0), -1);
        EXPECT_EQ(VkReplyMessage(withoutProc.get(), 0), 0);
    }).join();
    // Nothing was taken by the refused calls.
    EXPECT_EQ(VkDispatchMessages(withProc.get(), 0), 1);
    VK_MSG msg{};
    EXPECT_EQ(VkGetMessage(withoutProc.get(), &msg, 0), 1);
}

TEST(MessageWindowPump, ArgumentRules)
{
    WindowPtr withoutProc(VkCreateMessageWindow(nullptr, nullptr));
    VkPostMessage(withoutProc.get(), 1, 0, 0);
    // Without a procedure, dispatching is an error even though a message waits. The same goes for
    // a null message pointer below, and neither refusal may lose the message.
    EXPECT_EQ(VkDispatchMessages(withoutProc.get(), 0), -1) << "no procedure to call";
    EXPECT_EQ(VkGetMessage(withoutProc.get(), nullptr, 0), -1);
    EXPECT_TRUE(Readable(VkGetWindowFd(withoutProc.get()))) << "refused calls take nothing";
}

TEST(MessageWindowPump, TimeOutsOnAnEmptyQueue)
{
    WindowPtr withProc(VkCreateMessageWindow(&IgnoreProc, nullptr));
    WindowPtr withoutProc(VkCreateMessageWindow(nullptr, nullptr));
    VK_MSG msg{};
    EXPECT_EQ(VkDispatchMessages(withProc.get(), 0), 0);
    EXPECT_EQ(VkGetMessage(withoutProc.get(), &msg, 0), 0);

    auto start = std::chrono::steady_clock::now();
    // Running out of time returns 0, and not before the 30 ms have passed. ElapsedSince drops
    // fractions, so a wait of 29.9 ms would count as 29 and fail.
    EXPECT_EQ(VkDispatchMessages(withProc.get(), 30), 0);
    EXPECT_GE(ElapsedSince(start).count(), 30);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(VkGetMessage(withoutProc.get(), &msg, 30), 0);
    EXPECT_GE(ElapsedSince(start).count(), 30);
}

// The post may arrive before or during the wait, and both must give 1. With no time limit on the
// wait, a missed wake-up would hang.
TEST(MessageWindowPump, WaitingPumpWakesForAPostFromAnotherThread)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    std::thread poster([&] { VkPostMessage(hwnd.get(), 3, 0, 0); });
    EXPECT_EQ(VkDispatchMessages(hwnd.get(), VK_INFINITE), 1);
    poster.join();
}

TEST(MessageWindowPump, PostedQueueIsBoundedButSendsStillPass)
{
    Recorder recorder;
    WindowPtr hwnd(VkCreateMessageWindow(&Recorder::Proc, &recorder));
    // Fills the queue to its limit without pumping, so the next post has to be refused with 0.
    for (uint32_t i = 0; i < VK_MAXIMUM_POSTED_MESSAGES; ++i)
        ASSERT_EQ(VkPostMessage(hwnd.get(), 1, i, 0), 1) << i;
    EXPECT_EQ(VkPostMessage(hwnd.get(), 1, 0, 0), 0);

    SendOutcome sent;
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        // A send is not counted against the limit on posts, so it is accepted while the queue is
        // full. It must still be answered: 10 goes in, 11 comes back.
        sent.ok = VkSendMessage(hwnd.get(), 2, 0, 10, &sent.result);
        returned = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // Keeps pumping because the sender may queue its message after the first calls have emptied
    // the backlog. The 10 ms timeout lets the loop look at returned regularly.
    while (!returned && ElapsedSince(start).count() < 10000)
        VkDispatchMessages(hwnd.get(), 10);
    if (!returned)
        hwnd.reset();   // release the sender rather than hang
    sender.join();
    // The full set of accepted posts plus the one send. The refused post must not appear.
    EXPECT_EQ(recorder.Count(), VK_MAXIMUM_POSTED_MESSAGES + 1);
    EXPECT_EQ(sent.ok, 1);
    EXPECT_EQ(sent.result, 11);
    // The window is gone if the loop above gave up, and then there is nothing left to post to.
    if (hwnd) {
        EXPECT_EQ(VkPostMessage(hwnd.get(), 1, 0, 0), 1) << "room again once pumped";
    }
}

// ---------------------------------------------------------------------------
// fd

TEST(MessageWindowFd, ReadableExactlyWhileMessagesWait)
{
    WindowPtr withProc(VkCreateMessageWindow(&IgnoreProc, nullptr));
    const int fd = VkGetWindowFd(withProc.get());
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(Readable(fd));
    VkPostMessage(withProc.get(), 1, 0, 0);
    VkPostMessage(withProc.get(), 2, 0, 0);
    EXPECT_TRUE(Readable(fd));
    // The fd reports a state: it stays readable until messages are taken, however often it is
    // polled. Two posts need one dispatch call to clear it, or two VkGetMessage calls.
    EXPECT_TRUE(Readable(fd)) << "polling must not consume";
    EXPECT_EQ(VkDispatchMessages(withProc.get(), 0), 2);
    EXPECT_FALSE(Readable(fd));

    WindowPtr withoutProc(VkCreateMessageWindow(nullptr, nullptr));
    const int fd2 = VkGetWindowFd(withoutProc.get());
    VkPostMessage(withoutProc.get(), 1, 0, 0);
    VkPostMessage(withoutProc.get(), 2, 0, 0);
    VK_MSG msg{};
    ASSERT_EQ(VkGetMessage(withoutProc.get(), &msg, 0), 1);
    // Taking one of two messages must not clear the readiness, or an owner that sleeps in poll
    // would miss the second.
    EXPECT_TRUE(Readable(fd2)) << "one still waits";
    ASSERT_EQ(VkGetMessage(withoutProc.get(), &msg, 0), 1);
    EXPECT_FALSE(Readable(fd2));
    VkPostMessage(withoutProc.get(), 3, 0, 0);
    EXPECT_TRUE(Readable(fd2)) << "readable again after being drained";
}

// Readiness follows the queue and not the sender: it ends when the message is taken, even though
// the sender stays blocked until the reply.
TEST(MessageWindowFd, ASentMessageMakesItReadableUntilTaken)
{
    WindowPtr hwnd(VkCreateMessageWindow(nullptr, nullptr));
    const int fd = VkGetWindowFd(hwnd.get());
    SendOutcome sent;
    std::thread sender([&] { sent.ok = VkSendMessage(hwnd.get(), 1, 0, 0, &sent.result); });
    ASSERT_TRUE(WaitReadable(fd));
    VK_MSG msg{};
    ASSERT_EQ(VkGetMessage(hwnd.get(), &msg, 0), 1);
    EXPECT_FALSE(Readable(fd)) << "a taken message no longer waits, even unanswered";
    VkReplyMessage(hwnd.get(), 0);
    sender.join();
}

// ---------------------------------------------------------------------------
// Stale handles

struct StaleWindowCase {
    // Also serves as the test name suffix through CaseName, so names must be unique and made of
    // characters GoogleTest accepts in test names.
    const char* name;
    // A function and not a ready handle, so the handle is made when the test runs and not while
    // the parameters are being set up.
    VK_HWND (*make)();
    friend void PrintTo(const StaleWindowCase& c, std::ostream* os) { *os << c.name; }
};

class MessageWindowStale : public ::testing::TestWithParam<StaleWindowCase> {};

// Each call must report its own failure value: -1 from the fd, dispatch and get calls, 0 from the
// others.
TEST_P(MessageWindowStale, EveryCallFails)
{
    VK_HWND hwnd = GetParam().make();
    VK_HANDLE cancel = VkCreateEvent(1, 0);
    intptr_t result = 5;
    VK_MSG msg{};
    EXPECT_EQ(VkIsWindow(hwnd), 0);
    EXPECT_EQ(VkPostMessage(hwnd, 1, 0, 0), 0);
    EXPECT_EQ(VkSendMessage(hwnd, 1, 0, 0, &result), 0);
    EXPECT_EQ(result, 0);
    // Set back to 5 because the first send has cleared it; otherwise the next check would pass
    // without the second send writing anything.
    result = 5;
    EXPECT_EQ(VkSendMessageCancelable(hwnd, 1, 0, 0, cancel, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(VkGetWindowFd(hwnd), -1);
    EXPECT_EQ(VkDispatchMessages(hwnd, 0), -1);
    EXPECT_EQ(VkGetMessage(hwnd, &msg, 0), -1);
    EXPECT_EQ(VkReplyMessage(hwnd, 0), 0);
    EXPECT_EQ(VkDestroyWindow(hwnd), 0);
    VkCloseHandle(cancel);
}

VK_HWND DestroyedWindow()
{
    VK_HWND hwnd = VkCreateMessageWindow(&IgnoreProc, nullptr);
    VkDestroyWindow(hwnd);
    return hwnd;
}
VK_HWND NullWindow() { return nullptr; }
// A made-up number with no object behind it, so the lookup has to reject it by value and not by
// reading through the pointer.
VK_HWND ForgedWindow() { return reinterpret_cast<VK_HWND>(uintptr_t{0x1000}); }
VK_HWND EventAsWindow()
{
    static VK_HANDLE event = VkCreateEvent(1, 1);   // stays open: the wrong kind, not a closed one
    return reinterpret_cast<VK_HWND>(event);
}
VK_HWND NeighbourOfLiveWindow()
{
    // Stays open on purpose: the value next to a live handle must be refused while its neighbour
    // is valid, so the lookup has to match the whole value.
    static VK_HWND live = VkCreateMessageWindow(&IgnoreProc, nullptr);
    return reinterpret_cast<VK_HWND>(reinterpret_cast<uintptr_t>(live) + 1);
}

INSTANTIATE_TEST_SUITE_P(Handles, MessageWindowStale,
                         ::testing::Values(StaleWindowCase{"Destroyed", &DestroyedWindow},
                                           StaleWindowCase{"Null", &NullWindow},
                                           StaleWindowCase{"Forged", &ForgedWindow},
                                           StaleWindowCase{"EventHandle", &EventAsWindow},
                                           StaleWindowCase{"NeighbourValue", &NeighbourOfLiveWindow}),
                         CaseName);

// A stale copy of the first handle must not start to name the second window. Other tests lean on
// this when a WindowPtr destroys a handle that was already destroyed by hand.
TEST(MessageWindowHandles, ValuesAreNotReusedAfterDestroy)
{
    VK_HWND first = VkCreateMessageWindow(&IgnoreProc, nullptr);
    VkDestroyWindow(first);
    VK_HWND second = VkCreateMessageWindow(&IgnoreProc, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(VkIsWindow(first), 0);
    EXPECT_EQ(VkIsWindow(second), 1);
    VkDestroyWindow(second);
}

// ---------------------------------------------------------------------------
// Races (meant for the thread sanitizer build as much as for the result)

TEST(MessageWindowRaces, DestroyDuringTrafficReleasesEverySender)
{
    // Declared outside the rounds because the pump threads write to it through the user pointer,
    // so it has to outlive each of them.
    std::atomic<int> handled{0};
    auto proc = [](VK_HWND, uint32_t, uintptr_t, intptr_t, void* user) -> intptr_t {
        ++*static_cast<std::atomic<int>*>(user);
        return 1;
    };
    for (int round = 0; round < 20; ++round) {
        auto pump = std::make_unique<PumpThread>(proc, &handled);
        // Copied out because the senders go on using the handle after the PumpThread object is
        // gone.
        const VK_HWND hwnd = pump->hwnd();
        EventPtr cancel = MakeEvent(true, false);
        std::atomic<int> finished{0};
        std::vector<std::thread> senders;
        for (int t = 0; t < 4; ++t)
            senders.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    intptr_t result = 0;
                    VkPostMessage(hwnd, 1, 0, 0);
                    // Threads 1 and 3 use the plain send and threads 0 and 2 the cancelable one,
                    // so both kinds of waiter are present when the window is destroyed.
                    const int32_t ok = (t % 2) ? VkSendMessage(hwnd, 2, 0, 0, &result)
                                               : VkSendMessageCancelable(hwnd, 2, 0, 0, cancel.get(), &result);
                    // Either outcome is allowed, depending on when the destroy or cancel lands,
                    // but a send that reports success must carry the procedure's 1.
                    EXPECT_TRUE(ok == 0 || result == 1);
                }
                ++finished;
            });
        // Odd rounds signal the cancel just before the destroy, so the two ways of ending a send
        // compete; even rounds leave the release to the destroy alone.
        if (round % 2)
            VkSetEvent(cancel.get());
        pump.reset();   // destroys the window while the senders run
        for (auto& sender : senders)
            sender.join();
        // All four threads got through their 50 rounds, so no send stayed blocked on the dead
        // window. A sender left waiting would already have hung the joins above.
        EXPECT_EQ(finished, 4);
        EXPECT_EQ(VkPostMessage(hwnd, 1, 0, 0), 0);
    }
}

} // namespace
} // namespace varkel::test
